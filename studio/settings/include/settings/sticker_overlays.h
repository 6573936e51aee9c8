// Stickers: pictures of the "Gifs" folder laid over the 1080 x 1920 canvas as
// the keying engine's picture layers 0 to 19. The objects tab owns the list (in
// layer order); the stickers page adds to it and the objects tab deletes from
// it; an animation thread hands every sticker's frames to the engine.
#pragma once

#include <windows.h>

#include <vector>

namespace Gdiplus {
class Image;
}

// Steps every sticker of the list (the parameter, a StickerOverlays) through its
// frames every 80 ms until the program closes or the list stops it; returns 0.
UINT GifAnimationThread(LPVOID overlays);

struct GifOverlay {
    int id = 0;              // engine picture id, 0 to 19, unique among the stickers
    bool visible = true;     // shown in the composition
    Gdiplus::Image* image = nullptr;  // owned
    int x = 0, y = 0;        // top-left corner on the canvas
    int width = 0, height = 0;
    int frame = 0;           // the next frame to hand over
    int frameCount = 0;      // frames in the first frame dimension (1 for a still picture)
    GUID* dimensions = nullptr;  // the picture's frame dimensions; owned
    BYTE* pixels = nullptr;      // width x height x 4 bytes, the last frame handed over; owned
};

class StickerOverlays {
public:
    static constexpr int kMaxStickers = 20;
    static constexpr int kCanvasWidth = 1080, kCanvasHeight = 1920;
    static constexpr DWORD kFramePeriodMs = 80;

    StickerOverlays();
    // Stops the animation thread before the list and its lock go.
    ~StickerOverlays();
    StickerOverlays(const StickerOverlays&) = delete;
    StickerOverlays& operator=(const StickerOverlays&) = delete;

    // Every change of the list and every animation pass holds this lock.
    void Lock() { ::EnterCriticalSection(&m_lock); }
    void Unlock() { ::LeaveCriticalSection(&m_lock); }
    // The stickers in layer order; read or change them only under the lock.
    std::vector<GifOverlay>& Items() { return m_items; }

    int Count();
    // The smallest id from 0 to 19 no sticker uses; -1 when all are taken.
    int FreeId();
    // Loads the picture file as a new sticker with that id at a random spot and
    // appends it; a file that cannot be loaded still becomes a sticker of size 0.
    void Add(const wchar_t* file, int id);
    // Frees the sticker at that place and deletes its engine picture layer;
    // later stickers move up one place. False for a place outside the list.
    bool Delete(size_t index);

    // One pass of the animation: the next frame of every sticker to the engine.
    void AnimationPass();
    // Starts GifAnimationThread unless it runs; StopAnimation ends and joins it.
    bool StartAnimation();
    void StopAnimation();

private:
    friend UINT GifAnimationThread(LPVOID overlays);
    static void Free(GifOverlay& sticker);

    CRITICAL_SECTION m_lock;
    std::vector<GifOverlay> m_items;
    HANDLE m_stopEvent;
    HANDLE m_thread;
};


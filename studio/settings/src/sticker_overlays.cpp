/*
 * Keeps a list of pictures and, on a thread of its own, draws the next frame of each into that
 * sticker's pixel buffer and hands it to the engine. Add loads a file into a new entry, Delete
 * frees one and removes it from the engine, and AnimationPass advances the list by one step. The
 * caller's thread and the animation thread share the list, so these methods hold the lock while
 * they touch it. StartAnimation and StopAnimation control the thread through a stop event, and the
 * destructor stops it before freeing the entries.
 */
#include "settings/sticker_overlays.h"

#include <objidl.h>
#include <gdiplus.h>
#include <process.h>
#include <stdlib.h>

#include <mutex>

#include "closing_flag.h"
#include "settings/objects_engine.h"

namespace {

void StartGdiplus() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Stays started for the life of the process: the animation thread may
        // convert frames until the process ends.
        ULONG_PTR token = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    });
}

// A random place along one side of the canvas: 0 when the picture fills it.
int RandomOffset(int room) { return room > 0 ? rand() % room : 0; }

}  // namespace

// The event is manual-reset and starts unsignalled: once set, it stays set until StartAnimation
// resets it.
StickerOverlays::StickerOverlays() : m_stopEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_thread(nullptr) {
    ::InitializeCriticalSection(&m_lock);
}

StickerOverlays::~StickerOverlays() {
    // The thread has to be over first, since it uses the pictures, the event and the lock released
    // below.
    StopAnimation();
    for (GifOverlay& sticker : m_items) Free(sticker);
    ::CloseHandle(m_stopEvent);
    ::DeleteCriticalSection(&m_lock);
}

int StickerOverlays::Count() {
    Lock();
    const int count = (int)m_items.size();
    Unlock();
    return count;
}

// Gives the lowest id not in the list: with 0, 1 and 3 taken it returns 2, and with none left -1.
// The id is not reserved; a second call before Add returns the same one.
int StickerOverlays::FreeId() {
    Lock();
    int id = 0;
    for (; id < kMaxStickers; ++id) {
        bool used = false;
        for (const GifOverlay& sticker : m_items) used = used || sticker.id == id;
        if (!used) break;
    }
    Unlock();
    return id < kMaxStickers ? id : -1;
}

void StickerOverlays::Add(const wchar_t* file, int id) {
    StartGdiplus();
    GifOverlay sticker;
    sticker.id = id;
    sticker.image = Gdiplus::Image::FromFile(file);
    if (sticker.image != nullptr && sticker.image->GetLastStatus() == Gdiplus::Ok) {
        sticker.width = (int)sticker.image->GetWidth();
        sticker.height = (int)sticker.image->GetHeight();
        const UINT dimensionCount = sticker.image->GetFrameDimensionsCount();
        // At least one zeroed GUID is allocated, so dimensions[0] can be read even when the
        // picture reports no dimensions.
        sticker.dimensions = new GUID[dimensionCount > 0 ? dimensionCount : 1]();
        if (dimensionCount > 0 && sticker.image->GetFrameDimensionsList(sticker.dimensions, dimensionCount) == Gdiplus::Ok)
            sticker.frameCount = (int)sticker.image->GetFrameCount(&sticker.dimensions[0]);
    } else {
        // Kept as a sticker of size 0 that the animation never hands over.
        delete sticker.image;
        sticker.image = nullptr;
        sticker.dimensions = new GUID[1]();
    }
    // Four bytes a pixel plus four spare: 100 by 50 takes 20004 bytes, and a sticker of size 0
    // still gets a buffer. The cast comes first so the product is not computed in int.
    sticker.pixels = new BYTE[(size_t)sticker.width * sticker.height * 4 + 4]();
    sticker.x = RandomOffset(kCanvasWidth - sticker.width);
    sticker.y = RandomOffset(kCanvasHeight - sticker.height);
    // The file was decoded before taking the lock, so a slow load does not hold up the animation.
    Lock();
    m_items.push_back(sticker);
    Unlock();
}

bool StickerOverlays::Delete(size_t index) {
    Lock();
    const bool inside = index < m_items.size();
    if (inside) {
        Free(m_items[index]);
        // The engine's copy goes while the entry still exists, because its id is read from there.
        ObjectsEngine().selectpicc(m_items[index].id);
        ObjectsEngine().deletepic();
        m_items.erase(m_items.begin() + (ptrdiff_t)index);
    }
    Unlock();
    return inside;
}

// Clearing the pointers makes a second call harmless, as deleting null does nothing.
void StickerOverlays::Free(GifOverlay& sticker) {
    delete sticker.image;
    delete[] sticker.pixels;
    delete[] sticker.dimensions;
    sticker.image = nullptr;
    sticker.pixels = nullptr;
    sticker.dimensions = nullptr;
}

void StickerOverlays::AnimationPass() {
    Lock();
    for (GifOverlay& sticker : m_items) {
        if (sticker.image == nullptr) continue;
        // With three frames the passes draw 0, 1 and 2 and the fourth draws nothing, so a loop
        // lasts four passes.
        if (sticker.frame >= sticker.frameCount) {
            // A rest of one pass after the last frame.
            sticker.frame = 0;
            continue;
        }
        sticker.image->SelectActiveFrame(&sticker.dimensions[0], (UINT)sticker.frame);
        {
            // The frame drawn on transparent black straight into the sticker's
            // own buffer (B, G, R, A rows top to bottom, as the engine takes them).
            Gdiplus::Bitmap frame(sticker.width, sticker.height, sticker.width * 4, PixelFormat32bppARGB, sticker.pixels);
            Gdiplus::Graphics canvas(&frame);
            // Source copy replaces pixels, alpha included, instead of blending them with what the
            // buffer held.
            canvas.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
            canvas.Clear(Gdiplus::Color(0, 0, 0, 0));
            canvas.DrawImage(sticker.image, 0, 0, sticker.width, sticker.height);
        }
        ++sticker.frame;
        // Called with the lock held, so Delete cannot free the pixels in the middle of the call.
        ObjectsEngine().copypic(sticker.id, sticker.width, sticker.height, sticker.x, sticker.y, sticker.pixels);
    }
    Unlock();
}

bool StickerOverlays::StartAnimation() {
    if (m_thread != nullptr) return true;
    ::ResetEvent(m_stopEvent);
    // The event was reset just above; left set from an earlier stop, it would end the new thread
    // after a single pass. The lambda gives the thread function the signature _beginthreadex
    // expects.
    m_thread = (HANDLE)_beginthreadex(
        nullptr, 0, [](void* list) -> unsigned { return GifAnimationThread(list); }, this, 0, nullptr);
    return m_thread != nullptr;
}

void StickerOverlays::StopAnimation() {
    if (m_thread == nullptr) return;
    ::SetEvent(m_stopEvent);
    ::WaitForSingleObject(m_thread, INFINITE);
    ::CloseHandle(m_thread);
    // Null marks the animation as stopped, which lets StartAnimation create a thread again.
    m_thread = nullptr;
}

UINT GifAnimationThread(LPVOID overlays) {
    StickerOverlays* list = static_cast<StickerOverlays*>(overlays);
    while (!IsProgramClosing()) {
        list->AnimationPass();
        // The wait is both the frame timer and the stop check: a timeout leads to the next pass,
        // while the stop event ends the thread without waiting out the period.
        if (::WaitForSingleObject(list->m_stopEvent, StickerOverlays::kFramePeriodMs) == WAIT_OBJECT_0) break;
    }
    return 0;
}

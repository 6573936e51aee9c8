// Stickers: pictures laid over the composition through the keying engine's
// picture layers (ids 0 to 19). The objects tab owns the list and its lock;
// the sticker tab adds to it; an animation thread steps their frames.
#pragma once

#include <windows.h>

namespace Gdiplus {
class Image;
}

struct GifOverlay {
    int id = 0;                          // engine picture id, unique among the stickers
    bool visible = true;                 // shown in the composition
    Gdiplus::Image* image = nullptr;     // owned
    int x = 0, y = 0;                    // top-left on the 1080 x 1920 canvas
    int width = 0, height = 0;
    int frame = 0;                       // next frame to hand over
    int frameCount = 0;                  // frames of the first frame dimension
    GUID* dimensions = nullptr;          // owned
    BYTE* pixels = nullptr;              // width x height x 4, the frame last handed over; owned
};

// Frees the sticker's picture, pixels and frame list and deletes its engine
// picture. The caller holds the overlay lock and erases the record afterwards.
void ReleaseGifOverlay(GifOverlay& overlay);

// Steps every sticker of the objects tab (the parameter) one frame each 80 ms
// until the program closes or the tab asks it to stop.
UINT GifAnimationThread(LPVOID objectsTab);

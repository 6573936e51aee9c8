// Hands a converted picture to a caller: one packed plane, or the planes of a
// planar format one after another without gaps.
#pragma once

#include <windows.h>

#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "framedeck/DEruzir.h"

namespace vezevaruri {

class FrameDelivery {
public:
    void Configure(int videoFmt, int width, int height);

    // Bytes of one delivered picture.
    long PictureBytes(const AVFrame* picture) const;

    // Copies the picture into `buffer` (setting *length) when one is given,
    // else calls `callback` with it.
    void Deliver(const AVFrame* picture, BYTE* buffer, long* length, FRAME_DATA_CALLBACK callback,
                 int id, void* user);

private:
    // Writes the planes one after another into `out`; returns the bytes written.
    long Pack(const AVFrame* picture, BYTE* out) const;

    int format_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::mutex lock_;  // the packing buffer is shared by the delivering threads
    std::vector<BYTE> packed_;
};

}  // namespace vezevaruri

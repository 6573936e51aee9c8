/*
 * Converts a packed picture into a frame of another pixel format, reusing one scaling context
 * under a lock.
 */
#include "frame_converter.h"

#include <mutex>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace compressor {

namespace {
std::mutex g_lock;
SwsContext* g_context = nullptr;
}  // namespace

bool ConvertPicture(const uint8_t* source, AVPixelFormat format, AVFrame* target) {
    const int width = target->width, height = target->height;
    uint8_t* planes[4];
    int strides[4];
    // Only points into `source`; alignment 1 means rows without padding.
    if (av_image_fill_arrays(planes, strides, source, format, width, height, 1) < 0) return false;

    // Held through the scaling too: a call with another size frees the context that this one would
    // still be using.
    std::lock_guard<std::mutex> hold(g_lock);
    g_context = sws_getCachedContext(g_context, width, height, format, width, height,
                                     static_cast<AVPixelFormat>(target->format), SWS_FAST_BILINEAR,
                                     nullptr, nullptr, nullptr);
    if (!g_context) return false;
    sws_scale(g_context, planes, strides, 0, height, target->data, target->linesize);
    return true;
}

}  // namespace compressor

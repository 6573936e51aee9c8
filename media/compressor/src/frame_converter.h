// The library-wide scaling context that converts queued frames whose pixel
// format differs from the encoder's. Shared by every recording of the process;
// it is rebuilt when a recording needs another size or format.
#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace compressor {

// Converts a tightly packed `source` picture of `format` into `target` (same
// size, its own format and buffers). False when no context can be made.
bool ConvertPicture(const uint8_t* source, AVPixelFormat format, AVFrame* target);

}  // namespace compressor

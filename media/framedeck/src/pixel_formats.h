// VIDEO_FMT numbers (FFmpeg 4 numbering) and the FFmpeg pixel formats of the
// libraries this player links.
#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace vezevaruri {

// AV_PIX_FMT_NONE for a number the table does not know.
AVPixelFormat PixelFormatOf(int videoFmt);

// True for the formats delivered as their first plane alone.
bool IsDeliveredAsOnePlane(int videoFmt);

}  // namespace vezevaruri

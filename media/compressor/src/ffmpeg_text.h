// FFmpeg error codes as text for the log.
#pragma once

#include <string>

extern "C" {
#include <libavutil/error.h>
}

namespace compressor {

inline std::string FfmpegError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace compressor

// A stream of an output file that carries what an opened encoder produces.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace compressor {

// Adds the stream with the encoder's parameters and time base; null when
// that fails (the stream then belongs to `file` all the same).
inline AVStream* AddEncoderStream(AVFormatContext* file, const AVCodecContext* encoder) {
    AVStream* stream = avformat_new_stream(file, nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder) < 0) return nullptr;
    stream->time_base = encoder->time_base;
    return stream;
}

}  // namespace compressor

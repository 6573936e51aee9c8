// Converts decoded audio to the player's one format: 44,100 Hz, signed
// 16-bit, two channels, interleaved.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswresample/swresample.h>
}

namespace vezevaruri {

class AudioConverter {
public:
    ~AudioConverter();

    // A new block (caller frees it) holding the converted samples, with its
    // timestamps rescaled from `timeBase` to 1/44,100 s; null on failure.
    // The resampler is set up from the first block.
    AVFrame* Convert(const AVFrame* decoded, AVRational timeBase);

    void Reset();

private:
    SwrContext* resampler_ = nullptr;
};

}  // namespace vezevaruri

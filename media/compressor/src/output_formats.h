// The six output formats: default file name, container and codec choices, and
// how much audio makes one encoder frame.
#pragma once

#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/samplefmt.h>
}

namespace compressor {

constexpr int kFormatCount = 6;
constexpr int kFormatAvi = 4;
constexpr int kFormatMp4 = 2;
constexpr int kFormatWmv = 1;

struct OutputFormat {
    const char* default_name;  // file written when no path is given
    const char* guess_name;    // the container is FFmpeg's guess for this name
    AVCodecID video_codec;     // AV_CODEC_ID_NONE: the container's default
    AVCodecID audio_codec;     // AV_CODEC_ID_NONE: the container's default
    AVSampleFormat sample_format;
    int audio_bitrate;
    int frame_samples;         // sample frames per audio encoder frame
};

// Null for an index outside 0-5.
const OutputFormat* FindOutputFormat(int index);

// Bytes of one audio encoder frame of 16-bit stereo input.
constexpr int FrameBytes(int samples) { return samples * 4; }

}  // namespace compressor

#include "output_formats.h"

namespace compressor {

namespace {

// WMV names WMA v2 itself: FFmpeg's ASF default would be MP3, whose encoder
// takes frames of 1,152 samples, not the 2,048 this format feeds.
const OutputFormat kFormats[kFormatCount] = {
    {"OutPut.mpg", "a.vob", AV_CODEC_ID_NONE, AV_CODEC_ID_MP2, AV_SAMPLE_FMT_S16, 128000, 1152},
    {"OutPut.wmv", "a.wmv", AV_CODEC_ID_WMV2, AV_CODEC_ID_WMAV2, AV_SAMPLE_FMT_FLTP, 128000, 2048},
    {"OutPut.mp4", "a.mp4", AV_CODEC_ID_NONE, AV_CODEC_ID_NONE, AV_SAMPLE_FMT_FLTP, 128000, 1024},
    {"OutPut.flv", "a.mov", AV_CODEC_ID_MPEG4, AV_CODEC_ID_NONE, AV_SAMPLE_FMT_FLTP, 128000, 1024},
    {"OutPut.avi", "a.avi", AV_CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_PCM_S16LE, AV_SAMPLE_FMT_S16, 1411200, 1764},
    {"OutPut.mkv", "a.mkv", AV_CODEC_ID_NONE, AV_CODEC_ID_AC3, AV_SAMPLE_FMT_FLTP, 128000, 1536},
};

}  // namespace

const OutputFormat* FindOutputFormat(int index) {
    return index >= 0 && index < kFormatCount ? &kFormats[index] : nullptr;
}

}  // namespace compressor

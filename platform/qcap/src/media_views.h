// Non-owning views of one picture or one block of samples, as the capture
// sources hand them to a slot for conversion into the slot's own format.
#pragma once

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

#include <cstdint>

namespace qcap {

struct PictureView {
    AVPixelFormat format = AV_PIX_FMT_NONE;
    int width = 0;
    int height = 0;
    const uint8_t* planes[4] = {};
    int strides[4] = {};  // a negative stride walks a bottom-up picture upwards
    bool full_range = false;
};

struct SampleView {
    AVSampleFormat format = AV_SAMPLE_FMT_NONE;
    int channels = 0;
    int sample_rate = 0;
    int samples = 0;                         // per channel
    const uint8_t* const* planes = nullptr;  // one plane for interleaved formats
};

// Views of decoded FFmpeg frames.
PictureView PictureOf(const AVFrame& frame);
SampleView SamplesOf(const AVFrame& frame);

}  // namespace qcap

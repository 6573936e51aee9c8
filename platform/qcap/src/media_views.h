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
    int samples = 0;                              // per channel
    const uint8_t* planes[AV_NUM_DATA_POINTERS] = {};  // one plane for interleaved formats
};

// A picture of one packed plane; a negative stride starts at the last row in memory.
PictureView PackedPicture(AVPixelFormat format, int width, int height, const uint8_t* first_row, int stride);

// Interleaved samples in one buffer.
SampleView InterleavedSamples(AVSampleFormat format, int channels, int sample_rate, int samples,
                              const uint8_t* data);

// Views of decoded FFmpeg frames. Planar sound of more channels than a view
// holds gives a view without channels, which no converter accepts.
PictureView PictureOf(const AVFrame& frame);
SampleView SamplesOf(const AVFrame& frame);

}  // namespace qcap

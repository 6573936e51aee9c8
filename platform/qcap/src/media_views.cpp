/*
 * Fills plain view structures with pointers, strides and format fields from FFmpeg frames or raw
 * buffers; no pixel or sample is copied, so the frame or buffer must outlive the view.
 */
#include "media_views.h"

namespace qcap {

PictureView PictureOf(const AVFrame& frame) {
    PictureView view;
    view.format = static_cast<AVPixelFormat>(frame.format);
    view.width = frame.width;
    view.height = frame.height;
    for (int i = 0; i < 4; ++i) {
        view.planes[i] = frame.data[i];
        view.strides[i] = frame.linesize[i];
    }
    view.full_range = frame.color_range == AVCOL_RANGE_JPEG;
    return view;
}

// For a bottom-up 640x480 RGB24 buffer, first_row is the buffer start plus 479 * 1920 and the
// stride is -1920. Planes 1 to 3 stay null.
PictureView PackedPicture(AVPixelFormat format, int width, int height, const uint8_t* first_row, int stride) {
    PictureView view;
    view.format = format;
    view.width = width;
    view.height = height;
    view.planes[0] = first_row;
    view.strides[0] = stride;
    return view;
}

SampleView InterleavedSamples(AVSampleFormat format, int channels, int sample_rate, int samples,
                              const uint8_t* data) {
    SampleView view;
    view.format = format;
    view.channels = channels;
    view.sample_rate = sample_rate;
    view.samples = samples;
    view.planes[0] = data;
    return view;
}

SampleView SamplesOf(const AVFrame& frame) {
    SampleView view;
    view.format = static_cast<AVSampleFormat>(frame.format);
    view.sample_rate = frame.sample_rate;
    view.samples = frame.nb_samples;
    const int channels = frame.ch_layout.nb_channels;
    // Planar stereo takes two planes, interleaved stereo one.
    const int planes = av_sample_fmt_is_planar(view.format) ? channels : 1;
    // Returning before channels is set leaves it at 0, which PcmAssembler::Push turns down.
    if (planes > AV_NUM_DATA_POINTERS) return view;
    view.channels = channels;
    for (int i = 0; i < planes; ++i) view.planes[i] = frame.extended_data[i];
    return view;
}

}  // namespace qcap

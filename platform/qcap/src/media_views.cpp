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

SampleView SamplesOf(const AVFrame& frame) {
    SampleView view;
    view.format = static_cast<AVSampleFormat>(frame.format);
    view.channels = frame.ch_layout.nb_channels;
    view.sample_rate = frame.sample_rate;
    view.samples = frame.nb_samples;
    view.planes = frame.extended_data;
    return view;
}

}  // namespace qcap

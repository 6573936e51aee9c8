/*
 * Queues incoming sound as 16-bit interleaved bytes and hands it out in buffers of one fixed size.
 * Push appends at the end, converting through libswresample where needed, and NextBuffer copies
 * from a read position further forward. One Push may complete several buffers or none, so a caller
 * repeats NextBuffer until it returns null.
 */
#include "pcm_assembler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <cstring>

namespace qcap {

namespace {
constexpr int kBytesPerSample = 2;
}

bool IsValidPcmFormat(const PcmFormat& format) {
    // The channel check comes first and keeps the divisor above zero. A buffer must hold whole
    // sample frames: at stereo's 4 bytes, 3840 passes and 3842 does not.
    return format.channels >= 1 && format.channels <= 8 && format.sample_rate >= 8000 &&
           format.sample_rate <= 192000 && format.buffer_bytes > 0 &&
           format.buffer_bytes <= 16 * 1024 * 1024 &&
           format.buffer_bytes % (format.channels * kBytesPerSample) == 0;
}

PcmAssembler::PcmAssembler(const PcmFormat& format) : format_(format), buffer_(format.buffer_bytes) {}

PcmAssembler::~PcmAssembler() { swr_free(&resampler_); }

// Keeps the converter while the input format is unchanged, since it carries samples over from one
// call to the next.
bool PcmAssembler::Configure(const SampleView& samples) {
    if (resampler_ && samples.format == in_format_ && samples.channels == in_channels_ &&
        samples.sample_rate == in_rate_)
        return true;
    swr_free(&resampler_);
    AVChannelLayout in_layout, out_layout;
    av_channel_layout_default(&in_layout, samples.channels);
    av_channel_layout_default(&out_layout, format_.channels);
    int rc = swr_alloc_set_opts2(&resampler_, &out_layout, AV_SAMPLE_FMT_S16, format_.sample_rate,
                                 &in_layout, samples.format, samples.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in_layout);
    av_channel_layout_uninit(&out_layout);
    if (rc < 0 || swr_init(resampler_) < 0) {
        swr_free(&resampler_);
        return false;
    }
    in_format_ = samples.format;
    in_channels_ = samples.channels;
    in_rate_ = samples.sample_rate;
    return true;
}

bool PcmAssembler::Push(const SampleView& samples) {
    if (samples.samples <= 0) return true;
    if (samples.channels <= 0 || samples.sample_rate <= 0 || !samples.planes[0]) return false;
    const size_t frame_bytes = static_cast<size_t>(format_.channels) * kBytesPerSample;
    // This direct path is closed while a converter exists; Reset frees the converter and opens it
    // again.
    if (samples.format == AV_SAMPLE_FMT_S16 && samples.channels == format_.channels &&
        samples.sample_rate == format_.sample_rate && !resampler_) {
        // Already in the slot's format: no converter, no delay.
        const uint8_t* data = samples.planes[0];
        queue_.insert(queue_.end(), data, data + frame_bytes * samples.samples);
        return true;
    }
    if (!Configure(samples)) return false;
    // An upper bound that includes samples held in the converter; the queue grows to it, then is
    // cut to what was produced, or to its old size on failure.
    const int capacity = swr_get_out_samples(resampler_, samples.samples);
    if (capacity < 0) return false;
    const size_t old_size = queue_.size();
    queue_.resize(old_size + frame_bytes * capacity);
    uint8_t* out = queue_.data() + old_size;
    const int produced = swr_convert(resampler_, &out, capacity,
                                     const_cast<const uint8_t**>(samples.planes), samples.samples);
    queue_.resize(old_size + frame_bytes * (produced > 0 ? produced : 0));
    return produced >= 0;
}

const uint8_t* PcmAssembler::NextBuffer() {
    const size_t size = static_cast<size_t>(format_.buffer_bytes);
    if (queue_.size() - read_ < size) return nullptr;
    std::memcpy(buffer_.data(), queue_.data() + read_, size);
    read_ += size;
    // With 10000 bytes queued and buffers of 3840, the first read erases nothing; the second moves
    // the position to 7680, erases that much and keeps 2320.
    if (read_ * 2 >= queue_.size()) {  // keep the queue from growing at its front
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(read_));
        read_ = 0;
    }
    return buffer_.data();
}

void PcmAssembler::Reset() {
    queue_.clear();
    read_ = 0;
    swr_free(&resampler_);
}

}  // namespace qcap

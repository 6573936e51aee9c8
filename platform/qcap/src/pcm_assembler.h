// Turns PCM of any layout and rate into fixed-size buffers of 16-bit
// interleaved samples in an audio slot's format.
#pragma once

#include "media_views.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct SwrContext;

namespace qcap {

struct PcmFormat {
    int channels = 0;
    int sample_rate = 0;
    int buffer_bytes = 0;
};

// False for channel counts, rates or buffer sizes the layer does not deliver.
bool IsValidPcmFormat(const PcmFormat& format);

class PcmAssembler {
public:
    explicit PcmAssembler(const PcmFormat& format);
    PcmAssembler(const PcmAssembler&) = delete;
    PcmAssembler& operator=(const PcmAssembler&) = delete;
    ~PcmAssembler();

    // Converts and queues the samples; false when they cannot be converted.
    bool Push(const SampleView& samples);

    // The next whole buffer (format.buffer_bytes, valid until the next call), or
    // null while less than a buffer is queued.
    const uint8_t* NextBuffer();

    int BufferBytes() const { return format_.buffer_bytes; }

    // Drops queued samples and the converter's history.
    void Reset();

private:
    bool Configure(const SampleView& samples);

    PcmFormat format_;
    SwrContext* resampler_ = nullptr;
    AVSampleFormat in_format_ = AV_SAMPLE_FMT_NONE;
    int in_channels_ = 0;
    int in_rate_ = 0;
    std::vector<uint8_t> queue_;
    size_t read_ = 0;
    std::vector<uint8_t> buffer_;
};

}  // namespace qcap

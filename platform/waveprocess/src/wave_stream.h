// A stream of 16-bit stereo PCM through the voice processor: bytes go in in
// pieces of any size and come out processed, in whole sample frames.
#pragma once

#include "pcm_fifo.h"
#include "voice_processor.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace waveprocess {

class WaveStream {
public:
    static constexpr size_t kFrameBytes = 4;  // left and right, 16 bits each

    // Processed PCM that nobody takes is kept for `kept_seconds` at most.
    WaveStream(int sample_rate, int kept_seconds);

    void Put(const uint8_t* pcm, size_t bytes);
    size_t Take(uint8_t* out, size_t capacity) { return pending_.Take(out, capacity); }
    void Reset();

    size_t Pending() const { return pending_.Size(); }
    const VoiceProcessor& Processor() const { return processor_; }

private:
    VoiceProcessor processor_;
    PcmFifo pending_;
    uint8_t carry_[kFrameBytes] = {};  // start of a sample frame split across calls
    size_t carried_ = 0;
    std::vector<int16_t> work_;
};

}  // namespace waveprocess

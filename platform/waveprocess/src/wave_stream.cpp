/*
 * Joins bytes left over from the previous call with the new ones, processes the whole frames in a
 * work buffer and queues the result.
 */
#include "wave_stream.h"

#include <cstring>

namespace waveprocess {

WaveStream::WaveStream(int sample_rate, int kept_seconds)
    : processor_(sample_rate),
      pending_(static_cast<size_t>(sample_rate) * kFrameBytes * static_cast<size_t>(kept_seconds), kFrameBytes) {}

void WaveStream::Put(const uint8_t* pcm, size_t bytes) {
    const size_t frames = (carried_ + bytes) / kFrameBytes;
    if (frames == 0) {
        std::memcpy(carry_ + carried_, pcm, bytes);
        carried_ += bytes;
        return;
    }
    // Fewer than 4 bytes are ever carried. With 1 carried and 8 new, 2 frames use 7 of the new
    // bytes and 1 is carried on.
    const size_t from_pcm = frames * kFrameBytes - carried_;
    work_.resize(frames * 2);
    auto* joined = reinterpret_cast<uint8_t*>(work_.data());
    std::memcpy(joined, carry_, carried_);
    std::memcpy(joined + carried_, pcm, from_pcm);
    processor_.Process(work_.data(), frames);
    pending_.Append(joined, frames * kFrameBytes);

    carried_ = bytes - from_pcm;
    std::memcpy(carry_, pcm + from_pcm, carried_);
}

void WaveStream::Reset() {
    processor_.Reset();
    pending_.Clear();
    carried_ = 0;
}

}  // namespace waveprocess

// Bytes of processed PCM waiting to be taken, with an upper bound: when it
// is reached the oldest bytes go, so the output never lags behind by more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace waveprocess {

class PcmFifo {
public:
    // `limit` and `unit` in bytes; reads and drops happen in whole units.
    PcmFifo(size_t limit, size_t unit) : limit_(limit - limit % unit), unit_(unit) {}

    void Append(const uint8_t* data, size_t bytes);

    // Copies and removes whole units, at most `capacity` bytes; returns the bytes copied.
    size_t Take(uint8_t* out, size_t capacity);

    size_t Size() const { return bytes_.size() - read_; }
    uint64_t DroppedBytes() const { return dropped_; }
    void Clear();

private:
    size_t limit_;
    size_t unit_;
    std::vector<uint8_t> bytes_;
    size_t read_ = 0;
    uint64_t dropped_ = 0;
};

}  // namespace waveprocess

// PCM waiting to be encoded: a fixed-size ring of bytes, filled at the back
// by the producers and consumed from the front one encoder frame at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace compressor {

// 80 s of 44,100 Hz 16-bit stereo.
constexpr size_t kAudioBufferBytes = 14112000;

// Not thread-safe: the compressor guards it.
class AudioBuffer {
public:
    // Allocates the ring (zeroed); an empty buffer before.
    void Allocate(size_t capacity);
    void Free();

    // False (and nothing appended) when the bytes do not fit.
    bool Append(const uint8_t* data, size_t bytes);
    // Copies and removes `bytes` from the front; false when fewer are held.
    bool TakeFront(uint8_t* out, size_t bytes);

    size_t Size() const { return size_; }
    size_t Capacity() const { return ring_.size(); }

private:
    std::vector<uint8_t> ring_;
    size_t read_ = 0;
    size_t size_ = 0;
};

}  // namespace compressor

/*
 * Keeps bytes in a ring described by a read position and a fill count, from which the write
 * position follows. Append and TakeFront move all the bytes asked for or none.
 */
#include "audio_buffer.h"

#include <algorithm>
#include <cstring>

namespace compressor {

void AudioBuffer::Allocate(size_t capacity) {
    ring_.assign(capacity, 0);
    read_ = 0;
    size_ = 0;
}

void AudioBuffer::Free() {
    std::vector<uint8_t>().swap(ring_);
    read_ = 0;
    size_ = 0;
}

bool AudioBuffer::Append(const uint8_t* data, size_t bytes) {
    if (bytes > ring_.size() - size_) return false;
    // Returns before the modulo below, which would divide by zero on an unallocated ring.
    if (bytes == 0) return true;
    const size_t write = (read_ + size_) % ring_.size();
    // With 10 bytes capacity and 4 held from position 5, appending 3 puts 1 at position 9 and 2 at
    // the start.
    const size_t first = std::min(bytes, ring_.size() - write);
    std::memcpy(ring_.data() + write, data, first);
    std::memcpy(ring_.data(), data + first, bytes - first);
    size_ += bytes;
    return true;
}

bool AudioBuffer::TakeFront(uint8_t* out, size_t bytes) {
    if (bytes > size_) return false;
    if (bytes == 0) return true;
    const size_t first = std::min(bytes, ring_.size() - read_);
    std::memcpy(out, ring_.data() + read_, first);
    std::memcpy(out + first, ring_.data(), bytes - first);
    read_ = (read_ + bytes) % ring_.size();
    size_ -= bytes;
    return true;
}

}  // namespace compressor

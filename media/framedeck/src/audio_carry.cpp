/*
 * Keeps bytes in arrival order in one vector with a read offset, so taking only moves the offset.
 */
#include "audio_carry.h"

#include <algorithm>
#include <cstring>

namespace vezevaruri {

void AudioCarry::Append(const unsigned char* data, size_t bytes) {
    if (front_ > 0) {  // drop what was taken before growing
        bytes_.erase(bytes_.begin(), bytes_.begin() + std::ptrdiff_t(front_));
        front_ = 0;
    }
    bytes_.insert(bytes_.end(), data, data + bytes);
}

size_t AudioCarry::Take(unsigned char* out, size_t bytes) {
    // With 10 bytes held, Take of 4 leaves 6, and a following Take of 8 returns 6.
    const size_t n = std::min(bytes, size());
    if (n > 0) std::memcpy(out, bytes_.data() + front_, n);
    front_ += n;
    if (front_ == bytes_.size()) Clear();
    return n;
}

void AudioCarry::Clear() {
    bytes_.clear();
    front_ = 0;
}

}  // namespace vezevaruri

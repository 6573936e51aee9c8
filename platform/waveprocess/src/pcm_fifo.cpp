/*
 * Queues bytes in a vector with a read offset: taking moves the offset, and appending drops the
 * oldest bytes once the limit would be passed.
 */
#include "pcm_fifo.h"

#include <algorithm>
#include <cstring>

namespace waveprocess {

void PcmFifo::Append(const uint8_t* data, size_t bytes) {
    if (bytes > limit_) {  // only the newest part can be kept
        dropped_ += bytes - limit_;
        data += bytes - limit_;
        bytes = limit_;
    }
    // With a limit of 8, 4 bytes waiting and 8 arriving, the 4 waiting ones go.
    const size_t overflow = Size() + bytes > limit_ ? Size() + bytes - limit_ : 0;
    read_ += overflow;
    dropped_ += overflow;
    // Erasing only once half the buffer has been read avoids moving the remaining bytes on every
    // call.
    if (read_ > 0 && read_ >= bytes_.size() / 2) {  // keep the buffer from creeping
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(read_));
        read_ = 0;
    }
    bytes_.insert(bytes_.end(), data, data + bytes);
}

size_t PcmFifo::Take(uint8_t* out, size_t capacity) {
    const size_t count = std::min(Size(), capacity - capacity % unit_);
    if (count == 0) return 0;
    std::memcpy(out, bytes_.data() + read_, count);
    read_ += count;
    if (read_ == bytes_.size()) Clear();
    return count;
}

void PcmFifo::Clear() {
    bytes_.clear();
    read_ = 0;
}

}  // namespace waveprocess

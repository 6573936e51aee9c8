// Temporary pictures of the exports: the calling thread's kept block, held for
// the call (thread_temporaries.h). Sizes are computed in 64 bits; a size that
// does not fit the library's 32-bit counts, or a heap that cannot give the
// block, leaves the buffer empty so that the export returns with the picture
// unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "exports/thread_temporaries.h"

namespace qelcutdisp {

class PictureBuffer {
public:
    explicit PictureBuffer(std::int64_t bytes, bool zeroed = false) {
        if (bytes <= 0 || bytes > 0x7FFFFFFF) return;
        data_ = TakeTemporaries(static_cast<std::size_t>(bytes), &cached_);
        if (!data_) return;
        size_ = bytes;
        if (zeroed) std::memset(data_, 0, static_cast<std::size_t>(bytes));
    }
    ~PictureBuffer() {
        if (data_) GiveBackTemporaries(data_, cached_);
    }
    PictureBuffer(const PictureBuffer&) = delete;
    PictureBuffer& operator=(const PictureBuffer&) = delete;

    explicit operator bool() const { return data_ != nullptr; }
    std::uint8_t* data() const { return data_; }
    std::size_t size() const { return static_cast<std::size_t>(size_); }

private:
    std::uint8_t* data_ = nullptr;
    std::int64_t size_ = 0;
    bool cached_ = false;
};

// width * height * bytesPerPixel in 64 bits; -1 for negative dimensions.
inline std::int64_t PictureBytes(int width, int height, int bytesPerPixel) {
    if (width < 0 || height < 0) return -1;
    return static_cast<std::int64_t>(width) * height * bytesPerPixel;
}

// A 32-bit product as the exports compute steps and sizes; false when it does not fit.
inline bool FitsInt(std::int64_t v) { return v >= -0x7FFFFFFFLL - 1 && v <= 0x7FFFFFFF; }

}  // namespace qelcutdisp

// Temporary pictures of the exports: a block of the pool, held for the call
// (temporary_pool.h). Sizes are computed in 64 bits; a size that does not fit
// the library's 32-bit counts, or a heap that cannot give the block, leaves the
// buffer empty so that the export returns with the picture unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "exports/temporary_pool.h"

namespace qelcutdisp {

class PictureBuffer {
public:
    explicit PictureBuffer(std::int64_t bytes, bool zeroed = false) {
        if (bytes <= 0 || bytes > 0x7FFFFFFF) return;
        taken_ = TakeTemporaries(static_cast<std::size_t>(bytes));
        if (!taken_.block) return;
        size_ = bytes;
        if (zeroed) std::memset(taken_.block, 0, static_cast<std::size_t>(bytes));
    }
    ~PictureBuffer() { GiveBackTemporaries(taken_); }
    PictureBuffer(const PictureBuffer&) = delete;
    PictureBuffer& operator=(const PictureBuffer&) = delete;

    explicit operator bool() const { return taken_.block != nullptr; }
    std::uint8_t* data() const { return taken_.block; }
    std::size_t size() const { return static_cast<std::size_t>(size_); }

private:
    Temporaries taken_;
    std::int64_t size_ = 0;
};

// width * height * bytesPerPixel in 64 bits; -1 for negative dimensions.
inline std::int64_t PictureBytes(int width, int height, int bytesPerPixel) {
    if (width < 0 || height < 0) return -1;
    return static_cast<std::int64_t>(width) * height * bytesPerPixel;
}

// A 32-bit product as the exports compute steps and sizes; false when it does not fit.
inline bool FitsInt(std::int64_t v) { return v >= -0x7FFFFFFFLL - 1 && v <= 0x7FFFFFFF; }

}  // namespace qelcutdisp

/*
 * Handles the picture as one contiguous block of bytes, so clearing and copying take it whole and
 * only the alpha scaling goes row by row.
 */
#include "picture.h"

#include <algorithm>
#include <cstring>

namespace glyphstage {

Picture::Picture(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 0) {}

void Picture::Clear() { std::fill(pixels_.begin(), pixels_.end(), 0); }

void Picture::CopyFrom(const Picture& other) {
    if (other.width_ == width_ && other.height_ == height_) std::memcpy(pixels_.data(), other.pixels_.data(), pixels_.size());
}

void Picture::ScaleAlpha(int from, int to, double factor) {
    from = std::max(from, 0);
    to = std::min(to, width_);
    for (int y = 0; y < height_; ++y) {
        uint8_t* row = pixels_.data() + static_cast<size_t>(y) * width_ * 4;
        // Alpha is the fourth byte of a pixel. At factor 0.5 an alpha of 255 becomes 127, and
        // repeated calls compound.
        for (int x = from; x < to; ++x) row[x * 4 + 3] = static_cast<uint8_t>(row[x * 4 + 3] * factor);
    }
}

}  // namespace glyphstage

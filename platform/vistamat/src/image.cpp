/*
 * Keeps an image's size and pixel count in step, with 0 x 0 as the empty state, and clips
 * half-open rectangles.
 */
#include "image.h"

#include <algorithm>

namespace vistamat {

Rect Rect::Intersect(const Rect& o) const {
    Rect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    // Ranges that merely touch, such as [0, 4) and [4, 8), also end as all zeros.
    if (r.Empty()) return Rect{};
    return r;
}

void Image::Resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Clear();
        return;
    }
    width_ = width;
    height_ = height;
    // Widened before multiplying, so the product is not computed in int.
    pixels_.resize(static_cast<size_t>(width) * height);
}

void Image::Clear() {
    width_ = height_ = 0;
    pixels_.clear();
}

void Image::Fill(uint32_t value) { std::fill(pixels_.begin(), pixels_.end(), value); }

}  // namespace vistamat

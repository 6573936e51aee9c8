// What the keyer's first pass adds up per block of kKeyGroup x kKeyGroup pixels
// of the keyed area (the BlockSum layout of kernels.h). Bands of rows that
// start on block rows fill disjoint blocks, so threads share it freely.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "image.h"
#include "kernels.h"

namespace vistamat {

class BlockSums {
public:
    static constexpr int kBlock = kKeyGroup;

    void Begin(const Rect& keyed) {
        area_ = keyed;
        columns_ = keyed.Empty() ? 0 : (keyed.Width() + kBlock - 1) / kBlock;
        rows_ = keyed.Empty() ? 0 : (keyed.Height() + kBlock - 1) / kBlock;
        sums_.assign(static_cast<size_t>(columns_) * rows_ * kBlockSums, 0);
    }
    const Rect& Area() const { return area_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    // The sums of the block row holding picture row y, one block after another.
    int32_t* Row(int y) { return &sums_[static_cast<size_t>((y - area_.y0) / kBlock) * columns_ * kBlockSums]; }
    const int32_t* At(int bx, int by) const { return &sums_[(static_cast<size_t>(by) * columns_ + bx) * kBlockSums]; }
    int32_t* At(int bx, int by) { return &sums_[(static_cast<size_t>(by) * columns_ + bx) * kBlockSums]; }
    // Pixels of a block inside the keyed area.
    int Pixels(int bx, int by) const {
        return (std::min(area_.x1, area_.x0 + (bx + 1) * kBlock) - (area_.x0 + bx * kBlock)) *
               (std::min(area_.y1, area_.y0 + (by + 1) * kBlock) - (area_.y0 + by * kBlock));
    }

private:
    Rect area_;
    int columns_ = 0, rows_ = 0;
    std::vector<int32_t> sums_;
};

}  // namespace vistamat

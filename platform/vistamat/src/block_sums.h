// What the keyer's first pass adds up per block of kKeyGroup x kKeyGroup pixels
// of the keyed area (the BlockSum layout of kernels.h), and the coarse screen
// at the blocks' centres. Bands of rows that start on block rows fill disjoint
// blocks, so threads share it freely.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "image.h"
#include "kernels.h"
#include "parallel_for.h"
#include "screen_map.h"

namespace vistamat {

// An evenly coloured part of the subject: its colours deviate by at most this
// (levels); strands mixing with the screen vary more.
constexpr float kEvenSpread = 24;

// A colour this near (squared levels) the line from the screen to another is
// a mix of the two.
constexpr float kMixResidual2 = 150;

// Whether colour m (b, g, r) lies between the screen and colour f, near their
// line: a mix of the two, as hair over the screen makes.
inline bool LiesBetweenScreenAnd(const float* m, const float* f, const float* screen) {
    const float fb = f[0] - screen[0], fg = f[1] - screen[1], fr = f[2] - screen[2];
    const float mb = m[0] - screen[0], mg = m[1] - screen[1], mr = m[2] - screen[2];
    const float length2 = fb * fb + fg * fg + fr * fr;
    const float dot = mb * fb + mg * fg + mr * fr;
    if (length2 <= 0 || dot <= 0 || dot >= length2) return false;
    return mb * mb + mg * mg + mr * mr - dot * dot / length2 < kMixResidual2;
}

class BlockSums {
public:
    static constexpr int kBlock = kKeyGroup;

    // Starts a frame over the keyed area. The sums keep their memory from
    // frame to frame; each block row is cleared as the first pass reaches it
    // (FirstPassRow).
    void Begin(const Rect& keyed) {
        area_ = keyed;
        columns_ = keyed.Empty() ? 0 : (keyed.Width() + kBlock - 1) / kBlock;
        rows_ = keyed.Empty() ? 0 : (keyed.Height() + kBlock - 1) / kBlock;
        const size_t blocks = static_cast<size_t>(columns_) * rows_;
        if (sums_.size() < blocks * kBlockSums) sums_.resize(blocks * kBlockSums);
        if (screen_.size() < blocks * 6) screen_.resize(blocks * 6);
        if (screenKnown_.size() < blocks) screenKnown_.resize(blocks);
        screenTaken_ = false;
    }
    const Rect& Area() const { return area_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    // The sums of the block row holding picture row y, one block after
    // another, for the first pass to add that row to: cleared at the block
    // row's first picture row (the first pass takes the rows of a block row
    // in order, on one thread).
    int32_t* FirstPassRow(int y) {
        int32_t* row = &sums_[static_cast<size_t>((y - area_.y0) / kBlock) * columns_ * kBlockSums];
        if ((y - area_.y0) % kBlock == 0) std::fill_n(row, static_cast<size_t>(columns_) * kBlockSums, 0);
        return row;
    }
    const int32_t* At(int bx, int by) const { return &sums_[(static_cast<size_t>(by) * columns_ + bx) * kBlockSums]; }
    int32_t* At(int bx, int by) { return &sums_[(static_cast<size_t>(by) * columns_ + bx) * kBlockSums]; }
    // Pixels of a block inside the keyed area.
    int Pixels(int bx, int by) const {
        return (std::min(area_.x1, area_.x0 + (bx + 1) * kBlock) - (area_.x0 + bx * kBlock)) *
               (std::min(area_.y1, area_.y0 + (by + 1) * kBlock) - (area_.y0 + by * kBlock));
    }

    // The mean colour (b, g, r) of a bin of a block; false when it is empty.
    bool Mean(int bx, int by, int firstField, float* mean) const {
        const int32_t* bin = At(bx, by) + firstField;
        const int n = bin[kBinCountField];
        if (n == 0) return false;
        for (int c = 0; c < 3; ++c) mean[c] = static_cast<float>(bin[kBinB + c]) / n;
        return true;
    }
    // The squared deviation (levels²) of the colours a subject bin (or the
    // dimmed bin) of a block holds; 0 when it is empty.
    float Spread2(int bx, int by, int firstField) const {
        const int32_t* bin = At(bx, by) + firstField;
        const int n = bin[kBinCountField];
        if (n == 0) return 0;
        float mean2 = 0;
        for (int c = 0; c < 3; ++c) {
            const float mean = static_cast<float>(bin[kBinB + c]) / n;
            mean2 += mean * mean;
        }
        return static_cast<float>(bin[kBinSquares]) / n - mean2;
    }

    // Takes the coarse screen's colour (ColourAt) and lit colour (LitColourAt)
    // at every block's centre, once for the steps after the first pass.
    void TakeScreen(const ScreenMap& coarse, const ParallelFor& parallel) {
        parallel(rows_, [&](int by) {
            std::vector<double> xs(static_cast<size_t>(columns_));
            for (int bx = 0; bx < columns_; ++bx) xs[bx] = area_.x0 + (bx + 0.5) * kBlock;
            const size_t first = static_cast<size_t>(by) * columns_;
            // (ColourAt and LitColourAt know a colour alike: where the map is valid.)
            const bool known = coarse.ColoursAlongRow(xs.data(), columns_, area_.y0 + (by + 0.5) * kBlock, &screen_[6 * first]);
            std::fill_n(&screenKnown_[first], columns_, static_cast<char>(known ? 3 : 0));
        });
        screenTaken_ = true;
    }
    // The coarse screen's colour (b, g, r) at a block's centre, as
    // ScreenMap::ColourAt gives it there (false, and colour untouched, where
    // it knows none or none was taken this frame).
    bool ScreenAt(int bx, int by, float* colour) const { return Screen(bx, by, 0, 1, colour); }
    // And its lit colour, as ScreenMap::LitColourAt gives it.
    bool LitScreenAt(int bx, int by, float* colour) const { return Screen(bx, by, 3, 2, colour); }

private:
    bool Screen(int bx, int by, int first, int known, float* colour) const {
        const size_t i = static_cast<size_t>(by) * columns_ + bx;
        if (!screenTaken_ || !(screenKnown_[i] & known)) return false;
        for (int c = 0; c < 3; ++c) colour[c] = screen_[6 * i + first + c];
        return true;
    }

    Rect area_;
    int columns_ = 0, rows_ = 0;
    std::vector<int32_t> sums_;
    std::vector<float> screen_;      // per block: ColourAt's b, g, r, then LitColourAt's
    std::vector<char> screenKnown_;  // per block: 1 where ColourAt knows the colour, 2 where LitColourAt does
    bool screenTaken_ = false;
};

}  // namespace vistamat

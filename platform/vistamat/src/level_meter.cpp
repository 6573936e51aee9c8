/*
 * Draws two level bars near the bottom right corner of a preview. SetPicture only stores the
 * premultiplied source and marks the cached bars stale; the next Draw has PrepareBars rebuild them
 * at its own size, then DrawBar picks each row from the lit or the empty bar. The displayed
 * fractions live on between Draw calls, so the fall is paced by the number of draws, not by time.
 */
#include "level_meter.h"

#include <algorithm>
#include <cmath>

#include "resampler.h"

namespace vistamat {
namespace {

constexpr int kPictureWidth = 40;   // the meter's size on the canvas scale
constexpr int kPictureHeight = 280;
// A full bar takes 25 draws to fall to nothing.
constexpr double kFallPerFrame = 0.04;

}  // namespace

void LevelMeter::SetPicture(bool lit, const Image& picture, const KernelSet& kernels) {
    Image& target = lit ? lit_ : empty_;
    // An empty picture leaves the target cleared, which PrepareBars reads as the choice of plain
    // colours.
    target.Clear();
    if (!picture.Empty()) {
        target.Resize(picture.Width(), picture.Height());
        for (int y = 0; y < picture.Height(); ++y)
            kernels.premultiply(reinterpret_cast<const uint8_t*>(picture.Row(y)), target.Row(y), picture.Width());
    }
    stale_ = true;
}

void LevelMeter::PrepareBars(int width, int height, const KernelSet& kernels) {
    // The size alone is not enough: a new picture may come while the bars keep their size.
    if (!stale_ && width == barWidth_ && height == barHeight_) return;
    barWidth_ = width;
    barHeight_ = height;
    stale_ = false;
    auto scaled = [&](const Image& source, Image& bar) {
        bar.Resize(width, height);
        bar.Fill(0);
        // Each axis has its own scale, so the picture is stretched to the bar whatever its
        // proportions.
        Placement p;
        p.scaleX = static_cast<double>(width) / source.Width();
        p.scaleY = static_cast<double>(height) / source.Height();
        ResampleInto(source, bar, p, kernels);
    };
    if (!empty_.Empty()) {
        scaled(empty_, emptyBar_);
    } else {
        emptyBar_.Resize(width, height);
        emptyBar_.Fill(PackBgra(0x14, 0x14, 0x14, 0xA0));  // dark, see-through
    }
    if (!lit_.Empty()) {
        scaled(lit_, litBar_);
    } else {
        // Green at the bottom through yellow to red at the top.
        litBar_.Resize(width, height);
        for (int y = 0; y < height; ++y) {
            // Taken at the row's middle. With a height of 4, row 0 has t = 0.875, giving red 255
            // and green 64; row 3 has t = 0.125, giving red 64 and green 255.
            const double t = 1.0 - (y + 0.5) / height;  // 0 bottom, 1 top
            const int r = static_cast<int>(std::lround(255 * std::min(1.0, t * 2)));
            const int g = static_cast<int>(std::lround(255 * std::min(1.0, (1 - t) * 2)));
            std::fill_n(litBar_.Row(y), width, PackBgra(0x30, g, r, 255));
        }
    }
}

void LevelMeter::DrawBar(Image& target, int x, int y, double fraction, const KernelSet& kernels) {
    const int lit = static_cast<int>(std::lround(fraction * barHeight_));
    for (int row = 0; row < barHeight_; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= target.Height()) continue;
        const int x0 = std::max(0, x), x1 = std::min(target.Width(), x + barWidth_);
        if (x1 <= x0) continue;
        // Lit rows count from the bottom: at height 280 and fraction 0.5, rows 140 to 279 are lit.
        const Image& bar = row >= barHeight_ - lit ? litBar_ : emptyBar_;
        // Columns cut off at the left are skipped in the bar as well: x = -3 starts at its column
        // 3.
        kernels.overRow(target.Row(ty) + x0, bar.Row(row) + (x0 - x), x1 - x0);
    }
}

void LevelMeter::Draw(Image& target, double scale, int left, int right, const KernelSet& kernels) {
    // The minimum sizes keep the bars visible in a very small preview.
    const int width = std::max(3, static_cast<int>(std::lround(kPictureWidth * scale)));
    const int height = std::max(8, static_cast<int>(std::lround(kPictureHeight * scale)));
    PrepareBars(width, height, kernels);
    const int levels[2] = {left, right};
    for (int c = 0; c < 2; ++c) {
        const double fraction = std::clamp(levels[c] / kFullScale, 0.0, 1.0);
        // Rises at once but falls one step a draw: from 1.0, a level of 33 (0.5) shows 0.96 first.
        // Since fraction is at least 0, the result never goes negative.
        shown_[c] = std::max(fraction, shown_[c] - kFallPerFrame);
    }
    const int margin = 2 + static_cast<int>(std::lround(12 * scale));
    const int gap = std::max(2, static_cast<int>(std::lround(6 * scale)));
    const int y = target.Height() - margin - height;
    const int xRight = target.Width() - margin - width;
    DrawBar(target, xRight - gap - width, y, shown_[0], kernels);
    DrawBar(target, xRight, y, shown_[1], kernels);
}

void LevelMeter::Release() {
    lit_.Clear();
    empty_.Clear();
    litBar_.Clear();
    emptyBar_.Clear();
    // The bar size is kept, so this flag is what makes the next Draw rebuild the cleared bars.
    stale_ = true;
}

}  // namespace vistamat

/*
 * Blends each skin-coloured pixel toward the mean of the 9 by 9 box around it, less where the luma
 * differs, then lifts it toward white. Apply first stores the horizontal sums of the whole area,
 * so the second pass can overwrite the picture while its blur still comes from the original
 * pixels. Both sum buffers are members reused between calls, so one object must not run two Apply
 * calls at once.
 */
#include "skin_smoothing.h"

#include <algorithm>
#include <cstdlib>

namespace vistamat {
namespace {

constexpr int kRadius = 4;
constexpr int kEdgeLimit = 48;   // luma difference at which smoothing stops
constexpr int kStrength = 224;   // of 256: share of the blur on pure skin
constexpr int kBrighten = 16;    // of 256: lift toward white on skin

// 0..256: how much a colour looks like skin (Cb and Cr inside the usual skin box,
// with soft borders).
int SkinWeight(int r, int g, int b) {
    // Each row of factors adds up to zero, so any grey gives 128 for both; the ramps then yield
    // 160 and 32, a weight of 20.
    const int cb = ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
    const int cr = ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
    auto ramp = [](int v, int lo, int hi) {
        constexpr int soft = 8;
        if (v < lo - soft || v > hi + soft) return 0;
        if (v < lo) return (v - (lo - soft)) * 256 / soft;
        if (v > hi) return ((hi + soft) - v) * 256 / soft;
        return 256;
    };
    return ramp(cb, 80, 125) * ramp(cr, 135, 170) >> 8;
}

}  // namespace

void SkinSmoothing::Apply(Image& picture, const Rect& requested) {
    const Rect area = requested.Intersect(Rect{0, 0, picture.Width(), picture.Height()});
    // Past this point w and h are at least 1, which the clamps to w - 1 and h - 1 rely on.
    if (area.Empty()) return;
    const int w = area.Width(), h = area.Height();
    rowSums_.resize(static_cast<size_t>(w) * h * 3);
    // Horizontal box sums with the border pixel repeated.
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = picture.Row(area.y0 + y) + area.x0;
        uint16_t* out = &rowSums_[static_cast<size_t>(y) * w * 3];
        for (int c = 0; c < 3; ++c) {
            const int shift = 8 * c;
            int sum = 0;
            for (int k = -kRadius; k <= kRadius; ++k) sum += (row[std::clamp(k, 0, w - 1)] >> shift) & 0xFF;
            for (int x = 0; x < w; ++x) {
                // At most 9 * 255 = 2295, so 16 bits hold it.
                out[3 * x + c] = static_cast<uint16_t>(sum);
                sum += static_cast<int>((row[std::min(x + kRadius + 1, w - 1)] >> shift) & 0xFF) -
                       static_cast<int>((row[std::max(x - kRadius, 0)] >> shift) & 0xFF);
            }
        }
    }
    // Vertical box sums, then the blend, row by row.
    constexpr int kCount = (2 * kRadius + 1) * (2 * kRadius + 1);
    // Cleared on each call, since the loop below adds to what is there.
    columnSums_.assign(static_cast<size_t>(w) * 3, 0);
    for (int k = -kRadius; k <= kRadius; ++k) {
        const uint16_t* src = &rowSums_[static_cast<size_t>(std::clamp(k, 0, h - 1)) * w * 3];
        for (int i = 0; i < w * 3; ++i) columnSums_[i] += src[i];
    }
    for (int y = 0; y < h; ++y) {
        uint32_t* row = picture.Row(area.y0 + y) + area.x0;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            const int b = ChannelB(p), g = ChannelG(p), r = ChannelR(p);
            const int skin = SkinWeight(r, g, b);
            if (skin == 0) continue;
            const int bb = static_cast<int>(columnSums_[3 * x] / kCount);
            const int bg = static_cast<int>(columnSums_[3 * x + 1] / kCount);
            const int br = static_cast<int>(columnSums_[3 * x + 2] / kCount);
            const int luma = (77 * r + 150 * g + 29 * b) >> 8;
            const int blurLuma = (77 * br + 150 * bg + 29 * bb) >> 8;
            // A luma difference of 12 gives 192, one of 48 or more gives 0.
            const int edge = std::max(0, 256 - std::abs(blurLuma - luma) * 256 / kEdgeLimit);
            const int weight = (skin * edge >> 8) * kStrength >> 8;
            auto mix = [&](int v, int blurred) {
                int out = v + ((blurred - v) * weight >> 8);
                // The lift ignores the edge term, so skin beside an edge is brightened though not
                // blurred. On full skin 127 becomes 135.
                out += (255 - out) * (skin * kBrighten >> 8) >> 8;
                return std::clamp(out, 0, 255);
            };
            row[x] = PackBgra(mix(b, bb), mix(g, bg), mix(r, br), ChannelA(p));
        }
        // Slide the vertical window one row down.
        const uint16_t* leaving = &rowSums_[static_cast<size_t>(std::max(y - kRadius, 0)) * w * 3];
        const uint16_t* entering = &rowSums_[static_cast<size_t>(std::min(y + kRadius + 1, h - 1)) * w * 3];
        // The difference may be negative; the unsigned addition wraps and still ends at the right
        // sum.
        for (int i = 0; i < w * 3; ++i) columnSums_[i] += entering[i] - leaving[i];
    }
}

}  // namespace vistamat

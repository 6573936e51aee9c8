#include "screen_hue_near.h"

#include <algorithm>

namespace vistamat {
namespace {

constexpr int kBand = 64;  // rows, then columns, handed out at a time

}  // namespace

void ScreenHueNear::Begin(const Rect& keyed) {
    area_ = keyed;
    const size_t size = keyed.Empty() ? 0 : static_cast<size_t>(keyed.Width()) * keyed.Height();
    hued_.assign(size, 0);
    along_.assign(size, 0);
    near_.assign(size, 0);
    beside_.assign(size, 0);
    firm_.assign(size, 0);
    firmAround_.assign(size, 0);
}

void ScreenHueNear::Build(const ParallelFor& parallel) {
    if (area_.Empty()) return;
    Spread(kReach, near_, parallel);
    Spread(kEdgeReach, beside_, parallel);
    Count(firm_, kFirmReach, firmAround_, false, parallel);
}

void ScreenHueNear::Count(const std::vector<uint8_t>& marks, int reach, std::vector<uint8_t>& out, bool any,
                          const ParallelFor& parallel) {
    const int w = area_.Width(), h = area_.Height();
    // A box of 2 reach + 1 pixels each way, by running counts: along each row,
    // then down each column.
    parallel((h + kBand - 1) / kBand, [&](int band) {
        for (int y = band * kBand; y < std::min(h, (band + 1) * kBand); ++y) {
            const uint8_t* row = &marks[static_cast<size_t>(y) * w];
            uint16_t* counts = &along_[static_cast<size_t>(y) * w];
            int count = 0;
            for (int x = 0; x < std::min(w, reach); ++x) count += row[x];
            for (int x = 0; x < w; ++x) {
                if (x + reach < w) count += row[x + reach];
                if (x - reach - 1 >= 0) count -= row[x - reach - 1];
                counts[x] = static_cast<uint16_t>(any ? (count > 0 ? 1 : 0) : count);
            }
        }
    });
    parallel((w + kBand - 1) / kBand, [&](int band) {
        const int x0 = band * kBand, x1 = std::min(w, x0 + kBand);
        std::vector<int> count(x1 - x0, 0);
        for (int y = 0; y < std::min(h, reach); ++y)
            for (int x = x0; x < x1; ++x) count[x - x0] += along_[static_cast<size_t>(y) * w + x];
        for (int y = 0; y < h; ++y) {
            const uint16_t* enter = y + reach < h ? &along_[static_cast<size_t>(y + reach) * w] : nullptr;
            const uint16_t* leave = y - reach - 1 >= 0 ? &along_[static_cast<size_t>(y - reach - 1) * w] : nullptr;
            uint8_t* row = &out[static_cast<size_t>(y) * w];
            for (int x = x0; x < x1; ++x) {
                int& c = count[x - x0];
                c += (enter ? enter[x] : 0) - (leave ? leave[x] : 0);
                row[x] = static_cast<uint8_t>(any ? (c > 0 ? 1 : 0) : std::min(c, 255));
            }
        }
    });
}

}  // namespace vistamat

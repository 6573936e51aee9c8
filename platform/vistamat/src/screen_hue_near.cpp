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
    near_.assign(size, 0);
}

void ScreenHueNear::Build(const ParallelFor& parallel) {
    if (area_.Empty()) return;
    const int w = area_.Width(), h = area_.Height();
    // A box of 2 kReach + 1 pixels each way, by running counts: along each row
    // (in place: a row's marks are read into a copy first), then down each column.
    parallel((h + kBand - 1) / kBand, [&](int band) {
        std::vector<uint8_t> row(w);
        for (int y = band * kBand; y < std::min(h, (band + 1) * kBand); ++y) {
            uint8_t* marks = &hued_[static_cast<size_t>(y) * w];
            std::copy(marks, marks + w, row.begin());
            int count = 0;
            for (int x = 0; x < std::min(w, kReach); ++x) count += row[x];
            for (int x = 0; x < w; ++x) {
                if (x + kReach < w) count += row[x + kReach];
                if (x - kReach - 1 >= 0) count -= row[x - kReach - 1];
                marks[x] = count > 0 ? 1 : 0;
            }
        }
    });
    parallel((w + kBand - 1) / kBand, [&](int band) {
        const int x0 = band * kBand, x1 = std::min(w, x0 + kBand);
        std::vector<int> count(x1 - x0, 0);
        for (int y = 0; y < std::min(h, kReach); ++y)
            for (int x = x0; x < x1; ++x) count[x - x0] += hued_[static_cast<size_t>(y) * w + x];
        for (int y = 0; y < h; ++y) {
            const uint8_t* enter = y + kReach < h ? &hued_[static_cast<size_t>(y + kReach) * w] : nullptr;
            const uint8_t* leave = y - kReach - 1 >= 0 ? &hued_[static_cast<size_t>(y - kReach - 1) * w] : nullptr;
            uint8_t* out = &near_[static_cast<size_t>(y) * w];
            for (int x = x0; x < x1; ++x) {
                int& c = count[x - x0];
                c += (enter ? enter[x] : 0) - (leave ? leave[x] : 0);
                out[x] = c > 0 ? 1 : 0;
            }
        }
    });
}

}  // namespace vistamat

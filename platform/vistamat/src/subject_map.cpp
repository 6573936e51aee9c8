#include "subject_map.h"

#include <algorithm>

namespace vistamat {

void SubjectMap::Begin(const Rect& keyed) {
    area_ = keyed;
    columns_ = keyed.Empty() ? 0 : (keyed.Width() + kBlock - 1) / kBlock;
    rows_ = keyed.Empty() ? 0 : (keyed.Height() + kBlock - 1) / kBlock;
    sums_.assign(static_cast<size_t>(columns_) * rows_ * 4, 0);
}

int32_t* SubjectMap::Sums(int y) {
    return &sums_[static_cast<size_t>((y - area_.y0) / kBlock) * columns_ * 4];
}

void SubjectMap::Finish() {
    const size_t count = static_cast<size_t>(columns_) * rows_;
    colour_.assign(count * 3, 0);
    known_.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const int32_t* s = &sums_[4 * i];
        if (s[3] < kMinOpaque) continue;
        for (int c = 0; c < 3; ++c) colour_[3 * i + c] = (s[c] + s[3] / 2) / s[3];
        known_[i] = 1;
    }
    // Carry the colours outward one ring of blocks at a time.
    std::vector<char> next;
    for (int ring = 0; ring < kReach; ++ring) {
        next = known_;
        bool grew = false;
        for (int by = 0; by < rows_; ++by)
            for (int bx = 0; bx < columns_; ++bx) {
                const size_t i = static_cast<size_t>(by) * columns_ + bx;
                if (known_[i]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int x = bx + dx, y = by + dy;
                        if (x < 0 || y < 0 || x >= columns_ || y >= rows_) continue;
                        const size_t j = static_cast<size_t>(y) * columns_ + x;
                        if (!known_[j]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += colour_[3 * j + c];
                        ++n;
                    }
                if (n == 0) continue;
                for (int c = 0; c < 3; ++c) colour_[3 * i + c] = (sum[c] + n / 2) / n;
                next[i] = 1;
                grew = true;
            }
        known_.swap(next);
        if (!grew) break;
    }
}

void SubjectMap::CellsForRow(int y, const PlateCell* plate, bool blue, SubjectCell* cells) const {
    const int by = std::clamp((y - area_.y0) / kBlock, 0, std::max(0, rows_ - 1));
    for (int bx = 0; bx < columns_; ++bx) {
        SubjectCell& cell = cells[bx];
        cell = SubjectCell{};
        const size_t i = static_cast<size_t>(by) * columns_ + bx;
        const PlateCell& screen = plate[bx];
        if (!known_[i] || screen.invLevel == 0) continue;
        cell.b = colour_[3 * i];
        cell.g = colour_[3 * i + 1];
        cell.r = colour_[3 * i + 2];
        const int db = cell.b - screen.b, dg = cell.g - screen.g, dr = cell.r - screen.r;
        cell.screenLuma = LumaOf(screen.r, screen.g, screen.b);
        const int lumaDelta = LumaOf(cell.r, cell.g, cell.b) - cell.screenLuma;
        cell.lumaWeight = kLumaWeight * lumaDelta;
        const int distance2 = db * db + dg * dg + dr * dr;
        if (distance2 < kMinDistance2) {
            cell.invDistance = 0;
            continue;
        }
        const int denominator = distance2 + kLumaWeight * lumaDelta * lumaDelta;
        cell.invDistance = 255 * 16384 / denominator;
        cell.limit = denominator + denominator / 4;
        const int s = blue ? cell.b : cell.g;
        const int other = blue ? cell.g : cell.b;
        const int d = s - std::max(cell.r, other);
        // Shading and texture move a subject's key level in proportion to its distance
        // from the screen's: the margin grows with it.
        const int own = std::clamp((d * screen.invLevel) >> 8, -8192, 8192);
        cell.keyQ12 = own + std::max(kMarginQ12, (4096 - own) * kMarginShare / 100);
    }
}

}  // namespace vistamat

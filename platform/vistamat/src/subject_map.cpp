#include "subject_map.h"

#include <algorithm>

namespace vistamat {

namespace {

// What the refinement needs of a subject colour against the screen colour.
SubjectCell MakeCell(const int32_t* colour, const PlateCell& screen, bool blue) {
    SubjectCell cell;
    if (screen.invLevel == 0) return cell;
    cell.b = colour[0];
    cell.g = colour[1];
    cell.r = colour[2];
    const int db = cell.b - screen.b, dg = cell.g - screen.g, dr = cell.r - screen.r;
    const int distance2 = db * db + dg * dg + dr * dr;
    if (distance2 < SubjectMap::kMinDistance2) return SubjectCell{};
    cell.screenLuma = LumaOf(screen.r, screen.g, screen.b);
    const int lumaDelta = LumaOf(cell.r, cell.g, cell.b) - cell.screenLuma;
    cell.lumaWeight = kLumaWeight * lumaDelta;
    const int denominator = distance2 + kLumaWeight * lumaDelta * lumaDelta;
    cell.invDistance = 255 * 16384 / denominator;
    cell.limit = denominator + denominator / 4;
    const int s = blue ? cell.b : cell.g;
    const int other = blue ? cell.g : cell.b;
    const int d = s - std::max(cell.r, other);
    // Shading and texture move a subject's key level in proportion to its distance
    // from the screen's: the margin grows with it.
    const int own = std::clamp((d * screen.invLevel) >> 8, -8192, 8192);
    cell.keyQ12 = own + std::max(SubjectMap::kMarginQ12, (4096 - own) * SubjectMap::kMarginShare / 100);
    return cell;
}

}  // namespace

void SubjectMap::Begin(const Rect& keyed) {
    area_ = keyed;
    columns_ = keyed.Empty() ? 0 : (keyed.Width() + kBlock - 1) / kBlock;
    rows_ = keyed.Empty() ? 0 : (keyed.Height() + kBlock - 1) / kBlock;
    sums_.assign(static_cast<size_t>(columns_) * rows_ * 4, 0);
}

int32_t* SubjectMap::Sums(int y) {
    return &sums_[static_cast<size_t>((y - area_.y0) / kBlock) * columns_ * 4];
}

void SubjectMap::Finish(const ScreenMap& screen, bool blue) {
    const size_t count = static_cast<size_t>(columns_) * rows_;
    colour_.assign(count * 3, 0);
    known_.assign(count, 0);
    std::vector<int> distance(count, kReach + 1);
    std::vector<char> mixed(count, 0);
    for (int by = 0; by < rows_; ++by)
        for (int bx = 0; bx < columns_; ++bx) {
            const size_t i = static_cast<size_t>(by) * columns_ + bx;
            const int32_t* s = &sums_[4 * i];
            const int opaque = s[3] & 0xFFFF, partial = s[3] >> 16;
            const int pixels = (std::min(area_.x1, area_.x0 + (bx + 1) * kBlock) - (area_.x0 + bx * kBlock)) *
                               (std::min(area_.y1, area_.y0 + (by + 1) * kBlock) - (area_.y0 + by * kBlock));
            mixed[i] = partial > 0 || (opaque > 0 && opaque < pixels);
            if (opaque < kMinOpaque) continue;
            for (int c = 0; c < 3; ++c) colour_[3 * i + c] = (s[c] + opaque / 2) / opaque;
            distance[i] = 0;
        }
    // Carry each known colour to the blocks nearest to it (chessboard distance, two
    // sweeps), at most kReach blocks away.
    auto relax = [&](int bx, int by, int nx, int ny) {
        if (nx < 0 || ny < 0 || nx >= columns_ || ny >= rows_) return;
        const size_t i = static_cast<size_t>(by) * columns_ + bx, j = static_cast<size_t>(ny) * columns_ + nx;
        if (distance[j] + 1 < distance[i]) {
            distance[i] = distance[j] + 1;
            for (int c = 0; c < 3; ++c) colour_[3 * i + c] = colour_[3 * j + c];
        }
    };
    for (int by = 0; by < rows_; ++by)
        for (int bx = 0; bx < columns_; ++bx) {
            relax(bx, by, bx - 1, by);
            relax(bx, by, bx - 1, by - 1);
            relax(bx, by, bx, by - 1);
            relax(bx, by, bx + 1, by - 1);
        }
    for (int by = rows_ - 1; by >= 0; --by)
        for (int bx = columns_ - 1; bx >= 0; --bx) {
            relax(bx, by, bx + 1, by);
            relax(bx, by, bx + 1, by + 1);
            relax(bx, by, bx, by + 1);
            relax(bx, by, bx - 1, by + 1);
        }
    edge_.assign(count, 0);
    for (int by = 0; by < rows_; ++by)
        for (int bx = 0; bx < columns_; ++bx) {
            const size_t i = static_cast<size_t>(by) * columns_ + bx;
            known_[i] = distance[i] <= kReach;
            if (!mixed[i]) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = bx + dx, ny = by + dy;
                    if (nx >= 0 && ny >= 0 && nx < columns_ && ny < rows_) edge_[static_cast<size_t>(ny) * columns_ + nx] = 1;
                }
        }
    // The subject cells, against the screen colour at each block row's middle.
    cells_.assign(count, SubjectCell{});
    rowHasEdges_.assign(rows_, 0);
    std::vector<PlateCell> plate(screen.Groups() + 1);
    std::vector<PlateCell> scratch;
    for (int by = 0; by < rows_; ++by) {
        bool any = false;
        for (int bx = 0; bx < columns_; ++bx) {
            const size_t i = static_cast<size_t>(by) * columns_ + bx;
            any = any || (edge_[i] && known_[i]);
        }
        if (!any) continue;
        rowHasEdges_[by] = 1;
        screen.SampleRow(std::min(area_.y1 - 1, area_.y0 + by * kBlock + kBlock / 2), plate.data(), scratch);
        for (int bx = 0; bx < columns_; ++bx) {
            const size_t i = static_cast<size_t>(by) * columns_ + bx;
            if (known_[i] && edge_[i]) cells_[i] = MakeCell(&colour_[3 * i], plate[bx], blue);
        }
    }
}

const SubjectCell* SubjectMap::CellsForRow(int y) const {
    const int by = std::clamp((y - area_.y0) / kBlock, 0, std::max(0, rows_ - 1));
    return &cells_[static_cast<size_t>(by) * columns_];
}

bool SubjectMap::RowHasEdges(int y) const {
    const int by = (y - area_.y0) / kBlock;
    return by >= 0 && by < rows_ && rowHasEdges_[by];
}

}  // namespace vistamat

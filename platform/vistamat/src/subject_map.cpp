#include "subject_map.h"

#include <algorithm>
#include <cmath>

namespace vistamat {

namespace {

// What the refinement needs of a subject colour against the screen colour;
// count stays 0 when the colour cannot be told from the screen.
bool MakeCell(const int32_t* colour, const PlateCell& screen, bool blue, const KeyRowParams& params,
              SubjectCell* cell) {
    if (screen.invLevel == 0) return false;
    SubjectCell c;
    c.b = colour[0];
    c.g = colour[1];
    c.r = colour[2];
    const int db = c.b - screen.b, dg = c.g - screen.g, dr = c.r - screen.r;
    const int distance2 = db * db + dg * dg + dr * dr;
    if (distance2 < SubjectMap::kMinDistance2) return false;
    c.screenLuma = LumaOf(screen.r, screen.g, screen.b);
    const int lumaDelta = LumaOf(c.r, c.g, c.b) - c.screenLuma;
    c.lumaWeight = kLumaWeight * lumaDelta;
    c.denominator = distance2 + kLumaWeight * lumaDelta * lumaDelta;
    c.invDistance = 255 * 16384 / c.denominator;
    c.limit = c.denominator + c.denominator / 4;
    const double distance = std::sqrt(static_cast<double>(c.denominator));
    c.floor = std::clamp(static_cast<int>(kRefineFloor * kFloorDistance / distance), kMinRefineFloor, kRefineFloor);
    const int s = blue ? c.b : c.g;
    const int other = blue ? c.g : c.b;
    const int own = std::clamp(((s - std::max(c.r, other)) * screen.invLevel) >> 8, -8192, 8192);
    c.opaqueQ12 = own + SubjectMap::kMarginQ12;
    // A colour as near the screen's level as what is keyed out is no subject to key against.
    const int span = params.transparentQ12 - c.opaqueQ12;
    if (span < 64) return false;
    c.slope = 255 * 4096 / span;
    c.excess = std::max(0, s - (c.r + other + 1) / 2);
    *cell = c;
    return true;
}

bool SameColour(const SubjectCell& a, const SubjectCell& b) {
    const int db = a.b - b.b, dg = a.g - b.g, dr = a.r - b.r;
    return db * db + dg * dg + dr * dr < SubjectMap::kSameColour2;
}

}  // namespace

void SubjectMap::Begin(const Rect& keyed) {
    area_ = keyed;
    columns_ = keyed.Empty() ? 0 : (keyed.Width() + kBlock - 1) / kBlock;
    rows_ = keyed.Empty() ? 0 : (keyed.Height() + kBlock - 1) / kBlock;
    sums_.assign(static_cast<size_t>(columns_) * rows_ * kSubjectSums, 0);
}

int SubjectMap::BlockPixels(int bx, int by) const {
    return (std::min(area_.x1, area_.x0 + (bx + 1) * kBlock) - (area_.x0 + bx * kBlock)) *
           (std::min(area_.y1, area_.y0 + (by + 1) * kBlock) - (area_.y0 + by * kBlock));
}

int32_t* SubjectMap::Sums(int y) {
    return &sums_[static_cast<size_t>((y - area_.y0) / kBlock) * columns_ * kSubjectSums];
}

void SubjectMap::FindColours() {
    const size_t count = static_cast<size_t>(columns_) * rows_;
    colours_.assign(count, BlockColours{});
    for (size_t i = 0; i < count; ++i) {
        const int pixels = BlockPixels(static_cast<int>(i % columns_), static_cast<int>(i / columns_));
        const int32_t* s = &sums_[kSubjectSums * i];
        BlockColours& block = colours_[i];
        // The pixels far from the screen.
        const int solid = s[kSolidCount];
        if (solid >= kMinSolid) {
            for (int c = 0; c < 3; ++c) block.colour[block.count][c] = (s[kSolidB + c] + solid / 2) / solid;
            ++block.count;
            block.solid = true;
        }
        // An evenly coloured part nearer the screen's hue, in a block without
        // screen: fine hair over the screen leaves screen between its strands,
        // and its mixes spread too far.
        const int core = s[kCoreCount];
        if (core >= kMinCore && solid + core + kMaxStrayPixels >= pixels) {
            const int64_t n = s[kCoreN], n2 = s[kCoreN2];
            const int64_t spread2 = (n2 * core - n * n) / (static_cast<int64_t>(core) * core);
            if (spread2 <= kMaxCoreSpread * kMaxCoreSpread) {
                for (int c = 0; c < 3; ++c) block.colour[block.count][c] = (s[kCoreB + c] + core / 2) / core;
                ++block.count;
            }
        }
    }
}

void SubjectMap::DropMixes() {
    // The solid colour nearest to each block, carried as far as the colours are.
    std::vector<BlockColours>& solid = solid_;
    solid.assign(colours_.size(), BlockColours{});
    for (size_t i = 0; i < colours_.size(); ++i)
        if (colours_[i].solid) {
            solid[i].count = 1;
            solid[i].solid = true;
            std::copy(colours_[i].colour[0], colours_[i].colour[0] + 3, solid[i].colour[0]);
        }
    Carry(solid);
    for (int by = 0; by < rows_; ++by)
        for (int bx = 0; bx < columns_; ++bx) {
            BlockColours& block = colours_[static_cast<size_t>(by) * columns_ + bx];
            const int even = block.solid ? 1 : 0;  // the even colour's place
            if (block.count <= even) continue;
            const PlateCell& screen = screen_[static_cast<size_t>(by) * columns_ + bx];
            const int32_t* m = block.colour[even];
            const int mb = m[0] - screen.b, mg = m[1] - screen.g, mr = m[2] - screen.r;
            bool mix = false;
            for (int ny = std::max(0, by - 1); ny <= std::min(rows_ - 1, by + 1) && !mix; ++ny)
                for (int nx = std::max(0, bx - 1); nx <= std::min(columns_ - 1, bx + 1) && !mix; ++nx) {
                    const BlockColours& around = solid[static_cast<size_t>(ny) * columns_ + nx];
                    if (around.count == 0) continue;
                    const int32_t* f = around.colour[0];
                    const int fb = f[0] - screen.b, fg = f[1] - screen.g, fr = f[2] - screen.r;
                    const int64_t length2 = fb * fb + fg * fg + fr * fr;
                    const int64_t dot = mb * fb + mg * fg + mr * fr;
                    // Dense hair mixes lie well between the screen and the solid colour
                    // (a colour mostly screen is too little of it to be a block's own).
                    if (length2 == 0 || dot * 4 < length2 || dot >= length2) continue;
                    const int64_t residual2 = mb * mb + mg * mg + mr * mr - dot * dot / length2;
                    mix = residual2 < kMixResidual2;
                }
            if (mix) block.count = even;
        }
}

void SubjectMap::Carry(std::vector<BlockColours>& colours) {
    // Carry the known colours to the blocks nearest to them (chessboard distance,
    // two sweeps), at most kReach blocks away.
    std::vector<int>& distance = distance_;
    distance.assign(colours.size(), kReach + 1);
    for (size_t i = 0; i < colours.size(); ++i)
        if (colours[i].count > 0) distance[i] = 0;
    auto relax = [&](int bx, int by, int nx, int ny) {
        if (nx < 0 || ny < 0 || nx >= columns_ || ny >= rows_) return;
        const size_t i = static_cast<size_t>(by) * columns_ + bx, j = static_cast<size_t>(ny) * columns_ + nx;
        if (distance[j] + 1 < distance[i]) {
            distance[i] = distance[j] + 1;
            colours[i] = colours[j];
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
    for (size_t i = 0; i < colours.size(); ++i)
        if (distance[i] > kReach) colours[i].count = 0;
}

void SubjectMap::Finish(const ScreenMap& screen, bool blue, const KeyRowParams& params) {
    // The screen colour at each block's middle row.
    screen_.resize(static_cast<size_t>(columns_) * rows_);
    plate_.resize(screen.Groups() + 1);
    for (int by = 0; by < rows_; ++by) {
        screen.SampleRow(std::min(area_.y1 - 1, area_.y0 + by * kBlock + kBlock / 2), plate_.data(), sampleScratch_);
        std::copy(plate_.begin(), plate_.begin() + columns_, screen_.begin() + static_cast<size_t>(by) * columns_);
    }
    FindColours();
    DropMixes();
    Carry(colours_);
    // Each block's candidates: its own colours first, then its neighbours'.
    static constexpr int kAround[9][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    lists_.clear();
    lists_.reserve(colours_.size());  // no reallocation: candidates_ points into it
    candidates_.assign(colours_.size(), nullptr);
    rowHasSubject_.assign(rows_, 0);
    // Where the clip leaves nothing visible in a block or the blocks around it
    // there is nothing to refine; beside a visible block, faint mixes of a
    // subject of the screen's hue may be there that the clip did not see.
    auto visible = [&](int bx, int by) {
        for (int ny = std::max(0, by - 1); ny <= std::min(rows_ - 1, by + 1); ++ny)
            for (int nx = std::max(0, bx - 1); nx <= std::min(columns_ - 1, bx + 1); ++nx)
                if (sums_[kSubjectSums * (static_cast<size_t>(ny) * columns_ + nx) + kVisibleCount] > 0) return true;
        return false;
    };
    // Whether a colour holds some of the screen's hue of its own.
    auto screenHued = [&](const int32_t* c) {
        const int screen = blue ? c[0] : c[1], other = blue ? c[1] : c[0];
        return screen > (c[2] + other + 1) / 2;
    };
    for (int by = 0; by < rows_; ++by) {
        for (int bx = 0; bx < columns_; ++bx) {
            const size_t i = static_cast<size_t>(by) * columns_ + bx;
            if (!visible(bx, by)) continue;
            // A block the clip shows opaque throughout, near no colour of the
            // screen's hue, stays as the clip keyed it.
            if (sums_[kSubjectSums * i + kOpaqueCount] == BlockPixels(bx, by)) {
                bool hued = false;
                for (const auto& [dx, dy] : kAround) {
                    const int nx = bx + dx, ny = by + dy;
                    if (nx < 0 || ny < 0 || nx >= columns_ || ny >= rows_) continue;
                    const BlockColours& around = colours_[static_cast<size_t>(ny) * columns_ + nx];
                    for (int k = 0; k < around.count; ++k) hued = hued || screenHued(around.colour[k]);
                }
                if (!hued) continue;
            }
            SubjectCandidates list;
            for (const auto& [dx, dy] : kAround) {
                const int nx = bx + dx, ny = by + dy;
                if (nx < 0 || ny < 0 || nx >= columns_ || ny >= rows_) continue;
                const BlockColours& around = colours_[static_cast<size_t>(ny) * columns_ + nx];
                for (int k = 0; k < around.count && list.count < kMaxSubjects; ++k) {
                    SubjectCell cell;
                    if (!MakeCell(around.colour[k], screen_[i], blue, params, &cell)) continue;
                    bool known = false;
                    for (int m = 0; m < list.count && !known; ++m) known = SameColour(list.cell[m], cell);
                    if (!known) list.cell[list.count++] = cell;
                }
            }
            if (list.count == 0) continue;
            lists_.push_back(list);
            candidates_[i] = &lists_.back();
            rowHasSubject_[by] = 1;
        }
    }
}

const SubjectCandidates* const* SubjectMap::CandidatesForRow(int y) const {
    const int by = std::clamp((y - area_.y0) / kBlock, 0, std::max(0, rows_ - 1));
    return &candidates_[static_cast<size_t>(by) * columns_];
}

bool SubjectMap::RowHasSubject(int y) const {
    const int by = (y - area_.y0) / kBlock;
    return by >= 0 && by < rows_ && rowHasSubject_[by];
}

}  // namespace vistamat

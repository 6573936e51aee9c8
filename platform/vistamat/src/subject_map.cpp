#include "subject_map.h"

#include <algorithm>
#include <cmath>

namespace vistamat {

namespace {

float Distance2(const float* a, const float* b) {
    const float d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
    return d0 * d0 + d1 * d1 + d2 * d2;
}

float Norm2(const float* c) { return c[0] * c[0] + c[1] * c[1] + c[2] * c[2]; }

// OffHue2 below with the squares of the colour and of the hue known.
float OffHue2(const float* colour, float colourNorm2, const float* hue, float hueNorm2) {
    if (hueNorm2 <= 0) return 0;
    const float dot = colour[0] * hue[0] + colour[1] * hue[1] + colour[2] * hue[2];
    return colourNorm2 - dot * dot / hueNorm2;
}

// The squared distance of a colour from the ray of the screen colour `hue`.
float OffHue2(const float* colour, const float* hue) { return OffHue2(colour, Norm2(colour), hue, Norm2(hue)); }

// Whether a colour holds some of the screen's hue of its own.
bool ScreenHued(const float* c, bool blue) {
    const float screen = blue ? c[0] : c[1], other = blue ? c[1] : c[0];
    return screen > (c[2] + other) / 2 + 0.5f;
}

// The candidate of a colour: its luma and the screen hue it holds of its own.
SubjectCell MakeCell(const float* colour, bool blue) {
    SubjectCell c;
    c.b = colour[0];
    c.g = colour[1];
    c.r = colour[2];
    c.luma = LumaOf(c.r, c.g, c.b);
    const float s = blue ? c.b : c.g, other = blue ? c.g : c.b;
    // Rounded half away from zero, as lround does: a colour's levels are far
    // too few for the half added in double to round.
    const float excess = s - (c.r + other) / 2;
    c.excess = excess > 0 ? static_cast<int>(static_cast<double>(excess) + 0.5) : 0;
    return c;
}

}  // namespace

void SubjectMap::MarkRow(const BlockSums& sums, const ScreenPlate& plate, int by) {
    for (int bx = 0; bx < columns_; ++bx) {
        const size_t i = static_cast<size_t>(by) * columns_ + bx;
        float* screen = &screen_[3 * i];
        if (!plate.BlockColour(bx, by, &screen[0], &screen[1], &screen[2])) screen[0] = screen[1] = screen[2] = 0;
        const int32_t* s = sums.At(bx, by);
        const int pixels = sums.Pixels(bx, by);
        uint8_t flags = 0;
        if (s[kScreenHuedCount] > kMaxStrayShare * pixels) flags |= kStrayScreen;
        if (pixels - s[kScreenCount] > kStrayPixels) flags |= kOffScreen;
        if (s[kOpaqueCount] == pixels) flags |= kOpaque;
        if (s[kScreenHuedCount] >= (1 - kMaxStrayShare) * pixels) flags |= kOpen;
        flags_[i] = flags;
    }
}

void SubjectMap::FindColours(const BlockSums& sums, const ScreenMap& coarse, float patchOff2, int by) {
    const int y0 = std::max(0, by - 1), y1 = std::min(rows_ - 1, by + 1);
    // (The flags of each column of the three rows once, kept for the next block.)
    auto column = [&](int nx) {
        uint8_t flags = 0;
        for (int ny = y0; ny <= y1; ++ny) flags |= flags_[static_cast<size_t>(ny) * columns_ + nx];
        return flags;
    };
    uint8_t left = 0, here = columns_ > 0 ? column(0) : 0;
    for (int bx = 0; bx < columns_; ++bx) {
        const uint8_t right = bx + 1 < columns_ ? column(bx + 1) : 0;
        const uint8_t beside = left | here | right;
        left = here, here = right;
        around_[static_cast<size_t>(by) * columns_ + bx] =
            ((beside & kStrayScreen) ? 0 : kAway) | ((beside & kOffScreen) ? kNearSubject : 0);
    }
    bool fringes = false;
    for (int bx = 0; bx < columns_; ++bx) {
        const int32_t* s = sums.At(bx, by);
        BlockColours& block = found_[static_cast<size_t>(by) * columns_ + bx];
        block = BlockColours{};
        for (int k = 0; k < kBinCount; ++k) {
            const int32_t* bin = s + kBinSums + k * kBinFields;
            const int n = bin[kBinCountField];
            if (n == 0) continue;
            float mean[3];
            for (int c = 0; c < 3; ++c) mean[c] = static_cast<float>(bin[kBinB + c]) / n;
            if (!IsCoreBin(k)) {
                // The pixels without the screen's hue; a few dark ones too where
                // the block's evenly coloured part lies between them and the
                // screen: a dense fringe of dark hair with no screen between its
                // strands, whose mixes make that part, and whose thickest strands
                // are these. (Its mixes are no material to key against.)
                const bool fringe = k == kSolidDark && n > kStrayPixels && EndOfMixes(sums, bx, by, mean, coarse, patchOff2);
                if (n < kMinSolid && !fringe) continue;
            } else {
                // An evenly coloured part nearer the screen's hue, in a block with
                // no screen in it or beside it: fine hair over the screen leaves
                // screen between its strands, and the mixes along an edge lie
                // beside the screen.
                if (n < kMinCore || !AwayFromScreen(bx, by)) continue;
                if (sums.Spread2(bx, by, kBinSums + k * kBinFields) > kEvenSpread * kEvenSpread) continue;
            }
            std::copy(mean, mean + 3, block.colour[block.count]);
            block.core[block.count] = IsCoreBin(k);
            block.fringe[block.count] = !IsCoreBin(k) && n < kMinSolid;
            fringes = fringes || block.fringe[block.count];
            ++block.count;
        }
        // The colours without the screen's hue nearest to each block are
        // carried from these (DropMixes), which takes the mixes out of a copy.
        CollectSolid(block, false, static_cast<size_t>(by) * columns_ + bx);
        colours_[static_cast<size_t>(by) * columns_ + bx] = block;
    }
    rowFringes_[by] = fringes;
}

bool SubjectMap::EndOfMixes(const BlockSums& sums, int bx, int by, const float* colour, const ScreenMap& coarse,
                            float patchOff2) const {
    // Beside the screen seen, mixes of strands with it are no evenly coloured part.
    if (!AwayFromScreen(bx, by)) return false;
    const float* screen = &screen_[3 * (static_cast<size_t>(by) * columns_ + bx)];
    const int32_t* s = sums.At(bx, by);
    bool part = false;
    for (int k = kCoreDark; k < kBinCount && !part; ++k) {
        const int32_t* bin = s + kBinSums + k * kBinFields;
        const int n = bin[kBinCountField];
        if (n < kMinCore) continue;
        float mean[3];
        for (int c = 0; c < 3; ++c) mean[c] = static_cast<float>(bin[kBinB + c]) / n;
        // (Standing off the part by more than its own spread: not the part's
        // darkest pixels.)
        part = Distance2(mean, colour) > kEvenSpread * kEvenSpread && LiesBetweenScreenAnd(mean, colour, screen);
    }
    if (!part) return false;
    // Near the screen's ray (black, or a shadow of the screen) every dark colour
    // lies on a line from the screen: that says nothing of mixing. (Read of the
    // few that such a part holds.)
    float hue[3] = {0, 0, 0};
    coarse.ColourAt(area_.x0 + (bx + 0.5) * BlockSums::kBlock, area_.y0 + (by + 0.5) * BlockSums::kBlock, &hue[0], &hue[1],
                    &hue[2]);
    return OffHue2(colour, hue) > patchOff2;
}

void SubjectMap::DropMixedCandidates(SubjectCandidates& list, const bool* even, const float* screen) {
    // A candidate of the screen's hue between the screen and another candidate
    // is a mix of the two (hair over the screen), not a material to key against.
    // A patch so placed keeps its place for the pixels inside the subject but
    // gets no line: dense strands over the screen make evenly coloured blocks
    // off the screen's hue too, each a mix of the next one out. (Not where the
    // other is the patch's own colour in less light: a screen-hued cloth's
    // shades lie on the screen's ray, one between the screen and the next.
    // Nor where the patch is a surface of one colour away from the screen
    // seen (`even`): a cap of hair over the head, which the spill puts on the
    // line from the screen to a light colour of the subject.)
    int kept = 0;
    for (int k = 0; k < list.count; ++k) {
        SubjectCell m = list.cell[k];
        const float mc[3] = {m.b, m.g, m.r};
        bool mix = false;
        for (int j = 0; j < list.count && !mix; ++j) {
            const float fc[3] = {list.cell[j].b, list.cell[j].g, list.cell[j].r};
            mix = j != k && LiesBetweenScreenAnd(mc, fc, screen) && (!m.patch || OffHue2(mc, fc) > kMixResidual2);
        }
        m.mixed = mix && m.patch && !even[k];
        if (!mix || m.patch) list.cell[kept++] = m;
    }
    list.count = kept;
}

void SubjectMap::DropMixes(const ScreenPlate& plate, float patchOff2, const ParallelFor& parallel) {
    // The solid colours of each area, from the blocks' own (FindColours put
    // them into solid_).
    areaColumns_ = (columns_ + kAreaBlocks - 1) / kAreaBlocks;
    areaRows_ = (rows_ + kAreaBlocks - 1) / kAreaBlocks;
    areas_.resize(static_cast<size_t>(areaColumns_) * areaRows_);
    // Meanwhile (the first item) the solid colours are carried as far as the
    // colours are.
    parallel(areaRows_ + 1, [&](int item) {
        if (item == 0)
            Carry(solidKinds_, kHolds, kReach, carry_[0], solidFrom_);
        else
            CollectAreaColours(item - 1);
    });
    // A fringe's thickest strands between the screen and a colour without its
    // hue seen nearby are mixes of that colour too (its hair, seen whole beside
    // the fringe): the fringe keys against that. But first the far end of an
    // even mix of light strands with the screen is a mix too: it takes the
    // strands' own colour. (found_ keeps the blocks' own colours as found, for
    // the gradings of strands.)
    if (std::find(rowFringes_.begin(), rowFringes_.end(), 1) != rowFringes_.end()) {
        parallel(rows_, [&](int by) {
            if (!rowFringes_[by]) return;
            for (int bx = 0; bx < columns_; ++bx) {
                const size_t i = static_cast<size_t>(by) * columns_ + bx;
                BlockColours& block = colours_[i];
                const float* screen = &screen_[3 * i];
                for (int k = 0; k < block.count; ++k) {
                    float strand[3];
                    if (block.fringe[k] && OfLightStrands(bx, by, block.colour[k], screen, plate, patchOff2, strand))
                        std::copy(strand, strand + 3, block.colour[k]);
                }
            }
            DropMixesOfSolid(&BlockColours::fringe, nullptr, patchOff2, by);
        });
        // (A block left without a fringe holds the solid colours found: only
        // the fringes' colours changed, and only a fringe's were dropped.
        // Where no fringe is left, the solid colours carried stay as they are.)
        parallel(rows_, [&](int by) {
            if (!rowFringes_[by]) return;
            bool fringes = false;
            for (size_t i = static_cast<size_t>(by) * columns_, end = i + columns_; i < end; ++i) {
                const BlockColours& block = colours_[i];
                if (std::find(block.fringe, block.fringe + block.count, true) == block.fringe + block.count) continue;
                CollectSolid(block, true, i);
                fringes = true;
            }
            rowFringes_[by] = fringes;
        });
        if (std::find(rowFringes_.begin(), rowFringes_.end(), 1) != rowFringes_.end())
            Carry(solidKinds_, kHolds, kReach, carry_[0], solidFrom_);
    }
    // Hair over the screen mixes the two: its colours lie between them. What
    // is left is each block's own.
    parallel(rows_, [&](int by) {
        DropMixesOfSolid(&BlockColours::core, &plate, patchOff2, by);
        SortOwnColours(by);
    });
}

void SubjectMap::CollectSolid(const BlockColours& colours, bool withFringes, size_t i) {
    BlockColours& s = solid_[i];
    s = BlockColours{};
    for (int k = 0; k < colours.count; ++k)
        if (!colours.core[k] && (withFringes || !colours.fringe[k])) {
            std::copy(colours.colour[k], colours.colour[k] + 3, s.colour[s.count]);
            s.fringe[s.count++] = colours.fringe[k];
        }
    solidKinds_[i] = s.count > 0 ? kHolds : 0;
}

void SubjectMap::DropMixesOfSolid(bool (BlockColours::*kind)[kBinCount], const ScreenPlate* plate, float patchOff2,
                                  int by) {
    for (int bx = 0; bx < columns_; ++bx) {
        BlockColours& block = colours_[static_cast<size_t>(by) * columns_ + bx];
        const float* screen = &screen_[3 * (static_cast<size_t>(by) * columns_ + bx)];
        // (A block without a colour of the kind stays as it is: its colours are
        // kept, none of them even.)
        if (std::find(block.*kind, block.*kind + block.count, true) == block.*kind + block.count) continue;
        // The solid colours in the block and beside it, each block's once (the
        // blocks a colour is carried to hold the same).
        int solid[9], solids = 0;
        for (int ny = by - 1; ny <= by + 1; ++ny)
            for (int nx = bx - 1; nx <= bx + 1; ++nx) {
                const int from = solidFrom_[Bordered(nx, ny)];  // (-1 off the picture)
                bool again = from < 0;
                for (int k = 0; k < solids && !again; ++k) again = solid[k] == from;
                if (!again) solid[solids++] = from;
            }
        BlockColours kept;
        for (int k = 0; k < block.count; ++k) {
            bool mix = false;
            if ((block.*kind)[k])
                for (int n = 0; n < solids && !mix; ++n) {
                    const BlockColours& around = solid_[solid[n]];
                    for (int j = 0; j < around.count && !mix; ++j)
                        mix = LiesBetweenScreenAnd(block.colour[k], around.colour[j], screen);
                }
            if (mix) continue;
            // Near strands over the screen, an evenly coloured mix of them
            // with the screen, off its hue (as a patch is), whose strands'
            // own colour lies farther out on the line from the screen: dense
            // hair, keyed against the hair's colour. (Inside the subject a
            // cloth's colour may lie so too.)
            // Not a surface of one colour over several blocks, though (a cap
            // of hair over the head, lit by the spill): strands vary from
            // block to block. Away from the screen seen, such a surface is
            // no mix to any candidate either.
            // And a mix, lighter than the screen, of such a surface near it
            // with the screen (a dense fringe over the screen before the cap
            // of its hair) takes the surface's colour, the strands' own, as
            // the surface is taken.
            const bool core = plate && block.core[k];
            int surface[2];
            const bool ofSurface = core && plate->NearStrands(bx, by) &&
                                   MixOfAnEvenSurface(bx, by, block.colour[k], screen, surface);
            const bool even = core && !ofSurface && Even(bx, by, block.colour[k]);
            float strand[3];
            const bool ofStrands = core && !even && !ofSurface &&
                                   OfLightStrands(bx, by, block.colour[k], screen, *plate, patchOff2, strand);
            const float* own = ofSurface  ? found_[static_cast<size_t>(surface[1]) * columns_ + surface[0]].colour[0]
                               : ofStrands ? strand
                                           : block.colour[k];
            std::copy(own, own + 3, kept.colour[kept.count]);
            kept.core[kept.count] = block.core[k] && !ofStrands;
            kept.fringe[kept.count] = block.fringe[k];
            kept.even[kept.count] = ofSurface ? !plate->NearScreenSeen(surface[0], surface[1])
                                              : even && !plate->NearScreenSeen(bx, by);
            ++kept.count;
        }
        block = kept;
    }
}

void SubjectMap::CollectAreaColours(int ay) {
    // Each area takes its blocks' colours in the order of the rows.
    for (int ax = 0; ax < areaColumns_; ++ax) areas_[static_cast<size_t>(ay) * areaColumns_ + ax] = AreaColours{};
    for (int by = ay * kAreaBlocks; by < std::min(rows_, (ay + 1) * kAreaBlocks); ++by)
        for (int bx = 0; bx < columns_; ++bx) {
            const BlockColours& block = solid_[static_cast<size_t>(by) * columns_ + bx];
            AreaColours& area = areas_[static_cast<size_t>(ay) * areaColumns_ + bx / kAreaBlocks];
            for (int k = 0; k < block.count && area.count < kAreaColours; ++k) {
                bool known = false;
                for (int j = 0; j < area.count && !known; ++j) known = Distance2(area.colour[j], block.colour[k]) < kSameColour2;
                if (known) continue;
                std::copy(block.colour[k], block.colour[k] + 3, area.colour[area.count]);
                area.norm2[area.count++] = Norm2(block.colour[k]);
            }
        }
}

bool SubjectMap::OfLightStrands(int bx, int by, const float* colour, const float* screen, const ScreenPlate& plate,
                                float patchOff2, float* strand) const {
    return plate.NearStrands(bx, by) && OffHue2(colour, screen) > patchOff2 && Graded(bx, by, colour, screen) &&
           StrandColour(bx, by, colour, screen, patchOff2, strand);
}

bool SubjectMap::Even(int bx, int by, const float* colour) const {
    // (One colour a block: strands of changing cover spread a block's pixels
    // over several.)
    auto holds = [&](int nx, int ny) {
        if (nx < 0 || ny < 0 || nx >= columns_ || ny >= rows_) return false;
        const BlockColours& around = found_[static_cast<size_t>(ny) * columns_ + nx];
        return around.count == 1 && around.core[0] && Distance2(around.colour[0], colour) < kSameColour2;
    };
    if (!holds(bx, by)) return false;
    static constexpr int kSides[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (const auto& [dx, dy] : kSides) {
        bool even = true;
        for (int d = 1; d <= kEvenReach && even; ++d) even = holds(bx - d * dx, by - d * dy) && holds(bx + d * dx, by + d * dy);
        if (even) return true;
    }
    return false;
}

bool SubjectMap::MixOfAnEvenSurface(int bx, int by, const float* colour, const float* screen, int* surface) const {
    // Only a mix lighter than the screen, of light strands: a darker one may
    // be a shade of a screen-hued cloth beside a lit part of it.
    if (LumaOf(colour[2], colour[1], colour[0]) <= LumaOf(screen[2], screen[1], screen[0])) return false;
    for (int ny = std::max(0, by - kCoreReach); ny <= std::min(rows_ - 1, by + kCoreReach); ++ny)
        for (int nx = std::max(0, bx - kCoreReach); nx <= std::min(columns_ - 1, bx + kCoreReach); ++nx) {
            const BlockColours& around = found_[static_cast<size_t>(ny) * columns_ + nx];
            if (around.count != 1 || !around.core[0]) continue;
            const float* other = around.colour[0];
            // (Not a shade of the colour: a surface's darker part lies on its
            // own ray, not towards the screen.)
            if (Distance2(other, colour) < kSameColour2 || !LiesBetweenScreenAnd(colour, other, screen) ||
                OffHue2(colour, other) <= kMixResidual2)
                continue;
            if (!Even(nx, ny, other)) continue;
            surface[0] = nx, surface[1] = ny;
            return true;
        }
    return false;
}

bool SubjectMap::Graded(int bx, int by, const float* colour, const float* screen) const {
    for (int ny = std::max(0, by - kCoreReach); ny <= std::min(rows_ - 1, by + kCoreReach); ++ny)
        for (int nx = std::max(0, bx - kCoreReach); nx <= std::min(columns_ - 1, bx + kCoreReach); ++nx) {
            const BlockColours& around = found_[static_cast<size_t>(ny) * columns_ + nx];
            for (int j = 0; j < around.count; ++j) {
                const float* other = around.colour[j];
                if (!around.core[j] || Distance2(other, colour) < kSameColour2) continue;
                const bool between = LiesBetweenScreenAnd(colour, other, screen) && OffHue2(colour, other) > kMixResidual2;
                const bool beyond = LiesBetweenScreenAnd(other, colour, screen) && OffHue2(other, colour) > kMixResidual2;
                if (between || beyond) return true;
            }
        }
    return false;
}

bool SubjectMap::StrandColour(int bx, int by, const float* colour, const float* screen, float patchOff2, float* strand,
                              bool densest) const {
    const float u[3] = {colour[0] - screen[0], colour[1] - screen[1], colour[2] - screen[2]};
    const float u2 = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    // Only a mix lighter than the screen: a darker one may be a shade of a
    // screen-hued cloth, on the line from the screen towards black.
    if (u2 <= 0 || LumaOf(colour[2], colour[1], colour[0]) <= LumaOf(screen[2], screen[1], screen[0])) return false;
    // The solid colour nearest the line beyond the mix, within one material's
    // spread of it (or, `densest`, the farthest so near it).
    const float screenNorm2 = Norm2(screen);
    float best = kEvenSpread * kEvenSpread, along = 0;
    const int ax = bx / kAreaBlocks, ay = by / kAreaBlocks;
    for (int ny = std::max(0, ay - kAreaReach); ny <= std::min(areaRows_ - 1, ay + kAreaReach); ++ny)
        for (int nx = std::max(0, ax - kAreaReach); nx <= std::min(areaColumns_ - 1, ax + kAreaReach); ++nx) {
            const AreaColours& area = areas_[static_cast<size_t>(ny) * areaColumns_ + nx];
            for (int j = 0; j < area.count; ++j) {
                const float* c = area.colour[j];
                const float v[3] = {c[0] - screen[0], c[1] - screen[1], c[2] - screen[2]};
                const float dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
                if (dot <= u2) continue;  // not beyond the mix
                const float off2 = (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) - dot * dot / u2;
                if ((densest ? off2 < kEvenSpread * kEvenSpread && dot / u2 > along : off2 < best) &&
                    OffHue2(c, area.norm2[j], screen, screenNorm2) > patchOff2)
                    best = off2, along = dot / u2;
            }
        }
    if (along <= 0) return false;
    for (int c = 0; c < 3; ++c) strand[c] = screen[c] + u[c] * along;
    return true;
}

void SubjectMap::OfferLightStrands(int bx, int by, const float* screen, float patchOff2, bool blue,
                                   SubjectCandidates& list) const {
    // Near strands over the screen, a block's colour without the screen's hue
    // may be their mix as well: a lock's strands cover its pixels only in part,
    // the thickest too. Keyed against it, a faint strand or a strand's soft
    // flank reads its share over that of the mix, and screen is left beside
    // the strands. The hair they grow from, seen dense nearby farther on the
    // line from the screen, is offered with the mix; the mix stays for the
    // dense pixels and for a material of that colour.
    const int own = list.count;
    for (int k = 0; k < own && list.count < kMaxSubjects; ++k) {
        const SubjectCell& mix = list.cell[k];
        if (mix.patch || mix.mixed || mix.strand) continue;
        const float colour[3] = {mix.b, mix.g, mix.r};
        float strand[3];
        if (!StrandColour(bx, by, colour, screen, patchOff2, strand, true)) continue;
        bool known = false;
        for (int m = 0; m < list.count && !known; ++m) {
            const float c[3] = {list.cell[m].b, list.cell[m].g, list.cell[m].r};
            known = Distance2(c, strand) < kSameColour2;
        }
        if (known) continue;
        SubjectCell cell = MakeCell(strand, blue);
        cell.strand = true;
        cell.mixB = mix.b, cell.mixG = mix.g, cell.mixR = mix.r;
        list.cell[list.count++] = cell;
    }
}

void SubjectMap::Carry(const std::vector<uint8_t>& kinds, uint8_t passes, int reach, CarryScratch& scratch,
                       std::vector<int>& from) const {
    // Carry the known colours to the blocks nearest to them (chessboard distance,
    // two sweeps), at most `reach` blocks away: each block notes the block whose
    // colours reached it, not the colours. The grid has a border of blocks that
    // carry nothing, so that the sweeps need no test of the edges.
    const int stride = columns_ + 2;
    constexpr int kNone = 1 << 29;  // no distance: the border, and blocks that keep their colours but pass none on
    std::vector<int>& distance = scratch.distance;
    std::vector<int>& origin = from;
    distance.resize(static_cast<size_t>(stride) * (rows_ + 2));
    origin.resize(distance.size());
    std::fill_n(distance.begin(), stride, kNone);
    std::fill_n(distance.end() - stride, stride, kNone);
    std::fill_n(origin.begin(), stride, -1);
    std::fill_n(origin.end() - stride, stride, -1);
    for (int by = 0; by < rows_; ++by) {
        int* d = &distance[static_cast<size_t>(by + 1) * stride];
        int* o = &origin[static_cast<size_t>(by + 1) * stride];
        const uint8_t* kind = &kinds[static_cast<size_t>(by) * columns_];
        d[0] = d[columns_ + 1] = kNone;
        o[0] = o[columns_ + 1] = -1;
        for (int bx = 0; bx < columns_; ++bx) {
            const bool holds = kind[bx] & kHolds;
            d[bx + 1] = !holds ? reach + 1 : (kind[bx] & passes) ? 0 : kNone;
            o[bx + 1] = holds ? by * columns_ + bx : -1;
        }
    }
    // A block with colours of its own keeps them: only the others (at
    // distance 1 to reach + 1) take a nearer block's.
    const unsigned open = static_cast<unsigned>(reach);
    for (int by = 1; by <= rows_; ++by) {
        int* d = &distance[static_cast<size_t>(by) * stride];
        int* o = &origin[static_cast<size_t>(by) * stride];
        const int* du = d - stride;
        const int* ou = o - stride;
        for (int x = 1; x <= columns_; ++x) {
            if (static_cast<unsigned>(d[x] - 1) > open) continue;
            int best = d[x], source = o[x];
            if (d[x - 1] + 1 < best) best = d[x - 1] + 1, source = o[x - 1];
            if (du[x - 1] + 1 < best) best = du[x - 1] + 1, source = ou[x - 1];
            if (du[x] + 1 < best) best = du[x] + 1, source = ou[x];
            if (du[x + 1] + 1 < best) best = du[x + 1] + 1, source = ou[x + 1];
            d[x] = best;
            o[x] = source;
        }
    }
    for (int by = rows_; by >= 1; --by) {
        int* d = &distance[static_cast<size_t>(by) * stride];
        int* o = &origin[static_cast<size_t>(by) * stride];
        const int* dd = d + stride;
        const int* od = o + stride;
        for (int x = columns_; x >= 1; --x) {
            if (static_cast<unsigned>(d[x] - 1) > open) continue;
            int best = d[x], source = o[x];
            if (d[x + 1] + 1 < best) best = d[x + 1] + 1, source = o[x + 1];
            if (dd[x + 1] + 1 < best) best = dd[x + 1] + 1, source = od[x + 1];
            if (dd[x] + 1 < best) best = dd[x] + 1, source = od[x];
            if (dd[x - 1] + 1 < best) best = dd[x - 1] + 1, source = od[x - 1];
            d[x] = best;
            o[x] = source;
        }
    }
    // (A block reached lies within `reach`: one not reached kept no origin.)
}

void SubjectMap::SortOwnColours(int by) {
    int* before = &coreBefore_[static_cast<size_t>(by) * (columns_ + 1)];
    before[0] = 0;
    for (int bx = 0; bx < columns_; ++bx) {
        const size_t i = static_cast<size_t>(by) * columns_ + bx;
        const BlockColours& own = colours_[i];
        uint8_t kinds = own.count > 0 ? kHolds : 0;
        for (int k = 0; k < own.count; ++k) {
            kinds |= own.core[k] ? kHoldsCore : kHoldsSolid;
            if (ScreenHued(own.colour[k], blue_)) kinds |= kScreenHued;
        }
        kinds_[i] = kinds;
        before[bx + 1] = before[bx] + ((kinds & kHoldsCore) ? 1 : 0);
    }
}

void SubjectMap::PrepareRow(const ScreenPlate& plate, const ScreenMap& coarse, bool blue, float patchOff2, int by) {
    // Each block's candidates: its own colours first, then its neighbours'.
    static constexpr int kAround[9][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // (A row's lists are made once, a list for each of its blocks, and kept
    // from frame to frame: a block's list is written up to its count, all
    // that is read of it, so that the memory of the lists unused and of the
    // candidates no list holds stays untouched.)
    std::vector<SubjectCandidates>& lists = lists_[by];
    if (lists.size() < static_cast<size_t>(columns_)) lists.resize(columns_);
    int& used = listsUsed_[by];
    used = 0;
    for (int bx = 0; bx < columns_; ++bx) {
        const size_t i = static_cast<size_t>(by) * columns_ + bx;
        candidates_[i] = nullptr;
        // Where a block and the blocks around it are screen throughout (but for
        // a pixel or two of noise) there is nothing to refine; beside a block
        // with subject, faint mixes of it may be there.
        if (!(around_[i] & kNearSubject)) continue;
        // A block the clip shows opaque throughout, near no colour with some
        // of the screen's hue of its own (which the colour removal keeps
        // for the pixels keyed against it), stays as the clip keys it.
        if (flags_[i] & kOpaque) {
            bool hued = false;
            for (int k = 0; k < 9 && !hued; ++k) {
                const int from = colourFrom_[Bordered(bx + kAround[k][0], by + kAround[k][1])];  // (-1 off the picture)
                hued = from >= 0 && (kinds_[from] & kScreenHued);
            }
            if (!hued) continue;
        }
        SubjectCandidates& list = lists[used];
        list.count = 0;
        bool even[kMaxSubjects] = {};
        const float* screen = &screen_[3 * i];
        // The screen's hue at the block, read when a colour of that hue is offered.
        float hue[3] = {0, 0, 0};
        bool hueRead = false;
        auto patchOf = [&](const float* colour) {
            if (!hueRead)
                coarse.ColourAt(area_.x0 + (bx + 0.5) * BlockSums::kBlock, area_.y0 + (by + 0.5) * BlockSums::kBlock,
                                &hue[0], &hue[1], &hue[2]);
            hueRead = true;
            return OffHue2(colour, hue) > patchOff2;
        };
        // `coreOnly`: only its colours of the screen's hue.
        auto offer = [&](const BlockColours& around, bool coreOnly) {
            for (int k = 0; k < around.count && list.count < kMaxSubjects; ++k) {
                if (coreOnly && !around.core[k]) continue;
                // A colour this near the screen is none to key against, unless it is a patch.
                const bool patch = around.core[k] && patchOf(around.colour[k]);
                if (!patch && Distance2(around.colour[k], screen) < kMinDistance * kMinDistance) continue;
                bool known = false;
                for (int m = 0; m < list.count && !known; ++m) {
                    const float c[3] = {list.cell[m].b, list.cell[m].g, list.cell[m].r};
                    known = Distance2(c, around.colour[k]) < kSameColour2;
                }
                if (known) continue;
                list.cell[list.count] = MakeCell(around.colour[k], blue);
                list.cell[list.count].patch = patch;
                even[list.count] = patch && around.even[k];
                ++list.count;
            }
        };
        // A block that is screen nearly throughout (its noise, faint strands
        // over it) takes no patch's colour from afar: a patch's mixes with the
        // screen lie beside it (its colour reaches them from kCoreReach blocks,
        // below), and its line carried over the open screen keys the screen's
        // noise toward it, the more the nearer the patch lies to the screen
        // (dense hair over a part of the screen lit by another colour makes
        // such a patch). The colours without the screen's hue still reach such
        // a block. (The blocks a colour is carried to offer it once: offered
        // again it is known.)
        const int* carried = &((flags_[i] & kOpen) ? openFrom_ : colourFrom_)[Bordered(bx, by)];
        const int stride = columns_ + 2;
        int offered[9], offers = 0;
        for (const auto& [dx, dy] : kAround) {
            const int from = carried[dy * stride + dx];  // (-1 off the picture)
            if (from < 0) continue;
            bool again = false;
            for (int k = 0; k < offers && !again; ++k) again = offered[k] == from;
            if (again) continue;
            offered[offers++] = from;
            offer(colours_[from], false);
        }
        // Near the screen, the colours of the screen's hue a little farther
        // too: every colour of a pattern reaches its edge. (The colours of the
        // screen's hue near each block apart: a block of a pattern's edge
        // holds its solid colours but not the pattern's others.)
        const int nx0 = std::max(0, bx - kCoreReach), nx1 = std::min(columns_ - 1, bx + kCoreReach);
        const int ny0 = std::max(0, by - kCoreReach), ny1 = std::min(rows_ - 1, by + kCoreReach);
        const int* above = &coreAbove_[static_cast<size_t>(ny0) * (columns_ + 1)];
        const int* below = &coreAbove_[static_cast<size_t>(ny1 + 1) * (columns_ + 1)];
        if (!AwayFromScreen(bx, by) && below[nx1 + 1] - below[nx0] != above[nx1 + 1] - above[nx0]) {
            for (int ny = ny0; ny <= ny1; ++ny) {
                const int* before = &coreBefore_[static_cast<size_t>(ny) * (columns_ + 1)];
                if (before[nx1 + 1] == before[nx0]) continue;
                for (int nx = nx0; nx <= nx1; ++nx) {
                    const size_t n = static_cast<size_t>(ny) * columns_ + nx;
                    if (kinds_[n] & kHoldsCore) offer(colours_[n], true);
                }
            }
        }
        DropMixedCandidates(list, even, screen);
        if (plate.NearStrands(bx, by)) OfferLightStrands(bx, by, screen, patchOff2, blue, list);
        if (list.count > 0) candidates_[i] = &lists[used++];
    }
}

void SubjectMap::Finish(const BlockSums& sums, const ScreenPlate& plate, const ScreenMap& coarse, bool blue,
                        const ParallelFor& parallel) {
    area_ = sums.Area();
    columns_ = sums.Columns();
    rows_ = sums.Rows();
    blue_ = blue;
    const size_t blocks = static_cast<size_t>(columns_) * rows_;
    screen_.resize(blocks * 3);
    flags_.resize(blocks);
    around_.resize(blocks);
    rowFringes_.resize(rows_);
    found_.resize(blocks);
    colours_.resize(blocks);
    solid_.resize(blocks);
    solidKinds_.resize(blocks);
    kinds_.resize(blocks);
    coreBefore_.resize(static_cast<size_t>(columns_ + 1) * rows_);
    lists_.resize(rows_);
    listsUsed_.resize(rows_);
    candidates_.resize(blocks);
    // A patch stands off the screen's hue by more than screen pixels may.
    const float patchOff2 = coarse.MaxResidual2();
    // The colours of a row as soon as it and the rows beside it are marked.
    BandChain marksThenColours(rows_, {0, 1}, kBlockRowsPerItem);
    marksThenColours.Run(parallel, [&](int step, int by) {
        if (step == 0)
            MarkRow(sums, plate, by);
        else
            FindColours(sums, coarse, patchOff2, by);
    });
    DropMixes(plate, patchOff2, parallel);
    // (The blocks holding a colour of the screen's hue within a span of rows
    // and columns then come of four numbers, for PrepareRow.)
    const size_t stride = static_cast<size_t>(columns_) + 1;
    coreAbove_.resize(stride * (rows_ + 1));
    std::fill_n(coreAbove_.begin(), stride, 0);
    for (int by = 0; by < rows_; ++by) {
        const int* before = &coreBefore_[by * stride];
        const int* above = &coreAbove_[by * stride];
        int* next = &coreAbove_[(by + 1) * stride];
        for (size_t x = 0; x < stride; ++x) next[x] = above[x] + before[x];
    }
    // The colours carried to the blocks that are screen nearly throughout come
    // only from blocks with a colour without the screen's hue (see PrepareRow).
    // (Where every block holding colours holds one without the screen's hue,
    // the two carry the same.)
    const bool coreOnly = std::any_of(kinds_.begin(), kinds_.begin() + blocks, [](uint8_t kinds) {
        return (kinds & (kHolds | kHoldsSolid)) == kHolds;
    });
    if (coreOnly) {
        parallel(2, [&](int open) {
            if (open)
                Carry(kinds_, kHoldsSolid, kReach, carry_[1], openFrom_);
            else
                Carry(kinds_, kHolds, kReach, carry_[0], colourFrom_);
        });
    } else {
        Carry(kinds_, kHolds, kReach, carry_[0], colourFrom_);
        openFrom_ = colourFrom_;
    }
    parallel(rows_, [&](int by) { PrepareRow(plate, coarse, blue, patchOff2, by); });
}

void SubjectMap::PutInLight(const float* light, const float* strandLight, const KernelSet& kernels,
                            const ParallelFor& parallel) {
    parallel((rows_ + kBlockRowsPerItem - 1) / kBlockRowsPerItem, [&](int item) {
        for (int by = item * kBlockRowsPerItem; by < std::min(rows_, (item + 1) * kBlockRowsPerItem); ++by)
            kernels.subjectsInLight(lists_[by].data(), listsUsed_[by], light, strandLight);
    });
}

const SubjectCandidates* const* SubjectMap::CandidatesForRow(int y) const {
    const int by = std::clamp((y - area_.y0) / BlockSums::kBlock, 0, std::max(0, rows_ - 1));
    return &candidates_[static_cast<size_t>(by) * columns_];
}

}  // namespace vistamat

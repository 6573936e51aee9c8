#include "subject_map.h"

#include <algorithm>
#include <cmath>

namespace vistamat {

namespace {

float Distance2(const float* a, const float* b) {
    const float d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
    return d0 * d0 + d1 * d1 + d2 * d2;
}

// The squared distance of a colour from the ray of the screen colour `hue`.
float OffHue2(const float* colour, const float* hue) {
    const float norm2 = hue[0] * hue[0] + hue[1] * hue[1] + hue[2] * hue[2];
    if (norm2 <= 0) return 0;
    const float dot = colour[0] * hue[0] + colour[1] * hue[1] + colour[2] * hue[2];
    return colour[0] * colour[0] + colour[1] * colour[1] + colour[2] * colour[2] - dot * dot / norm2;
}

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
    c.excess = std::max(0, static_cast<int>(std::lround(s - (c.r + other) / 2)));
    return c;
}

}  // namespace

bool SubjectMap::AwayFromScreen(const BlockSums& sums, int bx, int by) const {
    for (int ny = std::max(0, by - 1); ny <= std::min(rows_ - 1, by + 1); ++ny)
        for (int nx = std::max(0, bx - 1); nx <= std::min(columns_ - 1, bx + 1); ++nx)
            if (sums.At(nx, ny)[kScreenHuedCount] > kMaxStrayShare * sums.Pixels(nx, ny)) return false;
    return true;
}

void SubjectMap::FindColours(const BlockSums& sums, const ScreenMap& coarse, float patchOff2) {
    const size_t count = static_cast<size_t>(columns_) * rows_;
    colours_.assign(count, BlockColours{});
    for (size_t i = 0; i < count; ++i) {
        const int bx = static_cast<int>(i % columns_), by = static_cast<int>(i / columns_);
        const int32_t* s = sums.At(bx, by);
        BlockColours& block = colours_[i];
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
                if (n < kMinCore || !AwayFromScreen(sums, bx, by)) continue;
                if (sums.Spread2(bx, by, kBinSums + k * kBinFields) > kEvenSpread * kEvenSpread) continue;
            }
            std::copy(mean, mean + 3, block.colour[block.count]);
            block.core[block.count] = IsCoreBin(k);
            block.fringe[block.count] = !IsCoreBin(k) && n < kMinSolid;
            ++block.count;
        }
    }
}

bool SubjectMap::EndOfMixes(const BlockSums& sums, int bx, int by, const float* colour, const ScreenMap& coarse,
                            float patchOff2) const {
    // Beside the screen seen, mixes of strands with it are no evenly coloured part.
    if (!AwayFromScreen(sums, bx, by)) return false;
    // Near the screen's ray (black, or a shadow of the screen) every dark colour
    // lies on a line from the screen: that says nothing of mixing.
    float hue[3] = {0, 0, 0};
    coarse.ColourAt(area_.x0 + (bx + 0.5) * BlockSums::kBlock, area_.y0 + (by + 0.5) * BlockSums::kBlock, &hue[0], &hue[1],
                    &hue[2]);
    if (OffHue2(colour, hue) <= patchOff2) return false;
    const float* screen = &screen_[3 * (static_cast<size_t>(by) * columns_ + bx)];
    const int32_t* s = sums.At(bx, by);
    for (int k = kCoreDark; k < kBinCount; ++k) {
        const int32_t* bin = s + kBinSums + k * kBinFields;
        const int n = bin[kBinCountField];
        if (n < kMinCore) continue;
        float mean[3];
        for (int c = 0; c < 3; ++c) mean[c] = static_cast<float>(bin[kBinB + c]) / n;
        // (Standing off the part by more than its own spread: not the part's
        // darkest pixels.)
        if (Distance2(mean, colour) > kEvenSpread * kEvenSpread && LiesBetweenScreenAnd(mean, colour, screen)) return true;
    }
    return false;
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

void SubjectMap::DropMixes(const ScreenPlate& plate, float patchOff2) {
    // The colours without the screen's hue nearest to each block, carried as far
    // as the colours are.
    std::vector<BlockColours>& solid = solid_;
    auto collectSolid = [&](bool withFringes) {
        solid.assign(colours_.size(), BlockColours{});
        for (size_t i = 0; i < colours_.size(); ++i)
            for (int k = 0; k < colours_[i].count; ++k)
                if (!colours_[i].core[k] && (withFringes || !colours_[i].fringe[k])) {
                    BlockColours& s = solid[i];
                    std::copy(colours_[i].colour[k], colours_[i].colour[k] + 3, s.colour[s.count]);
                    s.fringe[s.count++] = colours_[i].fringe[k];
                }
        if (!withFringes) CollectAreaColours(solid);
        Carry(solid, kReach);
    };
    collectSolid(false);
    // The blocks' own colours as found, for the gradings of strands below.
    found_ = colours_;
    // The far end of an even mix of light strands with the screen is a mix too:
    // it takes the strands' own colour.
    for (int by = 0; by < rows_; ++by)
        for (int bx = 0; bx < columns_; ++bx) {
            BlockColours& block = colours_[static_cast<size_t>(by) * columns_ + bx];
            const float* screen = &screen_[3 * (static_cast<size_t>(by) * columns_ + bx)];
            for (int k = 0; k < block.count; ++k) {
                float strand[3];
                if (block.fringe[k] && OfLightStrands(bx, by, block.colour[k], screen, plate, patchOff2, strand))
                    std::copy(strand, strand + 3, block.colour[k]);
            }
        }
    // A fringe's thickest strands between the screen and a colour without its
    // hue seen nearby are mixes of that colour too (its hair, seen whole beside
    // the fringe): the fringe keys against that.
    bool fringes = false;
    for (const BlockColours& block : colours_)
        for (int k = 0; k < block.count; ++k) fringes = fringes || block.fringe[k];
    if (fringes) {
        DropMixesOfSolid(&BlockColours::fringe, nullptr, patchOff2);
        collectSolid(true);
    }
    // Hair over the screen mixes the two: its colours lie between them.
    DropMixesOfSolid(&BlockColours::core, &plate, patchOff2);
}

void SubjectMap::DropMixesOfSolid(bool (BlockColours::*kind)[kBinCount], const ScreenPlate* plate, float patchOff2) {
    for (int by = 0; by < rows_; ++by)
        for (int bx = 0; bx < columns_; ++bx) {
            BlockColours& block = colours_[static_cast<size_t>(by) * columns_ + bx];
            const float* screen = &screen_[3 * (static_cast<size_t>(by) * columns_ + bx)];
            BlockColours kept;
            for (int k = 0; k < block.count; ++k) {
                bool mix = false;
                if ((block.*kind)[k])
                    for (int ny = std::max(0, by - 1); ny <= std::min(rows_ - 1, by + 1) && !mix; ++ny)
                        for (int nx = std::max(0, bx - 1); nx <= std::min(columns_ - 1, bx + 1) && !mix; ++nx) {
                            const BlockColours& around = solid_[static_cast<size_t>(ny) * columns_ + nx];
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

void SubjectMap::CollectAreaColours(const std::vector<BlockColours>& solid) {
    areaColumns_ = (columns_ + kAreaBlocks - 1) / kAreaBlocks;
    areaRows_ = (rows_ + kAreaBlocks - 1) / kAreaBlocks;
    areas_.assign(static_cast<size_t>(areaColumns_) * areaRows_, AreaColours{});
    for (int by = 0; by < rows_; ++by)
        for (int bx = 0; bx < columns_; ++bx) {
            const BlockColours& block = solid[static_cast<size_t>(by) * columns_ + bx];
            AreaColours& area = areas_[static_cast<size_t>(by / kAreaBlocks) * areaColumns_ + bx / kAreaBlocks];
            for (int k = 0; k < block.count && area.count < kAreaColours; ++k) {
                bool known = false;
                for (int j = 0; j < area.count && !known; ++j) known = Distance2(area.colour[j], block.colour[k]) < kSameColour2;
                if (!known) std::copy(block.colour[k], block.colour[k] + 3, area.colour[area.count++]);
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

bool SubjectMap::StrandColour(int bx, int by, const float* colour, const float* screen, float patchOff2,
                              float* strand, bool densest) const {
    const float u[3] = {colour[0] - screen[0], colour[1] - screen[1], colour[2] - screen[2]};
    const float u2 = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    // Only a mix lighter than the screen: a darker one may be a shade of a
    // screen-hued cloth, on the line from the screen towards black.
    if (u2 <= 0 || LumaOf(colour[2], colour[1], colour[0]) <= LumaOf(screen[2], screen[1], screen[0])) return false;
    // The solid colour nearest the line beyond the mix, within one material's
    // spread of it (or, `densest`, the farthest so near it).
    float best = kEvenSpread * kEvenSpread, along = 0;
    const int ax = bx / kAreaBlocks, ay = by / kAreaBlocks;
    for (int ny = std::max(0, ay - kAreaReach); ny <= std::min(areaRows_ - 1, ay + kAreaReach); ++ny)
        for (int nx = std::max(0, ax - kAreaReach); nx <= std::min(areaColumns_ - 1, ax + kAreaReach); ++nx) {
            const AreaColours& area = areas_[static_cast<size_t>(ny) * areaColumns_ + nx];
            for (int j = 0; j < area.count; ++j) {
                const float v[3] = {area.colour[j][0] - screen[0], area.colour[j][1] - screen[1], area.colour[j][2] - screen[2]};
                const float dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
                if (dot <= u2 || OffHue2(area.colour[j], screen) <= patchOff2) continue;  // not beyond the mix
                const float off2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2] - dot * dot / u2;
                if (densest ? off2 < kEvenSpread * kEvenSpread && dot / u2 > along : off2 < best) best = off2, along = dot / u2;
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

void SubjectMap::Carry(std::vector<BlockColours>& colours, int reach, bool solidOnly) {
    // Carry the known colours to the blocks nearest to them (chessboard distance,
    // two sweeps), at most `reach` blocks away.
    std::vector<int>& distance = distance_;
    std::vector<char>& source = source_;
    distance.assign(colours.size(), reach + 1);
    source.assign(colours.size(), 1);
    for (size_t i = 0; i < colours.size(); ++i) {
        if (colours[i].count > 0) distance[i] = 0;
        if (!solidOnly) continue;
        bool solid = false;
        for (int k = 0; k < colours[i].count; ++k) solid = solid || !colours[i].core[k];
        source[i] = solid;
    }
    auto relax = [&](int bx, int by, int nx, int ny) {
        if (nx < 0 || ny < 0 || nx >= columns_ || ny >= rows_) return;
        const size_t i = static_cast<size_t>(by) * columns_ + bx, j = static_cast<size_t>(ny) * columns_ + nx;
        if (distance[j] == 0 && !source[j]) return;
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
        if (distance[i] > reach) colours[i].count = 0;
}

void SubjectMap::Finish(const BlockSums& sums, const ScreenPlate& plate, const ScreenMap& coarse, bool blue,
                        const ParallelFor& parallel) {
    area_ = sums.Area();
    columns_ = sums.Columns();
    rows_ = sums.Rows();
    const size_t blocks = static_cast<size_t>(columns_) * rows_;
    screen_.assign(blocks * 3, 0.0f);
    for (int by = 0; by < rows_; ++by)
        for (int bx = 0; bx < columns_; ++bx) {
            const size_t i = static_cast<size_t>(by) * columns_ + bx;
            plate.BlockColour(bx, by, &screen_[3 * i], &screen_[3 * i + 1], &screen_[3 * i + 2]);
        }
    // A patch stands off the screen's hue by more than screen pixels may.
    const float patchOff2 = coarse.MaxResidual2();
    FindColours(sums, coarse, patchOff2);
    DropMixes(plate, patchOff2);
    // The colours of the screen's hue near each block, apart: a block of a
    // pattern's edge holds its solid colours but not the pattern's others.
    core_.assign(colours_.size(), BlockColours{});
    for (size_t i = 0; i < colours_.size(); ++i)
        for (int k = 0; k < colours_[i].count; ++k)
            if (colours_[i].core[k]) {
                BlockColours& c = core_[i];
                std::copy(colours_[i].colour[k], colours_[i].colour[k] + 3, c.colour[c.count]);
                c.even[c.count] = colours_[i].even[k];
                c.core[c.count++] = true;
            }
    // A block that is screen nearly throughout (its noise, faint strands over
    // it) takes no patch's colour from afar: a patch's mixes with the screen
    // lie beside it (its colour reaches them from kCoreReach blocks, below),
    // and its line carried over the open screen keys the screen's noise
    // toward it, the more the nearer the patch lies to the screen (dense hair
    // over a part of the screen lit by another colour makes such a patch).
    // The colours without the screen's hue still reach such a block.
    open_ = colours_;
    Carry(open_, kReach, true);
    Carry(colours_, kReach);
    // Each block's candidates: its own colours first, then its neighbours'.
    static constexpr int kAround[9][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    lists_.resize(blocks);  // a list per block: the rows of blocks fill theirs apart
    candidates_.assign(blocks, nullptr);
    // Where a block and the blocks around it are screen throughout (but for a
    // pixel or two of noise) there is nothing to refine; beside a block with
    // subject, faint mixes of it may be there.
    auto nearSubject = [&](int bx, int by) {
        for (int ny = std::max(0, by - 1); ny <= std::min(rows_ - 1, by + 1); ++ny)
            for (int nx = std::max(0, bx - 1); nx <= std::min(columns_ - 1, bx + 1); ++nx)
                if (sums.Pixels(nx, ny) - sums.At(nx, ny)[kScreenCount] > kStrayPixels) return true;
        return false;
    };
    parallel(rows_, [&](int by) {
        for (int bx = 0; bx < columns_; ++bx) {
            const size_t i = static_cast<size_t>(by) * columns_ + bx;
            if (!nearSubject(bx, by)) continue;
            // A block the clip shows opaque throughout, near no colour with some
            // of the screen's hue of its own (which the colour removal keeps
            // for the pixels keyed against it), stays as the clip keys it.
            if (sums.At(bx, by)[kOpaqueCount] == sums.Pixels(bx, by)) {
                bool hued = false;
                for (const auto& [dx, dy] : kAround) {
                    const int nx = bx + dx, ny = by + dy;
                    if (nx < 0 || ny < 0 || nx >= columns_ || ny >= rows_) continue;
                    const BlockColours& around = colours_[static_cast<size_t>(ny) * columns_ + nx];
                    for (int k = 0; k < around.count; ++k) hued = hued || ScreenHued(around.colour[k], blue);
                }

                if (!hued) continue;
            }
            SubjectCandidates list;
            bool even[kMaxSubjects] = {};
            const float* screen = &screen_[3 * i];
            float hue[3] = {0, 0, 0};
            coarse.ColourAt(area_.x0 + (bx + 0.5) * BlockSums::kBlock, area_.y0 + (by + 0.5) * BlockSums::kBlock, &hue[0],
                            &hue[1], &hue[2]);
            auto offer = [&](const BlockColours& around) {
                for (int k = 0; k < around.count && list.count < kMaxSubjects; ++k) {
                    // A colour this near the screen is none to key against, unless it is a patch.
                    const bool patch = around.core[k] && OffHue2(around.colour[k], hue) > patchOff2;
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
            const bool open = sums.At(bx, by)[kScreenHuedCount] >= (1 - kMaxStrayShare) * sums.Pixels(bx, by);
            const std::vector<BlockColours>& carried = open ? open_ : colours_;
            for (const auto& [dx, dy] : kAround) {
                const int nx = bx + dx, ny = by + dy;
                if (nx >= 0 && ny >= 0 && nx < columns_ && ny < rows_) offer(carried[static_cast<size_t>(ny) * columns_ + nx]);
            }
            // Near the screen, the colours of the screen's hue a little farther
            // too: every colour of a pattern reaches its edge.
            if (!AwayFromScreen(sums, bx, by))
                for (int ny = std::max(0, by - kCoreReach); ny <= std::min(rows_ - 1, by + kCoreReach); ++ny)
                    for (int nx = std::max(0, bx - kCoreReach); nx <= std::min(columns_ - 1, bx + kCoreReach); ++nx)
                        offer(core_[static_cast<size_t>(ny) * columns_ + nx]);
            DropMixedCandidates(list, even, screen);
            if (plate.NearStrands(bx, by)) OfferLightStrands(bx, by, screen, patchOff2, blue, list);
            if (list.count == 0) continue;
            lists_[i] = list;
            candidates_[i] = &lists_[i];
        }
    });
}

const SubjectCandidates* const* SubjectMap::CandidatesForRow(int y) const {
    const int by = std::clamp((y - area_.y0) / BlockSums::kBlock, 0, std::max(0, rows_ - 1));
    return &candidates_[static_cast<size_t>(by) * columns_];
}

}  // namespace vistamat

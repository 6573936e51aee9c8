#include "screen_plate.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vistamat {
namespace {

// A level of the plate's pyramid this large (cells) has its rows shared out;
// the coarser ones are small, one thread does them.
constexpr size_t kSharedCells = 4096;

// out = a + (b - a) * t over n values, four at a time (each value as the
// scalar operations give it).
void Lerp(const float* a, const float* b, float t, int n, float* out) {
    int i = 0;
    const __m128 tt = _mm_set1_ps(t);
    for (; i + 4 <= n; i += 4) {
        const __m128 va = _mm_loadu_ps(a + i), vb = _mm_loadu_ps(b + i);
        _mm_storeu_ps(out + i, _mm_add_ps(va, _mm_mul_ps(_mm_sub_ps(vb, va), tt)));
    }
    for (; i < n; ++i) out[i] = a[i] + (b[i] - a[i]) * t;
}

// How many blocks each block of a row lies from the nearest block of the row
// marked `mark` in `marks`, up to `far` (any farther).
void StepsAlongRow(const char* marks, char mark, int columns, int far, uint8_t* along) {
    int last = far;
    for (int bx = 0; bx < columns; ++bx) {
        last = marks[bx] == mark ? 0 : std::min(far, last + 1);
        along[bx] = static_cast<uint8_t>(last);
    }
    last = far;
    for (int bx = columns - 1; bx >= 0; --bx) {
        last = marks[bx] == mark ? 0 : std::min(far, last + 1);
        along[bx] = static_cast<uint8_t>(std::min<int>(along[bx], last));
    }
}

// From the rows' steps (StepsAlongRow), how many blocks each block of row by
// lies from the nearest marked block (in rows or columns, as steps to a
// neighbour count them), up to `far`: the least over the rows k apart of
// max(k, their steps), sixteen blocks at a time.
void StepsAcrossRows(const std::vector<uint8_t>& along, int columns, int rows, int by, int far, uint8_t* steps) {
    std::copy_n(&along[static_cast<size_t>(by) * columns], columns, steps);
    for (int k = 1; k < far && (by - k >= 0 || by + k < rows); ++k) {
        const __m128i kk = _mm_set1_epi8(static_cast<char>(k));
        for (const int ny : {by - k, by + k}) {
            if (ny < 0 || ny >= rows) continue;
            const uint8_t* there = &along[static_cast<size_t>(ny) * columns];
            int bx = 0;
            for (; bx + 16 <= columns; bx += 16) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(there + bx));
                __m128i* o = reinterpret_cast<__m128i*>(steps + bx);
                _mm_storeu_si128(o, _mm_min_epu8(_mm_loadu_si128(o), _mm_max_epu8(a, kk)));
            }
            for (; bx < columns; ++bx) steps[bx] = std::min(steps[bx], std::max(static_cast<uint8_t>(k), there[bx]));
        }
    }
}

}  // namespace

int ScreenPlate::StrandsOverScreen(const BlockSums& sums, int bx, int by, float texture) {
    // Pixels of the screen's hue, and mixes with it in shares that vary (their
    // key signal varies beyond the noise): colours that vary (an evenly
    // coloured part near the screen's hue does not), or that lie between the
    // screen and a colour without its hue in or beside the block. (A light
    // cloth's shaded stitches lit by the screen's spill vary in colour and lie
    // between the screen and the cloth as well; but shading scales their key
    // signal, which is near nothing already.)
    const int32_t* s = sums.At(bx, by);
    int strands = s[kScreenHuedCount];
    const int core = s[kCoreSignalCount];
    const float coreMean = core > 0 ? static_cast<float>(s[kCoreSignal]) / core : 0.0f;
    const float coreSpread2 = core > 0 ? static_cast<float>(s[kCoreSignal2]) / core - coreMean * coreMean : 0.0f;
    if (!(coreSpread2 > texture * texture)) return strands;
    float screen[3];
    const bool known = sums.ScreenAt(bx, by, screen);
    for (int k = kCoreDark; k < kBinCount; ++k)
        if (StrandsBin(sums, known ? screen : nullptr, bx, by, k)) strands += s[kBinSums + k * kBinFields + kBinCountField];
    return strands;
}

bool ScreenPlate::StrandsBin(const BlockSums& sums, const float* screen, int bx, int by, int k) {
    float mix[3];
    if (!sums.Mean(bx, by, kBinSums + k * kBinFields, mix)) return false;
    bool strand = sums.Spread2(bx, by, kBinSums + k * kBinFields) > kEvenSpread * kEvenSpread;
    for (int ny = std::max(0, by - 1); ny <= std::min(sums.Rows() - 1, by + 1) && screen && !strand; ++ny)
        for (int nx = std::max(0, bx - 1); nx <= std::min(sums.Columns() - 1, bx + 1) && !strand; ++nx)
            for (int solid = kSolidDark; solid <= kSolidLight && !strand; ++solid) {
                float colour[3];
                strand = sums.Mean(nx, ny, kBinSums + solid * kBinFields, colour) && LiesBetweenScreenAnd(mix, colour, screen);
            }
    return strand;
}

bool ScreenPlate::AmidScreen(int bx, int by) const {
    const Level& base = levels_[0];
    if (bx > 0 && by > 0 && bx + 1 < base.w && by + 1 < base.h) {
        const char* above = &throughout_[static_cast<size_t>(by - 1) * base.w + bx - 1];
        const char* here = above + base.w;
        const char* below = here + base.w;
        return above[0] && above[1] && above[2] && here[0] && here[1] && here[2] && below[0] && below[1] && below[2];
    }
    for (int ny = std::max(0, by - 1); ny <= std::min(base.h - 1, by + 1); ++ny)
        for (int nx = std::max(0, bx - 1); nx <= std::min(base.w - 1, bx + 1); ++nx)
            if (!throughout_[static_cast<size_t>(ny) * base.w + nx]) return false;
    return true;
}

void ScreenPlate::Build(const BlockSums& sums, const ScreenMap& coarse, float signalNoise, const ParallelFor& parallel) {
    const float texture = kTextureDeviations * signalNoise + kLightSpread;
    area_ = sums.Area();
    blue_ = coarse.Blue();
    valid_ = false;
    const int columns = sums.Columns(), rows = sums.Rows();
    if (columns == 0 || rows == 0) return;
    if (levels_.empty()) levels_.resize(1);
    Level& base = levels_[0];
    base.w = columns;
    base.h = rows;
    const size_t count = static_cast<size_t>(columns) * rows;
    // (Every value of these is written below, block by block.)
    base.colour.resize(count * 3);
    base.weight.resize(count);
    toOwnMean_.resize(count * 3);
    throughout_.resize(count);
    light_.resize(count);
    reached_.resize(count);
    // A row's colours as soon as it and the rows beside it (AmidScreen) know
    // which blocks are screen throughout.
    BandChain throughoutThenColours(rows, {0, 1}, kBlockRowsPerItem);
    throughoutThenColours.Run(parallel, [&](int step, int by) {
        if (step == 0) {
            for (int bx = 0; bx < columns; ++bx)
                throughout_[static_cast<size_t>(by) * columns + bx] =
                    sums.At(bx, by)[kScreenHuedCount] + kStrayPixels >= sums.Pixels(bx, by);
            return;
        }
        for (int bx = 0; bx < columns; ++bx) {
            const size_t i = static_cast<size_t>(by) * columns + bx;
            float* colour = &base.colour[3 * i];
            float* toOwnMean = &toOwnMean_[3 * i];
            for (int c = 0; c < 3; ++c) colour[c] = toOwnMean[c] = 0.0f;
            base.weight[i] = 0.0f;
            light_[i] = -1.0f;
            reached_[i] = 0;
            const int32_t* s = sums.At(bx, by);
            const int screen = s[kScreenCount];
            const float share = static_cast<float>(screen) / sums.Pixels(bx, by);
            if (share <= kLeastShare || screen == 0) continue;
            for (int c = 0; c < 3; ++c) colour[c] = static_cast<float>(s[kScreenB + c]) / screen;
            // Amid blocks of the screen throughout (but for a pixel or two off
            // its hue by noise), a block's pixels neither below nor above those
            // beside them hold the screen's own mean: the noise alone decides
            // which are left out, as often on either side. (Beside a strand
            // the pixels by it are left out for the strand's sake, on one side
            // only: there, and as far as the plate is drawn between the
            // blocks' centres, the clean mean stays.)
            if (AmidScreen(bx, by) && 2 * s[kEvenCount] >= screen)
                for (int c = 0; c < 3; ++c)
                    toOwnMean[c] = static_cast<float>(s[kEvenB + c]) / s[kEvenCount] - colour[c];
            const float mean = static_cast<float>(s[kScreenSignal]) / screen;
            const float spread = std::sqrt(std::max(0.0f, static_cast<float>(s[kScreenSignal2]) / screen - mean * mean));
            const float even = spread <= texture ? 1.0f : (texture * texture) / (spread * spread);
            base.weight[i] = even * std::min(1.0f, (share - kLeastShare) / (kFullShare - kLeastShare));
            LightOf(sums, coarse, base, bx, by);
        }
    });
    // Only the screen the lit screen reaches, then where it is seen: the kept
    // blocks showing kSeenShare of it or more, and the blocks up to
    // kSeenReach from them.
    // And where strands over the screen are: a dense fringe hides the clean
    // screen, not its hue or its varying mixes; the blocks up to kSeenReach
    // from them, and up to twice that from screen seen.
    const bool any = KeepReachedBlocks(sums, coarse, base, parallel);
    MarkScreenSeen(sums, base, texture, parallel);
    MarkDarkCloth(sums, coarse, base, parallel);
    planes_.resize(count * (kPlatePlanes - 1));
    if (!any) {
        // No block is screen: the coarse map's colours, where it knows any.
        if (!coarse.Valid()) return;
        parallel(rows, [&](int by) {
            for (int bx = 0; bx < columns; ++bx) sums.ScreenAt(bx, by, &base.colour[3 * (static_cast<size_t>(by) * columns + bx)]);
            SamplePlanesRow(by);
        });
        valid_ = true;
        return;
    }
    // Push: each coarser level holds the mean of its known children.
    size_t depth = 1;
    while (levels_[depth - 1].w > 1 || levels_[depth - 1].h > 1) {
        if (levels_.size() <= depth) levels_.emplace_back();
        Push(levels_[depth - 1], levels_[depth], parallel);
        ++depth;
    }
    // Pull: unknown cells take the coarser level, interpolated, down to the
    // blocks; each row of blocks then laid out for SampleRow.
    // (The push may have moved the levels: base is taken again.)
    for (size_t l = depth - 1; l > 1; --l) Pull(levels_[l], levels_[l - 1], parallel);
    parallel(rows, [&](int by) {
        if (depth > 1) PullRow(levels_[1], levels_[0], by);
        SamplePlanesRow(by);
    });
    valid_ = true;
}

void ScreenPlate::MarkScreenSeen(const BlockSums& sums, const Level& base, float texture, const ParallelFor& parallel) {
    const int columns = base.w, rows = base.h;
    const size_t count = static_cast<size_t>(columns) * rows;
    // Strands reach in from the screen: a block of them counts where a chain
    // of such blocks (over a block between: in a noisy picture some blocks of
    // a dense fringe fall short of the share) joins it to a block showing
    // screen. Threads lit by the screen's spill inside a cloth look like
    // strands, but stand apart.
    enum : char { kNoStrands, kStrands, kJoined, kShowsScreen };
    // And how many blocks each block lies from one showing screen (in rows
    // or columns, as steps to a neighbour count them): strands count up to
    // kFringeDepth from it (a fringe hides the screen over a short way, a
    // cloth's threads lit by its spill run on over the whole cloth). Along
    // each row, then the nearest over the rows around.
    constexpr int kFar = kFringeDepth + 1;
    static_assert(kFar < 256, "block steps fit a byte");
    static_assert(2 * kSeenReach <= kFringeDepth, "the steps are known as far as screen seen marks strands");
    strands_.resize(count);
    along_.resize(count);
    fromScreen_.resize(count);
    seen_.resize(count);
    strandsSeen_.resize(count);
    // A row's steps across the rows as soon as the rows within kFar of it have
    // theirs along.
    BandChain alongThenAcross(rows, {0, kFar - 1}, kBlockRowsPerItem);
    alongThenAcross.Run(parallel, [&](int step, int by) {
        const size_t row = static_cast<size_t>(by) * columns;
        if (step == 1) {
            // Screen is seen up to kSeenReach from a block showing it. Strands right
            // beside the screen seen, no deeper, are no fringe hiding it: the outline
            // of a solid part passes there (its block holds the part, its edge's
            // mixes and a little screen). Its pixels are told apart by the screen's
            // hue near them, as beside the screen: up to twice kSeenReach from screen
            // seen, the strands plane holds them partly.
            StepsAcrossRows(along_, columns, rows, by, kFar, &fromScreen_[row]);
            for (size_t i = row; i < row + columns; ++i) {
                seen_[i] = fromScreen_[i] <= kSeenReach ? 1.0f : 0.0f;
                strandsSeen_[i] = fromScreen_[i] <= 2 * kSeenReach ? 1.0f - kBesideScreenSeen : 0.0f;
            }
            return;
        }
        for (int bx = 0; bx < columns; ++bx) {
            const int pixels = sums.Pixels(bx, by);
            strands_[row + bx] = base.weight[row + bx] > 0 && sums.At(bx, by)[kScreenCount] >= kSeenShare * pixels
                                     ? kShowsScreen
                                 : StrandsOverScreen(sums, bx, by, texture) > kStrayShare * pixels ? kStrands
                                                                                                   : kNoStrands;
        }
        StepsAlongRow(&strands_[row], kShowsScreen, columns, kFar, &along_[row]);
    });
    // The strands joined: those up to kSeenReach from screen seen, then from
    // those joined, as far as kFringeDepth from screen seen; each marks the
    // strands plane up to kSeenReach around.
    joined_.clear();
    for (size_t i = 0; i < count; ++i)
        if (strands_[i] == kStrands && fromScreen_[i] <= kSeenReach) {
            strands_[i] = kJoined;
            joined_.push_back(static_cast<int>(i));
        }
    for (size_t q = 0; q < joined_.size(); ++q) {
        const int i = joined_[q];
        const int bx = i % columns, by = i / columns;
        const float value = fromScreen_[i] < kHiddenDepth ? 1.0f - kBesideScreenSeen : 1.0f;
        for (int ny = std::max(0, by - kSeenReach); ny <= std::min(rows - 1, by + kSeenReach); ++ny)
            for (int nx = std::max(0, bx - kSeenReach); nx <= std::min(columns - 1, bx + kSeenReach); ++nx) {
                const size_t j = static_cast<size_t>(ny) * columns + nx;
                strandsSeen_[j] = std::max(strandsSeen_[j], value);
                if (strands_[j] != kStrands || fromScreen_[j] > kFringeDepth) continue;
                strands_[j] = kJoined;
                joined_.push_back(static_cast<int>(j));
            }
    }
}

void ScreenPlate::LightOf(const BlockSums& sums, const ScreenMap& coarse, const Level& base, int bx, int by) {
    const size_t i = static_cast<size_t>(by) * base.w + bx;
    if (base.weight[i] <= 0) return;
    float lit[3];
    if (!sums.LitScreenAt(bx, by, lit)) return;
    const float lb = lit[0], lg = lit[1], lr = lit[2];
    if (lb * lb + lg * lg + lr * lr <= 0) return;
    // Along the course a shadow takes the lit screen's colour.
    const float* m = &base.colour[3 * i];
    light_[i] = coarse.ShadowLight(m[0], m[1], m[2], lb, lg, lr);
    reached_[i] = light_[i] >= kLitLight ? 1 : 0;
}

bool ScreenPlate::KeepReachedBlocks(const BlockSums& sums, const ScreenMap& coarse, Level& base,
                                    const ParallelFor& parallel) {
    const int columns = base.w, rows = base.h;
    const size_t count = static_cast<size_t>(columns) * rows;
    // (Each screen block's light relative to the lit screen's there is taken
    // with its colour: LightOf.)
    // From the lit screen on, through neighbours whose light differs little:
    // from the lit blocks beside such a neighbour not lit itself (most lie
    // amid the lit screen, or beside the subject).
    auto leads = [&](size_t i) {
        const int bx = static_cast<int>(i % columns), by = static_cast<int>(i / columns);
        for (int ny = std::max(0, by - 1); ny <= std::min(rows - 1, by + 1); ++ny)
            for (int nx = std::max(0, bx - 1); nx <= std::min(columns - 1, bx + 1); ++nx) {
                const size_t j = static_cast<size_t>(ny) * columns + nx;
                if (!reached_[j] && light_[j] >= 0 && std::fabs(light_[j] - light_[i]) <= kLightStep) return true;
            }
        return false;
    };
    leads_.resize(count);
    parallel(rows, [&](int by) {
        for (int bx = 0; bx < columns; ++bx) {
            const size_t i = static_cast<size_t>(by) * columns + bx;
            leads_[i] = reached_[i] && leads(i);
        }
    });
    queue_.clear();
    for (size_t i = 0; i < count; ++i)
        if (leads_[i]) queue_.push_back(i);
    for (size_t q = 0; q < queue_.size(); ++q) {
        const size_t i = queue_[q];
        const int bx = static_cast<int>(i % columns), by = static_cast<int>(i / columns);
        for (int ny = std::max(0, by - 1); ny <= std::min(rows - 1, by + 1); ++ny)
            for (int nx = std::max(0, bx - 1); nx <= std::min(columns - 1, bx + 1); ++nx) {
                const size_t j = static_cast<size_t>(ny) * columns + nx;
                if (reached_[j] || light_[j] < 0 || std::fabs(light_[j] - light_[i]) > kLightStep) continue;
                reached_[j] = 1;
                queue_.push_back(j);
            }
    }
    LeaveOutClothBands(sums, coarse, columns, rows);
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        if (base.weight[i] > 0 && !reached_[i] && light_[i] < kEnclosedLight) base.weight[i] = 0;
        any = any || base.weight[i] > 0;
    }
    return any;
}

// The blocks left nearly lit (kEnclosedLight) are the screen seen through
// a gap: a group of them joined by soft steps, as the lit screen's are.
// The pixels of the screen's hue in and beside such a group that are
// darker than a pixel beside them (the dimmed) keep to its light there,
// but for the shade a soft shadow's edge or a hair gives a few of them.
// A cloth of the screen's hue whose lighter band passes for that screen
// has its darker band and the blur between them beside it: where the
// dimmed pixels fall short of the group's light by kBandShortfall of it
// on the mean of the group's screen-hued pixels, and the group shows
// screen plainly in kBandBlocks blocks or more (a lone block is as likely
// strands over a shadowed screen), the group is that band; so is a group
// of its light up to kShadowedClothReach blocks from a band (the cloth's
// other bands, where its darker band runs on out of their reach, as at a
// knot). All of them go.
void ScreenPlate::LeaveOutClothBands(const BlockSums& sums, const ScreenMap& coarse, int columns, int rows) {
    const size_t count = static_cast<size_t>(columns) * rows;
    const std::vector<char>& reached = reached_;
    std::vector<float>& light = light_;
    // (Most frames leave none nearly lit.)
    size_t first = 0;
    while (first < count && (reached[first] || light[first] < kEnclosedLight)) ++first;
    if (first == count) return;
    std::vector<int>& groupOf = groupOf_;  // the group of each block left nearly lit
    groupOf.assign(count, -1);
    struct Group {
        float light;
        bool band;
    };
    std::vector<Group> groups;
    std::vector<char>& counted = counted_;  // (cleared again after each group)
    counted.assign(count, 0);
    std::vector<size_t> members, around;
    for (size_t start = first; start < count; ++start) {
        if (reached[start] || groupOf[start] >= 0 || light[start] < kEnclosedLight) continue;
        const int id = static_cast<int>(groups.size());
        members.assign(1, start);
        around.clear();
        groupOf[start] = id;
        double screenPixels = 0, screenLight = 0;
        int shows = 0;
        for (size_t q = 0; q < members.size(); ++q) {
            const size_t i = members[q];
            const int bx = static_cast<int>(i % columns), by = static_cast<int>(i / columns);
            const int screen = sums.At(bx, by)[kScreenCount];
            shows += screen >= kSeenShare * sums.Pixels(bx, by) ? 1 : 0;
            screenPixels += screen;
            screenLight += screen * light[i];
            for (int ny = std::max(0, by - 1); ny <= std::min(rows - 1, by + 1); ++ny)
                for (int nx = std::max(0, bx - 1); nx <= std::min(columns - 1, bx + 1); ++nx) {
                    const size_t j = static_cast<size_t>(ny) * columns + nx;
                    if (!counted[j]) {
                        counted[j] = 1;
                        around.push_back(j);
                    }
                    if (reached[j] || groupOf[j] >= 0 || light[j] < kEnclosedLight ||
                        std::fabs(light[j] - light[i]) > kLightStep)
                        continue;
                    groupOf[j] = id;
                    members.push_back(j);
                }
        }
        const float groupLight = static_cast<float>(screenLight / std::max(1.0, screenPixels));
        double dimmedPixels = 0, shortfall = 0;
        for (const size_t j : around) {
            counted[j] = 0;
            const int bx = static_cast<int>(j % columns), by = static_cast<int>(j / columns);
            float dimmed[3], lb, lg, lr;
            float lit[3];
            if (!sums.Mean(bx, by, kDimmedSums, dimmed) || !sums.LitScreenAt(bx, by, lit)) continue;
            lb = lit[0], lg = lit[1], lr = lit[2];
            const int n = sums.At(bx, by)[kDimmedSums + kBinCountField];
            dimmedPixels += n;
            shortfall += n * (groupLight - coarse.ShadowLight(dimmed[0], dimmed[1], dimmed[2], lb, lg, lr));
        }
        const bool band = shows >= kBandBlocks && shortfall > kBandShortfall * groupLight * (screenPixels + dimmedPixels);
        groups.push_back(Group{groupLight, band});
    }
    if (groups.empty()) return;
    for (bool more = true; more;) {
        more = false;
        for (size_t i = 0; i < count; ++i) {
            if (groupOf[i] < 0 || groups[groupOf[i]].band) continue;
            Group& g = groups[groupOf[i]];
            const int bx = static_cast<int>(i % columns), by = static_cast<int>(i / columns);
            constexpr int reach = kShadowedClothReach;
            for (int ny = std::max(0, by - reach); ny <= std::min(rows - 1, by + reach) && !g.band; ++ny)
                for (int nx = std::max(0, bx - reach); nx <= std::min(columns - 1, bx + reach) && !g.band; ++nx) {
                    const int other = groupOf[static_cast<size_t>(ny) * columns + nx];
                    g.band = other >= 0 && groups[other].band && std::fabs(groups[other].light - g.light) <= kLightStep;
                }
            more = more || g.band;
        }
    }
    for (size_t i = 0; i < count; ++i)
        if (groupOf[i] >= 0 && groups[groupOf[i]].band) light[i] = 0;
}

void ScreenPlate::MarkDarkCloth(const BlockSums& sums, const ScreenMap& coarse, const Level& base,
                                const ParallelFor& parallel) {
    const int columns = base.w, rows = base.h;
    const size_t count = static_cast<size_t>(columns) * rows;
    // Dark cloth of the screen's hue: blocks not kept as screen where many
    // pixels have the screen's hue, some of them evenly (a cloth, not
    // strands), and they are far darker than the lit screen; the blocks up to
    // kClothReach from them, and the cloth's colour a block further.
    clothFound_.resize(count);
    foundColour_.resize(count * 3);
    parallel(rows, [&](int by) {
        for (int bx = 0; bx < columns; ++bx) {
            const size_t i = static_cast<size_t>(by) * columns + bx;
            clothFound_[i] = 0;
            if (base.weight[i] > 0) continue;
            const int32_t* s = sums.At(bx, by);
            const int32_t* dimmed = s + kDimmedSums;
            // After the camera's toe a dark cloth of the screen's hue stands
            // off the screen's ray by more than the noise: the first pass bins
            // it as dark subject of some screen hue. An even such colour that
            // is no mix of the screen with a colour around is the cloth too.
            const int32_t* core = s + kBinSums + kCoreDark * kBinFields;
            float screen[3];
            const bool known = sums.ScreenAt(bx, by, screen);
            const bool evenCore = core[kBinCountField] > 0 &&
                                  sums.Spread2(bx, by, kBinSums + kCoreDark * kBinFields) <= kEvenSpread * kEvenSpread &&
                                  !StrandsBin(sums, known ? screen : nullptr, bx, by, kCoreDark);
            const int coreCount = evenCore ? core[kBinCountField] : 0;
            const int hued = s[kScreenCount] + dimmed[kBinCountField] + coreCount;
            const int pixels = sums.Pixels(bx, by);
            // Beside strands over the screen a dense dark fringe lit by its
            // spill is as even: there only clean screen-hued pixels show a cloth.
            const int even = s[kScreenCount] + (strandsSeen_[i] >= 1.0f ? 0 : coreCount);
            if (hued == 0 || hued < kStrayShare * pixels || even < kLeastShare * pixels) continue;
            float lit[3];
            if (!sums.LitScreenAt(bx, by, lit)) continue;
            // Measured along the course a shadow takes from the camera's
            // offset below black (the lit screen's ray when there is none).
            const float o = coarse.ShadowOffset();
            const float lb = lit[0] + o, lg = lit[1] + o, lr = lit[2] + o;
            const float l2 = lb * lb + lg * lg + lr * lr;
            if (l2 <= 0) continue;
            const float mb = static_cast<float>(s[kScreenB] + dimmed[kBinB] + (evenCore ? core[kBinB] : 0)) / hued;
            const float mg = static_cast<float>(s[kScreenG] + dimmed[kBinG] + (evenCore ? core[kBinG] : 0)) / hued;
            const float mr = static_cast<float>(s[kScreenR] + dimmed[kBinR] + (evenCore ? core[kBinR] : 0)) / hued;
            const float along = ((mb + o) * lb + (mg + o) * lg + (mr + o) * lr) / l2;
            if (along >= kEnclosedLight) continue;
            // A shadow stands off that course away from grey (more saturated),
            // as a dark cloth in a shadow may: such a block is left to the plate.
            const float grey = (lb + lg + lr) / l2;
            const float gb = 1 - grey * lb, gg = 1 - grey * lg, gr = 1 - grey * lr;
            const float gn = std::max(std::sqrt(gb * gb + gg * gg + gr * gr), 1.0e-6f);
            const float towardGrey =
                ((mb + o - along * lb) * gb + (mg + o - along * lg) * gg + (mr + o - along * lr) * gr) / gn;
            if (towardGrey < -ScreenMap::kNoiseReach * coarse.Noise() / std::sqrt(static_cast<float>(hued))) continue;
            clothFound_[i] = 1;
            foundColour_[3 * i] = mb, foundColour_[3 * i + 1] = mg, foundColour_[3 * i + 2] = mr;
        }
    });
    // (Most frames show none: then the cloth's planes are 0 throughout, and
    // neither LeaveOutDarkCloth nor SamplePlanesRow reads them. A cloth found
    // marks its own block.)
    anyCloth_ = std::find(clothFound_.begin(), clothFound_.begin() + count, 1) != clothFound_.begin() + count;
    if (!anyCloth_) return;
    // The blocks beside the screen in a shadow (kShadowedLight), where the
    // cloth's bands are followed farther (kShadowedClothReach).
    inShadow_.resize(count);
    parallel(rows, [&](int by) {
        for (int bx = 0; bx < columns; ++bx) {
            const size_t i = static_cast<size_t>(by) * columns + bx;
            float lit[3];
            inShadow_[i] = base.weight[i] > 0 && sums.LitScreenAt(bx, by, lit) &&
                           coarse.ShadowLight(base.colour[3 * i], base.colour[3 * i + 1], base.colour[3 * i + 2], lit[0],
                                              lit[1], lit[2]) < kShadowedLight;
        }
    });
    shadowed_.resize(count);
    parallel(rows, [&](int by) {
        for (int bx = 0; bx < columns; ++bx) {
            char beside = 0;
            for (int ny = std::max(0, by - 1); ny <= std::min(rows - 1, by + 1); ++ny)
                for (int nx = std::max(0, bx - 1); nx <= std::min(columns - 1, bx + 1); ++nx)
                    beside |= inShadow_[static_cast<size_t>(ny) * columns + nx];
            shadowed_[static_cast<size_t>(by) * columns + bx] = beside;
        }
    });
    // The cloths found mark the blocks up to kClothReach from them (up to
    // kShadowedClothReach beside the shadowed screen), and give their colour
    // one block farther: in the order of the blocks (their colours add up in
    // it), into bands of block rows of their own.
    foundList_.clear();
    for (size_t i = 0; i < count; ++i)
        if (clothFound_[i]) foundList_.push_back(static_cast<int>(i));
    darkCloth_.resize(count);
    clothColour_.resize(count * 3);
    clothSums_.resize(count * 4);
    constexpr int kBandRows = 8, kReach = kShadowedClothReach + 1;
    parallel((rows + kBandRows - 1) / kBandRows, [&](int band) {
        const int y0 = band * kBandRows, y1 = std::min(rows, y0 + kBandRows);
        const size_t begin = static_cast<size_t>(y0) * columns, end = static_cast<size_t>(y1) * columns;
        std::fill(&darkCloth_[begin], &darkCloth_[0] + end, 0.0f);
        std::fill(&clothSums_[4 * begin], &clothSums_[0] + 4 * end, 0.0f);
        const int from = std::max(0, y0 - kReach) * columns;
        for (auto f = std::lower_bound(foundList_.begin(), foundList_.end(), from);
             f != foundList_.end() && *f / columns <= y1 - 1 + kReach; ++f) {
            const int fx = *f % columns, fy = *f / columns;
            const float* colour = &foundColour_[3 * static_cast<size_t>(*f)];
            for (int ny = std::max(y0, fy - kReach); ny <= std::min(y1 - 1, fy + kReach); ++ny)
                for (int nx = std::max(0, fx - kReach); nx <= std::min(columns - 1, fx + kReach); ++nx) {
                    const size_t j = static_cast<size_t>(ny) * columns + nx;
                    const int far = std::max(std::abs(nx - fx), std::abs(ny - fy));
                    // The bands run on straight from the cloth: a block on the
                    // way to one beside the shadowed screen is followed as far
                    // (else the plane dips between the two, just inside the
                    // outline).
                    const int ox = nx + (nx > fx) - (nx < fx), oy = ny + (ny > fy) - (ny < fy);
                    const bool onTheWay = ox >= 0 && ox < columns && oy >= 0 && oy < rows &&
                                          shadowed_[static_cast<size_t>(oy) * columns + ox];
                    const int reachHere = shadowed_[j] || onTheWay ? kShadowedClothReach : kClothReach;
                    if (far > reachHere + 1) continue;
                    if (far <= reachHere) darkCloth_[j] = 1;
                    float* sum = &clothSums_[4 * j];
                    sum[0] += colour[0], sum[1] += colour[1], sum[2] += colour[2], sum[3] += 1;
                }
        }
        for (size_t j = begin; j < end; ++j)
            for (int c = 0; c < 3; ++c)
                clothColour_[3 * j + c] = clothSums_[4 * j + 3] > 0 ? clothSums_[4 * j + c] / clothSums_[4 * j + 3] : 0.0f;
    });
    // The blocks the plane reaches between the centres: it or a block beside it marked.
    clothBeside_.resize(count);
    parallel(rows, [&](int by) {
        for (int bx = 0; bx < columns; ++bx) {
            char beside = 0;
            for (int ny = std::max(0, by - 1); ny <= std::min(rows - 1, by + 1); ++ny)
                for (int nx = std::max(0, bx - 1); nx <= std::min(columns - 1, bx + 1); ++nx)
                    beside |= darkCloth_[static_cast<size_t>(ny) * columns + nx] > 0 ? 1 : 0;
            clothBeside_[static_cast<size_t>(by) * columns + bx] = beside;
        }
    });
}

void ScreenPlate::Push(const Level& fine, Level& next, const ParallelFor& parallel) {
    next.w = (fine.w + 1) / 2;
    next.h = (fine.h + 1) / 2;
    next.colour.resize(static_cast<size_t>(next.w) * next.h * 3);
    next.weight.resize(static_cast<size_t>(next.w) * next.h);
    auto row = [&](int y) {
        for (int x = 0; x < next.w; ++x) {
            float sum[3] = {0, 0, 0}, weight = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int fx = 2 * x + dx, fy = 2 * y + dy;
                    if (fx >= fine.w || fy >= fine.h) continue;
                    const size_t j = static_cast<size_t>(fy) * fine.w + fx;
                    const float wj = fine.weight[j];
                    for (int c = 0; c < 3; ++c) sum[c] += wj * fine.colour[3 * j + c];
                    weight += wj;
                }
            const size_t i = static_cast<size_t>(y) * next.w + x;
            for (int c = 0; c < 3; ++c) next.colour[3 * i + c] = weight > 0 ? sum[c] / weight : 0.0f;
            next.weight[i] = std::min(1.0f, weight);
        }
    };
    if (fine.weight.size() >= kSharedCells)
        parallel(next.h, row);
    else
        for (int y = 0; y < next.h; ++y) row(y);
}

void ScreenPlate::PullRow(const Level& coarse, Level& fine, int y) {
    const float fy = std::clamp((y + 0.5f) / 2 - 0.5f, 0.0f, coarse.h - 1.0f);
    const int y0 = static_cast<int>(fy), y1 = std::min(coarse.h - 1, y0 + 1);
    const float ty = fy - y0;
    for (int x = 0; x < fine.w; ++x) {
        const size_t i = static_cast<size_t>(y) * fine.w + x;
        const float known = fine.weight[i];
        if (known >= 1) continue;
        const float fx = std::clamp((x + 0.5f) / 2 - 0.5f, 0.0f, coarse.w - 1.0f);
        const int x0 = static_cast<int>(fx), x1 = std::min(coarse.w - 1, x0 + 1);
        const float tx = fx - x0;
        for (int c = 0; c < 3; ++c) {
            auto at = [&](int cx, int cy) { return coarse.colour[3 * (static_cast<size_t>(cy) * coarse.w + cx) + c]; };
            const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
            const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
            const float filled = top + (bottom - top) * ty;
            fine.colour[3 * i + c] = known * fine.colour[3 * i + c] + (1 - known) * filled;
        }
        fine.weight[i] = 1;
    }
}

void ScreenPlate::Pull(const Level& coarse, Level& fine, const ParallelFor& parallel) {
    if (fine.weight.size() >= kSharedCells)
        parallel(fine.h, [&](int y) { PullRow(coarse, fine, y); });
    else
        for (int y = 0; y < fine.h; ++y) PullRow(coarse, fine, y);
}

void ScreenPlate::SamplePlanesRow(int by) {
    const Level& base = levels_[0];
    const int w = base.w;
    const size_t count = static_cast<size_t>(w) * base.h;
    for (size_t i = static_cast<size_t>(by) * w; i < static_cast<size_t>(by + 1) * w; ++i) {
        for (int c = 0; c < 3; ++c) planes_[c * count + i] = base.colour[3 * i + c] + toOwnMean_[3 * i + c];
        planes_[3 * count + i] = seen_[i];
        planes_[4 * count + i] = strandsSeen_[i];
        // (Without a screen-hued cloth SampleRow reads none of its planes.)
        if (!anyCloth_) continue;
        planes_[5 * count + i] = darkCloth_[i];
        for (int c = 0; c < 3; ++c) planes_[(6 + c) * count + i] = clothColour_[3 * i + c];
    }
}

void ScreenPlate::LeaveOutDarkCloth(int y, const uint32_t* row, uint8_t* hued, float offset) const {
    if (!valid_ || !anyCloth_) return;
    const Level& base = levels_[0];
    constexpr int kBlock = BlockSums::kBlock;
    const int by = std::clamp((y - area_.y0) / kBlock, 0, base.h - 1);
    // The planes at a pixel, interpolated between the blocks' centres: along
    // the block rows above and below it, then between them.
    const float fy = std::clamp((y - area_.y0 + 0.5f) / kBlock - 0.5f, 0.0f, base.h - 1.0f);
    const int y0 = static_cast<int>(fy), y1 = std::min(base.h - 1, y0 + 1);
    const float ty = fy - y0;
    for (int bx = 0; bx < base.w; ++bx) {
        // Most of the screen lies far from any cloth.
        if (!clothBeside_[static_cast<size_t>(by) * base.w + bx]) continue;
        for (int i = bx * kBlock; i < std::min(area_.Width(), (bx + 1) * kBlock); ++i) {
            if (!hued[i]) continue;
            const float fx = std::clamp((i + 0.5f) / kBlock - 0.5f, 0.0f, base.w - 1.0f);
            const int x0 = static_cast<int>(fx), x1 = std::min(base.w - 1, x0 + 1);
            const float tx = fx - x0;
            auto at = [&](const std::vector<float>& plane, int planes, int index) {
                auto value = [&](int cx, int cy) { return plane[(static_cast<size_t>(cy) * base.w + cx) * planes + index]; };
                const float top = value(x0, y0) + (value(x1, y0) - value(x0, y0)) * tx;
                const float bottom = value(x0, y1) + (value(x1, y1) - value(x0, y1)) * tx;
                return top + (bottom - top) * ty;
            };
            if (at(darkCloth_, 1, 0) < kNearDarkCloth) continue;
            const float sb = at(base.colour, 3, 0) + offset, sg = at(base.colour, 3, 1) + offset,
                        sr = at(base.colour, 3, 2) + offset;
            const float s2 = sb * sb + sg * sg + sr * sr;
            if (s2 <= 0) continue;
            const float cb = at(clothColour_, 3, 0) + offset, cg = at(clothColour_, 3, 1) + offset,
                        cr = at(clothColour_, 3, 2) + offset;
            const uint32_t p = row[i];
            const float pb = static_cast<float>(p & 0xFF) + offset, pg = static_cast<float>((p >> 8) & 0xFF) + offset,
                        pr = static_cast<float>((p >> 16) & 0xFF) + offset;
            // Its light nearer the cloth's than the screen's (1), along the screen's ray.
            const float cloth = (cb * sb + cg * sg + cr * sr) / s2;
            if (cloth < 1 && (pb * sb + pg * sg + pr * sr) / s2 < 0.5f * (cloth + 1)) hued[i] = 0;
        }
    }
}

bool ScreenPlate::BlockColour(int bx, int by, float* b, float* g, float* r) const {
    if (!valid_) return false;
    const Level& base = levels_[0];
    const size_t i = static_cast<size_t>(std::clamp(by, 0, base.h - 1)) * base.w + std::clamp(bx, 0, base.w - 1);
    *b = base.colour[3 * i];
    *g = base.colour[3 * i + 1];
    *r = base.colour[3 * i + 2];
    return true;
}

bool ScreenPlate::NearStrands(int bx, int by) const {
    if (!valid_) return false;
    const size_t i = static_cast<size_t>(by) * levels_[0].w + bx;
    return i < strandsSeen_.size() && strandsSeen_[i] > 0;
}

bool ScreenPlate::NearScreenSeen(int bx, int by) const {
    if (!valid_) return false;
    const size_t i = static_cast<size_t>(by) * levels_[0].w + bx;
    return i < seen_.size() && seen_[i] > 0;
}

void ScreenPlate::SampleRow(int y, float* out, std::vector<float>& columns, const KernelSet& kernels) const {
    const int n = area_.Width();
    if (!valid_) {
        std::fill_n(out, kPlatePlanes * n, 0.0f);
        return;
    }
    const Level& base = levels_[0];
    const int w = base.w;
    const size_t count = static_cast<size_t>(w) * base.h;
    constexpr int kBlock = BlockSums::kBlock;
    // The block rows interpolated to this row (b, g, r, where screen is seen and
    // where strands over it are, a plane each), then along the row between the
    // blocks' centres.
    const float fy = std::clamp((y - area_.y0 + 0.5f) / kBlock - 0.5f, 0.0f, base.h - 1.0f);
    const int y0 = static_cast<int>(fy), y1 = std::min(base.h - 1, y0 + 1);
    const float ty = fy - y0;
    columns.resize(static_cast<size_t>(w) * (kPlatePlanes - 1));
    // (Without a screen-hued cloth its planes are nothing throughout, and
    // SamplePlanesRow left them out.)
    constexpr int kFirstClothPlane = 5;
    const int planes = anyCloth_ ? kPlatePlanes - 1 : kFirstClothPlane;
    if (!anyCloth_) std::fill(columns.begin() + static_cast<size_t>(kFirstClothPlane) * w, columns.end(), 0.0f);
    for (int plane = 0; plane < planes; ++plane) {
        const float* blocks = &planes_[plane * count];
        Lerp(blocks + static_cast<size_t>(y0) * w, blocks + static_cast<size_t>(y1) * w, ty, w, &columns[plane * w]);
    }
    kernels.plateRow[blue_ ? 1 : 0](columns.data(), w, n, ScreenMap::kMinLevel, out);
}

}  // namespace vistamat

#include "screen_plate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vistamat {

int ScreenPlate::StrandsOverScreen(const BlockSums& sums, const ScreenMap& coarse, int bx, int by, float texture) {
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
    const bool sharesVary = coreSpread2 > texture * texture;
    float screen[3];
    const Rect& area = sums.Area();
    const bool known = coarse.ColourAt(area.x0 + (bx + 0.5) * BlockSums::kBlock, area.y0 + (by + 0.5) * BlockSums::kBlock,
                                       &screen[0], &screen[1], &screen[2]);
    for (int k = kCoreDark; k < kBinCount; ++k)
        if (sharesVary && StrandsBin(sums, known ? screen : nullptr, bx, by, k))
            strands += s[kBinSums + k * kBinFields + kBinCountField];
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

bool ScreenPlate::AmidScreen(const BlockSums& sums, int bx, int by) {
    for (int ny = by - 1; ny <= by + 1; ++ny)
        for (int nx = bx - 1; nx <= bx + 1; ++nx) {
            if (nx < 0 || ny < 0 || nx >= sums.Columns() || ny >= sums.Rows()) continue;
            if (sums.At(nx, ny)[kScreenHuedCount] + kStrayPixels < sums.Pixels(nx, ny)) return false;
        }
    return true;
}

void ScreenPlate::Build(const BlockSums& sums, const ScreenMap& coarse, float signalNoise) {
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
    base.colour.assign(static_cast<size_t>(columns) * rows * 3, 0.0f);
    base.weight.assign(static_cast<size_t>(columns) * rows, 0.0f);
    toOwnMean_.assign(base.colour.size(), 0.0f);
    bool any = false;
    for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < columns; ++bx) {
            const int32_t* s = sums.At(bx, by);
            const int screen = s[kScreenCount];
            const float share = static_cast<float>(screen) / sums.Pixels(bx, by);
            if (share <= kLeastShare || screen == 0) continue;
            const size_t i = static_cast<size_t>(by) * columns + bx;
            for (int c = 0; c < 3; ++c) base.colour[3 * i + c] = static_cast<float>(s[kScreenB + c]) / screen;
            // Amid blocks of the screen throughout (but for a pixel or two off
            // its hue by noise), a block's pixels neither below nor above those
            // beside them hold the screen's own mean: the noise alone decides
            // which are left out, as often on either side. (Beside a strand
            // the pixels by it are left out for the strand's sake, on one side
            // only: there, and as far as the plate is drawn between the
            // blocks' centres, the clean mean stays.)
            if (AmidScreen(sums, bx, by) && 2 * s[kEvenCount] >= screen)
                for (int c = 0; c < 3; ++c)
                    toOwnMean_[3 * i + c] = static_cast<float>(s[kEvenB + c]) / s[kEvenCount] - base.colour[3 * i + c];
            const float mean = static_cast<float>(s[kScreenSignal]) / screen;
            const float spread = std::sqrt(std::max(0.0f, static_cast<float>(s[kScreenSignal2]) / screen - mean * mean));
            const float even = spread <= texture ? 1.0f : (texture * texture) / (spread * spread);
            base.weight[i] = even * std::min(1.0f, (share - kLeastShare) / (kFullShare - kLeastShare));
            any = true;
        }
    // Only the screen the lit screen reaches, then where it is seen: the kept
    // blocks showing kSeenShare of it or more, and the blocks up to
    // kSeenReach from them.
    // And where strands over the screen are: a dense fringe hides the clean
    // screen, not its hue or its varying mixes; the blocks up to kSeenReach
    // from them, and up to twice that from screen seen.
    any = KeepReachedBlocks(sums, coarse, base);
    seen_.assign(static_cast<size_t>(columns) * rows, 0.0f);
    strandsSeen_.assign(seen_.size(), 0.0f);
    auto mark = [&](std::vector<float>& plane, int bx, int by, int reach, float value) {
        for (int ny = std::max(0, by - reach); ny <= std::min(rows - 1, by + reach); ++ny)
            for (int nx = std::max(0, bx - reach); nx <= std::min(columns - 1, bx + reach); ++nx) {
                float& mark = plane[static_cast<size_t>(ny) * columns + nx];
                mark = std::max(mark, value);
            }
    };
    // Strands reach in from the screen: a block of them counts where a chain
    // of such blocks (over a block between: in a noisy picture some blocks of
    // a dense fringe fall short of the share) joins it to a block showing
    // screen. Threads lit by the screen's spill inside a cloth look like
    // strands, but stand apart.
    enum : char { kNoStrands, kStrands, kJoined, kShowsScreen };
    std::vector<int> reached;
    std::vector<char> strands(seen_.size(), kNoStrands);
    for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < columns; ++bx) {
            const size_t i = static_cast<size_t>(by) * columns + bx;
            if (base.weight[i] > 0 && sums.At(bx, by)[kScreenCount] >= kSeenShare * sums.Pixels(bx, by)) {
                mark(seen_, bx, by, kSeenReach, 1.0f);
                strands[i] = kShowsScreen;
                reached.push_back(static_cast<int>(i));
            } else if (StrandsOverScreen(sums, coarse, bx, by, texture) > kStrayShare * sums.Pixels(bx, by)) {
                strands[i] = kStrands;
            }
        }
    // How many blocks each block lies from one showing screen: strands count
    // up to kFringeDepth from it (a fringe hides the screen over a short way,
    // a cloth's threads lit by its spill run on over the whole cloth).
    std::vector<int> fromScreen(seen_.size(), rows + columns);
    {
        std::vector<int> queue(reached);
        for (const int i : queue) fromScreen[i] = 0;
        for (size_t q = 0; q < queue.size(); ++q) {
            const int i = queue[q], bx = i % columns, by = i / columns;
            for (int ny = std::max(0, by - 1); ny <= std::min(rows - 1, by + 1); ++ny)
                for (int nx = std::max(0, bx - 1); nx <= std::min(columns - 1, bx + 1); ++nx) {
                    const int j = ny * columns + nx;
                    if (fromScreen[j] <= fromScreen[i] + 1) continue;
                    fromScreen[j] = fromScreen[i] + 1;
                    if (fromScreen[j] < kFringeDepth) queue.push_back(j);
                }
        }
    }
    while (!reached.empty()) {
        const int i = reached.back();
        reached.pop_back();
        const int bx = i % columns, by = i / columns;
        // Strands right beside the screen seen, no deeper, are no fringe
        // hiding it: the outline of a solid part passes there (its block holds
        // the part, its edge's mixes and a little screen). Its pixels are
        // told apart by the screen's hue near them, as beside the screen.
        if (strands[i] == kShowsScreen)
            mark(strandsSeen_, bx, by, 2 * kSeenReach, 1.0f - kBesideScreenSeen);
        else
            mark(strandsSeen_, bx, by, kSeenReach, fromScreen[i] < kHiddenDepth ? 1.0f - kBesideScreenSeen : 1.0f);
        for (int ny = std::max(0, by - kSeenReach); ny <= std::min(rows - 1, by + kSeenReach); ++ny)
            for (int nx = std::max(0, bx - kSeenReach); nx <= std::min(columns - 1, bx + kSeenReach); ++nx) {
                const size_t j = static_cast<size_t>(ny) * columns + nx;
                if (strands[j] != kStrands || fromScreen[j] > kFringeDepth) continue;
                strands[j] = kJoined;
                reached.push_back(static_cast<int>(j));
            }
    }
    MarkDarkCloth(sums, coarse, base);
    if (!any) {
        // No block is screen: the coarse map's colours, where it knows any.
        if (!coarse.Valid()) return;
        for (int by = 0; by < rows; ++by)
            for (int bx = 0; bx < columns; ++bx) {
                const size_t i = static_cast<size_t>(by) * columns + bx;
                coarse.ColourAt(area_.x0 + (bx + 0.5) * BlockSums::kBlock, area_.y0 + (by + 0.5) * BlockSums::kBlock,
                                &base.colour[3 * i], &base.colour[3 * i + 1], &base.colour[3 * i + 2]);
            }
        valid_ = true;
        return;
    }
    // Push: each coarser level holds the mean of its known children.
    size_t depth = 1;
    while (levels_[depth - 1].w > 1 || levels_[depth - 1].h > 1) {
        if (levels_.size() <= depth) levels_.emplace_back();
        const Level& fine = levels_[depth - 1];
        Level& next = levels_[depth];
        next.w = (fine.w + 1) / 2;
        next.h = (fine.h + 1) / 2;
        next.colour.assign(static_cast<size_t>(next.w) * next.h * 3, 0.0f);
        next.weight.assign(static_cast<size_t>(next.w) * next.h, 0.0f);
        for (int y = 0; y < next.h; ++y)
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
                if (weight > 0)
                    for (int c = 0; c < 3; ++c) next.colour[3 * i + c] = sum[c] / weight;
                next.weight[i] = std::min(1.0f, weight);
            }
        ++depth;
    }
    // Pull: unknown cells take the coarser level, interpolated, down to the blocks.
    for (size_t l = depth - 1; l > 0; --l) Pull(levels_[l], levels_[l - 1]);
    valid_ = true;
}

bool ScreenPlate::KeepReachedBlocks(const BlockSums& sums, const ScreenMap& coarse, Level& base) {
    const int columns = base.w, rows = base.h;
    const size_t count = static_cast<size_t>(columns) * rows;
    // Each screen block's light relative to the lit screen's there.
    std::vector<float> light(count, -1.0f);
    std::vector<char> reached(count, 0);
    std::vector<size_t> queue;
    for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < columns; ++bx) {
            const size_t i = static_cast<size_t>(by) * columns + bx;
            if (base.weight[i] <= 0) continue;
            float lb, lg, lr;
            if (!coarse.LitColourAt(area_.x0 + (bx + 0.5) * BlockSums::kBlock, area_.y0 + (by + 0.5) * BlockSums::kBlock,
                                    &lb, &lg, &lr))
                continue;
            if (lb * lb + lg * lg + lr * lr <= 0) continue;
            // Along the course a shadow takes the lit screen's colour.
            const float* m = &base.colour[3 * i];
            light[i] = coarse.ShadowLight(m[0], m[1], m[2], lb, lg, lr);
            if (light[i] >= kLitLight) {
                reached[i] = 1;
                queue.push_back(i);
            }
        }
    // From the lit screen on, through neighbours whose light differs little.
    for (size_t q = 0; q < queue.size(); ++q) {
        const size_t i = queue[q];
        const int bx = static_cast<int>(i % columns), by = static_cast<int>(i / columns);
        for (int ny = std::max(0, by - 1); ny <= std::min(rows - 1, by + 1); ++ny)
            for (int nx = std::max(0, bx - 1); nx <= std::min(columns - 1, bx + 1); ++nx) {
                const size_t j = static_cast<size_t>(ny) * columns + nx;
                if (reached[j] || light[j] < 0 || std::fabs(light[j] - light[i]) > kLightStep) continue;
                reached[j] = 1;
                queue.push_back(j);
            }
    }
    LeaveOutClothBands(sums, coarse, columns, rows, reached, light);
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        if (base.weight[i] > 0 && !reached[i] && light[i] < kEnclosedLight) base.weight[i] = 0;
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
void ScreenPlate::LeaveOutClothBands(const BlockSums& sums, const ScreenMap& coarse, int columns, int rows,
                                     const std::vector<char>& reached, std::vector<float>& light) const {
    const size_t count = static_cast<size_t>(columns) * rows;
    std::vector<int> groupOf(count, -1);  // the group of each block left nearly lit
    struct Group {
        float light;
        bool band;
    };
    std::vector<Group> groups;
    std::vector<char> counted(count, 0);
    std::vector<size_t> members, around;
    for (size_t start = 0; start < count; ++start) {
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
            if (!sums.Mean(bx, by, kDimmedSums, dimmed) ||
                !coarse.LitColourAt(area_.x0 + (bx + 0.5) * BlockSums::kBlock, area_.y0 + (by + 0.5) * BlockSums::kBlock, &lb,
                                    &lg, &lr))
                continue;
            const int n = sums.At(bx, by)[kDimmedSums + kBinCountField];
            dimmedPixels += n;
            shortfall += n * (groupLight - coarse.ShadowLight(dimmed[0], dimmed[1], dimmed[2], lb, lg, lr));
        }
        const bool band = shows >= kBandBlocks && shortfall > kBandShortfall * groupLight * (screenPixels + dimmedPixels);
        groups.push_back(Group{groupLight, band});
    }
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

void ScreenPlate::MarkDarkCloth(const BlockSums& sums, const ScreenMap& coarse, const Level& base) {
    const int columns = base.w, rows = base.h;
    const size_t count = static_cast<size_t>(columns) * rows;
    // Dark cloth of the screen's hue: blocks not kept as screen where many
    // pixels have the screen's hue, some of them evenly (a cloth, not
    // strands), and they are far darker than the lit screen; the blocks up to
    // kClothReach from them, and the cloth's colour a block further.
    darkCloth_.assign(count, 0.0f);
    std::vector<float> clothSums(count * 4, 0.0f);  // b, g, r and count of the cloths near each block
    struct Found {
        int bx, by;
        float b, g, r;
    };
    std::vector<Found> found;
    for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < columns; ++bx) {
            const size_t i = static_cast<size_t>(by) * columns + bx;
            if (base.weight[i] > 0) continue;
            const int32_t* s = sums.At(bx, by);
            const int32_t* dimmed = s + kDimmedSums;
            const double cx = area_.x0 + (bx + 0.5) * BlockSums::kBlock, cy = area_.y0 + (by + 0.5) * BlockSums::kBlock;
            // After the camera's toe a dark cloth of the screen's hue stands
            // off the screen's ray by more than the noise: the first pass bins
            // it as dark subject of some screen hue. An even such colour that
            // is no mix of the screen with a colour around is the cloth too.
            const int32_t* core = s + kBinSums + kCoreDark * kBinFields;
            float screen[3];
            const bool known = coarse.ColourAt(cx, cy, &screen[0], &screen[1], &screen[2]);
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
            float lb, lg, lr;
            if (!coarse.LitColourAt(cx, cy, &lb, &lg, &lr)) continue;
            // Measured along the course a shadow takes from the camera's
            // offset below black (the lit screen's ray when there is none).
            const float o = coarse.ShadowOffset();
            lb += o, lg += o, lr += o;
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
            found.push_back(Found{bx, by, mb, mg, mr});
        }
    // The blocks beside the screen in a shadow (kShadowedLight), where the
    // cloth's bands are followed farther (kShadowedClothReach).
    std::vector<char> shadowed(count, 0);
    for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < columns; ++bx) {
            const size_t i = static_cast<size_t>(by) * columns + bx;
            float lb, lg, lr;
            if (base.weight[i] <= 0 || !coarse.LitColourAt(area_.x0 + (bx + 0.5) * BlockSums::kBlock,
                                                           area_.y0 + (by + 0.5) * BlockSums::kBlock, &lb, &lg, &lr))
                continue;
            const float* m = &base.colour[3 * i];
            if (coarse.ShadowLight(m[0], m[1], m[2], lb, lg, lr) >= kShadowedLight) continue;
            for (int ny = std::max(0, by - 1); ny <= std::min(rows - 1, by + 1); ++ny)
                for (int nx = std::max(0, bx - 1); nx <= std::min(columns - 1, bx + 1); ++nx)
                    shadowed[static_cast<size_t>(ny) * columns + nx] = 1;
        }
    for (const Found& f : found) {
        constexpr int reach = kShadowedClothReach;
        for (int ny = std::max(0, f.by - reach - 1); ny <= std::min(rows - 1, f.by + reach + 1); ++ny)
            for (int nx = std::max(0, f.bx - reach - 1); nx <= std::min(columns - 1, f.bx + reach + 1); ++nx) {
                const size_t j = static_cast<size_t>(ny) * columns + nx;
                const int far = std::max(std::abs(nx - f.bx), std::abs(ny - f.by));
                // The bands run on straight from the cloth: a block on the way
                // to one beside the shadowed screen is followed as far (else the
                // plane dips between the two, just inside the outline).
                const int ox = nx + (nx > f.bx) - (nx < f.bx), oy = ny + (ny > f.by) - (ny < f.by);
                const bool onTheWay = ox >= 0 && ox < columns && oy >= 0 && oy < rows &&
                                      shadowed[static_cast<size_t>(oy) * columns + ox];
                const int reachHere = shadowed[j] || onTheWay ? kShadowedClothReach : kClothReach;
                if (far > reachHere + 1) continue;
                if (far <= reachHere) darkCloth_[j] = 1;
                float* sum = &clothSums[4 * j];
                sum[0] += f.b, sum[1] += f.g, sum[2] += f.r, sum[3] += 1;
            }
    }
    clothColour_.assign(count * 3, 0.0f);
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < 3 && clothSums[4 * i + 3] > 0; ++c) clothColour_[3 * i + c] = clothSums[4 * i + c] / clothSums[4 * i + 3];
    // The blocks the plane reaches between the centres: it or a block beside it marked.
    clothBeside_.assign(count, 0);
    anyCloth_ = false;
    for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < columns; ++bx) {
            if (darkCloth_[static_cast<size_t>(by) * columns + bx] <= 0) continue;
            anyCloth_ = true;
            for (int ny = std::max(0, by - 1); ny <= std::min(rows - 1, by + 1); ++ny)
                for (int nx = std::max(0, bx - 1); nx <= std::min(columns - 1, bx + 1); ++nx)
                    clothBeside_[static_cast<size_t>(ny) * columns + nx] = 1;
        }
}

void ScreenPlate::Pull(const Level& coarse, Level& fine) const {
    for (int y = 0; y < fine.h; ++y) {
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
}

float ScreenPlate::AtPixel(const std::vector<float>& plane, int planes, int index, int x, int y) const {
    const Level& base = levels_[0];
    constexpr int kBlock = BlockSums::kBlock;
    const float fx = std::clamp((x - area_.x0 + 0.5f) / kBlock - 0.5f, 0.0f, base.w - 1.0f);
    const float fy = std::clamp((y - area_.y0 + 0.5f) / kBlock - 0.5f, 0.0f, base.h - 1.0f);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const int x1 = std::min(base.w - 1, x0 + 1), y1 = std::min(base.h - 1, y0 + 1);
    const float tx = fx - x0, ty = fy - y0;
    auto at = [&](int bx, int by) { return plane[(static_cast<size_t>(by) * base.w + bx) * planes + index]; };
    const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
    const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
    return top + (bottom - top) * ty;
}

void ScreenPlate::LeaveOutDarkCloth(int y, const uint32_t* row, uint8_t* hued, float offset) const {
    if (!valid_ || !anyCloth_) return;
    const Level& base = levels_[0];
    constexpr int kBlock = BlockSums::kBlock;
    const int by = std::clamp((y - area_.y0) / kBlock, 0, base.h - 1);
    for (int bx = 0; bx < base.w; ++bx) {
        // Most of the screen lies far from any cloth.
        if (!clothBeside_[static_cast<size_t>(by) * base.w + bx]) continue;
        for (int i = bx * kBlock; i < std::min(area_.Width(), (bx + 1) * kBlock); ++i) {
            const int x = area_.x0 + i;
            if (!hued[i] || AtPixel(darkCloth_, 1, 0, x, y) < kNearDarkCloth) continue;
            const float sb = AtPixel(base.colour, 3, 0, x, y) + offset, sg = AtPixel(base.colour, 3, 1, x, y) + offset,
                        sr = AtPixel(base.colour, 3, 2, x, y) + offset;
            const float s2 = sb * sb + sg * sg + sr * sr;
            if (s2 <= 0) continue;
            const float cb = AtPixel(clothColour_, 3, 0, x, y) + offset, cg = AtPixel(clothColour_, 3, 1, x, y) + offset,
                        cr = AtPixel(clothColour_, 3, 2, x, y) + offset;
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
    constexpr int kBlock = BlockSums::kBlock;
    // The block rows interpolated to this row (b, g, r, where screen is seen and
    // where strands over it are, a plane each), then along the row between the
    // blocks' centres.
    const float fy = std::clamp((y - area_.y0 + 0.5f) / kBlock - 0.5f, 0.0f, base.h - 1.0f);
    const int y0 = static_cast<int>(fy), y1 = std::min(base.h - 1, y0 + 1);
    const float ty = fy - y0;
    columns.resize(static_cast<size_t>(w) * (kPlatePlanes - 1));
    for (int x = 0; x < w; ++x) {
        const size_t i0 = static_cast<size_t>(y0) * w + x, i1 = static_cast<size_t>(y1) * w + x;
        for (int c = 0; c < 3; ++c) {
            const float a = base.colour[3 * i0 + c] + toOwnMean_[3 * i0 + c];
            const float b = base.colour[3 * i1 + c] + toOwnMean_[3 * i1 + c];
            columns[c * w + x] = a + (b - a) * ty;
        }
        columns[3 * w + x] = seen_[i0] + (seen_[i1] - seen_[i0]) * ty;
        columns[4 * w + x] = strandsSeen_[i0] + (strandsSeen_[i1] - strandsSeen_[i0]) * ty;
        columns[5 * w + x] = darkCloth_[i0] + (darkCloth_[i1] - darkCloth_[i0]) * ty;
        for (int c = 0; c < 3; ++c) {
            const float a = clothColour_[3 * i0 + c], b = clothColour_[3 * i1 + c];
            columns[(6 + c) * w + x] = a + (b - a) * ty;
        }
    }
    kernels.plateRow[blue_ ? 1 : 0](columns.data(), w, n, ScreenMap::kMinLevel, out);
}

}  // namespace vistamat

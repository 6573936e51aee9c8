#include "keyer.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "off_ray_blocks.h"

namespace vistamat {
namespace {

// The neighbours show their light as the lens left it (a fine strand's core
// keeps little more than half of its own), and the pixel sends its own to
// them in turn: their excess over the pixel counts this many times.
constexpr float kLensUndone = 2.5f;
// A pixel keyed at least this whole is mostly subject: what it rises above
// its neighbours is the lens's spread of its light into them, not a mix of its
// own (fainter strands keep their fit).
constexpr float kNearlyWhole = 0.7f;

// The width of the picture's outlines against the screen (Keyer::OutlineWidth)
// up to which the picture is taken for one mixed on its pixels (a step cut by
// the pixel grid, a soft outline drawn over a pixel or so: about 0.17 to 0.26),
// and from which for one seen through a lens (a Gaussian of half a pixel and
// more spreads it to 0.3 and beyond).
constexpr float kSharpOutline = 0.28f;
constexpr float kLensOutline = 0.3f;

// Shadows the screen still counts as screen in, and lights: brightness along
// the screen's ray relative to the coarse map's light.
constexpr float kDarkestShadow = 0.3f;
constexpr float kBrightestLight = 1.6f;
// The fit's floor: this many deviations of the screen noise projected on a
// subject's line; fainter hair is lost in the noise.
constexpr float kFloorDeviations = 2.5f;
// A screen pixel's key signal and luma may lie this many of their noise
// deviations below the strongest of its neighbours'. Faint hair lowers them by
// a little more: counted as screen it would pull the screen found behind the
// hair toward the hair's colour, and the hair's mixes would key too transparent.
constexpr float kSignalSteps = 2.5f;
// A screen pixel's key signal lies within this many of its noise deviations of
// the screen's level.
constexpr float kKeyNoiseReach = 3.0f;
// A pixel within this many noise deviations (in R, G, B and weighted luma) of
// a patch's colour is of the patch.
constexpr float kPatchReach = 4.5f;
// A pair whose two pixels' luma differ by more than this many deviations of
// the noise holds a step in light.
constexpr float kPairStepDeviations = 4.0f;
// ... and one of whose pixels has at least this share of the screen's key
// signal lies across an edge over the screen.
constexpr float kPairScreenShare = 0.5f;
// The subject's own hue (FindOwnHues): looked for this many blocks around a
// block (the spill falls off over a few blocks inward); spill lifts a
// material's share by no more than kSpillReachShare; an opaque block darker than
// kOwnHueDarkest (mean of the other two channels) tells no share; no share is
// taken below kLeastOwnShare.
constexpr int kOwnHueReach = 4;
constexpr float kOwnHueDarkest = 16.0f;
constexpr float kLeastOwnShare = -0.75f;
// A block tells its share only where its pixels' bins (a pattern's colours
// fall in different ones) agree within kOwnHueAgree, counting bins of at least
// kOwnHueBinPixels; and the least share near a block is taken where at least
// kOwnHueSupport blocks show it: one block's noise, or a thread's mix of two
// colours, is no material's own.
constexpr float kOwnHueAgree = 0.04f;
constexpr int kOwnHueBinPixels = 4;
// ... that many blocks within kOwnHueCluster of each other, among the
// kOwnHueLeast least shares: a material's blocks agree, a pattern's blocks that
// mix two colours in varying parts do not.
constexpr int kOwnHueSupport = 3;
constexpr int kOwnHueLeast = 6;
constexpr float kOwnHueCluster = 0.02f;
// An even surface: the known shares of a block and the eight beside it lie
// within this of each other (spill's own slope included).
constexpr float kOwnHueEven = 0.08f;
// The part of a share above the other two's mean taken as the material's own.
constexpr float kOwnHueAboveKept = 0.7f;
// Blocks of the same material are lit alike: the mean of the other two
// channels within this factor of the block's (dark hair beside skin holds a
// share near skin's, at a quarter of its light).
constexpr float kOwnHueLight = 2.0f;

// Eight bytes of a row of marks (or alphas) at once: most stretches are all clear.
uint64_t EightMarks(const uint8_t* marks) {
    uint64_t v;
    std::memcpy(&v, marks, sizeof v);
    return v;
}
__m128i SixteenMarks(const uint8_t* marks) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(marks)); }

// The marks of a row's `n` pixels within the groups keyed in full (by their
// tiers), 0 elsewhere.
void MarksOfGroupsInFull(const uint8_t* marks, const uint8_t* tiers, int n, uint8_t* out) {
    static_assert(kKeyGroup == sizeof(uint64_t), "a group's marks are a word");
    int i = 0;
    for (; i + kKeyGroup <= n; i += kKeyGroup) {
        const uint64_t group = tiers[i / kKeyGroup] == kTierFull ? EightMarks(marks + i) : 0;
        std::memcpy(out + i, &group, sizeof group);
    }
    for (; i < n; ++i) out[i] = tiers[i / kKeyGroup] == kTierFull ? marks[i] : 0;
}

// Whether a pair of the eight from `light` (light[0] and light[1], light[2]
// and light[3], ...) differs by more than `limit` levels: most pairs of a row
// hold no step in light, and eight are passed over at once.
bool AnyPairDiffersBy(const int16_t* light, int limit) {
    const __m128i above = _mm_set1_epi32(limit), below = _mm_set1_epi32(-limit);
    __m128i any = _mm_setzero_si128();
    for (int h = 0; h < 2; ++h) {
        // A pair is a 32-bit lane: its first pixel in the low half.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(light + 8 * h));
        const __m128i d = _mm_sub_epi32(_mm_srai_epi32(_mm_slli_epi32(v, 16), 16), _mm_srai_epi32(v, 16));
        any = _mm_or_si128(any, _mm_or_si128(_mm_cmpgt_epi32(d, above), _mm_cmplt_epi32(d, below)));
    }
    return _mm_movemask_epi8(any) != 0;
}

// The alpha of `n` keyed pixels, sixteen at a time.
void AlphaOfRow(const uint32_t* keyed, int n, uint8_t* alpha) {
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i a[4];
        for (int k = 0; k < 4; ++k)
            a[k] = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(keyed + i + 4 * k)), 24);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a[0], a[1]), _mm_packs_epi32(a[2], a[3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(alpha + i), bytes);
    }
    for (; i < n; ++i) alpha[i] = static_cast<uint8_t>(keyed[i] >> 24);
}

}  // namespace

void KeySettings::Clamp() {
    maxValue = std::clamp(maxValue, -300, 300);
    minValue = std::clamp(minValue, 0, 20);
    bridgeValue = std::clamp(bridgeValue, 0, 300);
    cutTop = std::clamp(cutTop, 0, 960);
    cutBottom = std::clamp(cutBottom, 0, 960);
    cutLeft = std::clamp(cutLeft, 0, 540);
    cutRight = std::clamp(cutRight, 0, 540);
}

Rect KeySettings::KeptArea(int w, int h) const {
    Rect r;
    r.x0 = static_cast<int>(std::lround(static_cast<double>(w) * cutLeft / 1080.0));
    r.x1 = w - static_cast<int>(std::lround(static_cast<double>(w) * cutRight / 1080.0));
    r.y0 = static_cast<int>(std::lround(static_cast<double>(h) * cutTop / 1920.0));
    r.y1 = h - static_cast<int>(std::lround(static_cast<double>(h) * cutBottom / 1920.0));
    if (r.Empty()) return Rect{};
    return r;
}

Rect KeySettings::ShownArea(int w, int h) const {
    KeySettings less = *this;
    less.cutTop = std::max(0, cutTop - kCutEdgeShown);
    less.cutBottom = std::max(0, cutBottom - kCutEdgeShown);
    less.cutLeft = std::max(0, cutLeft - kCutEdgeShown);
    less.cutRight = std::max(0, cutRight - kCutEdgeShown);
    return less.KeptArea(w, h);
}

Rect KeyedArea(const Rect& area, const Rect& kept) { return area.Intersect(kept); }

void Keyer::Begin(const Image& picture, const Rect& area, const Rect& kept, const Rect& shown,
                  const KeySettings& settings, Image& out, const KernelSet& kernels, const ParallelFor& parallel) {
    kernels_ = &kernels;
    picture_ = &picture;
    out_ = &out;
    area_ = area;
    keyed_ = KeyedArea(area, kept);
    shown_ = area.Intersect(shown);
    settings_ = settings;
    screen_.Measure(picture, keyed_, settings.blue, parallel);
    screen_.PrepareGroups(keyed_.x0, std::max(0, keyed_.Width()));
    refStride_ = static_cast<size_t>(screen_.Groups()) + 1;
    rowRefs_.resize(static_cast<size_t>(std::max(0, keyed_.Height())) * refStride_);
    sums_.Begin(keyed_);
    hueNear_.Begin(keyed_);
    keyedAlpha_.resize(static_cast<size_t>(std::max(0, keyed_.Width())) * std::max(0, keyed_.Height()));

    const float transparent = settings.Transparent();
    // Overlapping limits make a hard key at the transparent point.
    const float opaque = std::min(settings.Opaque(), transparent - 1.0f / 256);
    classify_.maxResidual2 = screen_.MaxResidual2();
    classify_.offset = screen_.ShadowOffset();
    classify_.darkest = kDarkestShadow;
    classify_.brightest = kBrightestLight;
    classify_.opaque = opaque;
    // The key signal is the difference of two channels: its noise is about 1.4 deviations.
    classify_.signalStep = kSignalSteps * 1.4f * screen_.Noise();
    classify_.lumaStep = kSignalSteps * screen_.Noise();
    // Two pixels' luma differ by about 1.4 deviations of the noise.
    pairStep_ = kPairStepDeviations * 1.4f * screen_.Noise();
    key_.transparent = transparent;
    key_.slope = 1.0f / (transparent - opaque);
    key_.spillMix = settings.bridgeValue * 1024 / 300;

    // The light of the strands' fit, as the camera's curve shows itself in
    // the screen's shadows.
    light_.Follow(screen_.ShadowOffset());
    key_.strandLight = light_.Table();
    key_.screen = classify_;
    key_.keyNoise = kKeyNoiseReach * 1.4f * screen_.Noise();
    key_.explained2 = kPatchReach * kPatchReach * screen_.Noise() * screen_.Noise();
    // A camera whose shadows show its broadcast curve is taken at its word for
    // its lens as well: its strands' light spreads over the screen beside
    // them. (A picture mixed on its levels shows no curve, nor any spread.)
    lens_ = std::clamp(screen_.ShadowOffset() / static_cast<float>(kBroadcastOffset), 0.0f, 1.0f);

    // Rows above the keyed part (cut away) are cleared here; the bands start with it.
    first_ = keyed_.Empty() ? area.y1 : keyed_.y0;
    for (int y = area.y0; y < first_; ++y) std::memset(out.Row(y) + area.x0, 0, sizeof(uint32_t) * area.Width());
}

void Keyer::ClassifyRows(int y0, int y1, KeyScratch& scratch, const KernelSet& kernels) {
    const int blue = settings_.blue ? 1 : 0;
    const ClassifyRowFn classify = kernels.classifyRow[blue];
    const int width = keyed_.Width();
    for (int k = 0; k < 3; ++k) {
        scratch.luma[k].resize(static_cast<size_t>(std::max(0, width)) + 2 * kRowPad);
        scratch.signal[k].resize(scratch.luma[k].size());
        scratch.measured[k] = -1;
    }
    // Each row's luma and key signal once, in a ring of three slots.
    auto measured = [&](int y) {
        const int slot = (y % 3 + 3) % 3;
        if (scratch.measured[slot] != y) {
            kernels.measureRow[blue](picture_->Row(y) + keyed_.x0, width, scratch.luma[slot].data(),
                                     scratch.signal[slot].data());
            scratch.measured[slot] = y;
        }
        return slot;
    };
    for (int y = std::max(first_ + y0, keyed_.y0); y < std::min(first_ + y1, keyed_.y1); ++y) {
        ScreenRef* refs = RowRefs(y);
        screen_.SampleRow(y, refs, scratch.columns);
        // The rows beside the keyed area's first and last repeat them.
        const int rows[3] = {std::max(keyed_.y0, y - 1), y, std::min(keyed_.y1 - 1, y + 1)};
        const int16_t* luma[3];
        const int16_t* signal[3];
        for (int k = 0; k < 3; ++k) {
            const int slot = measured(rows[k]);
            luma[k] = scratch.luma[slot].data();
            signal[k] = scratch.signal[slot].data();
        }
        // A camera's pair across a strand's edge over the screen (a step in
        // light, one pixel mostly screen) gives its chroma to both pixels, and
        // the brighter one reads greyer than any mix of the screen and the
        // strand: such pairs read split, as the key reads them. (Pairs of even
        // light, and the subject's own, read as converted.)
        const uint32_t* colours = picture_->Row(y) + keyed_.x0;
        if (settings_.chromaInPairs) {
            const int16_t* light = luma[1] + kRowPad;
            const int16_t* key = signal[1] + kRowPad;
            // (The marks stay clear between rows: a row that marks a pair clears them after.)
            scratch.stepped.resize(static_cast<size_t>(std::max(0, width)));
            bool anyStepped = false;
            auto readPair = [&](int i) {
                if (std::abs(light[i] - light[i + 1]) <= pairStep_) return;
                const int16_t pairKey = std::max(key[i], key[i + 1]);
                for (const int j : {i, i + 1}) {
                    const float screenShare = pairKey * refs[j / kKeyGroup].invLevel;
                    scratch.stepped[j] = screenShare >= kPairScreenShare ? 1 : 0;
                    anyStepped = anyStepped || scratch.stepped[j] != 0;
                }
            };
            // The camera's pairs start at even picture columns; a pixel whose
            // pair lies outside the keyed part reads as converted. Eight pairs
            // at a time are passed over when none steps: luma differs by whole
            // levels, which pass pairStep_ exactly where they pass its whole part.
            const int pairLimit = static_cast<int>(std::floor(std::min(pairStep_, 65536.0f)));
            int i = (keyed_.x0 & 1) ? 1 : 0;
            for (; i + 16 <= width; i += 16)
                if (AnyPairDiffersBy(light + i, pairLimit))
                    for (int p = i; p < i + 16; p += 2) readPair(p);
            for (; i + 1 < width; i += 2) readPair(i);
            // A row with no such pair (the open screen, the subject's inside)
            // reads as converted, as it stands.
            if (anyStepped) {
                scratch.read.resize(static_cast<size_t>(std::max(0, width)));
                kernels.keyReadingRow(picture_->Row(y), picture_->Width(), keyed_.x0, keyed_.x1,
                                      scratch.stepped.data(), scratch.read.data());
                colours = scratch.read.data();
                std::fill(scratch.stepped.begin(), scratch.stepped.end(), 0);
            }
        }
        classify(colours, luma, signal, width, refs, classify_, sums_.FirstPassRow(y), hueNear_.HuedRow(y),
                 hueNear_.FirmRow(y));
    }
}

void Keyer::Finish(const ParallelFor& parallel) {
    // The camera's luma noise on the clean screen, shared by the three channels;
    // their own noise is what the screen's colour varies by across its hue.
    sums_.TakeScreen(screen_, parallel);
    offRay_.Move(sums_, screen_, parallel);
    int64_t curve = 0, signalCurve = 0, clean = 0;
    for (int by = 0; by < sums_.Rows(); ++by)
        for (int bx = 0; bx < sums_.Columns(); ++bx) {
            curve += sums_.At(bx, by)[kLumaNoise];
            signalCurve += sums_.At(bx, by)[kSignalNoise];
            clean += sums_.At(bx, by)[kScreenCount];
        }
    const float luma2 = clean > 0 ? static_cast<float>(curve) / (6.0f * clean) : 0.0f;
    const float signal2 = clean > 0 ? static_cast<float>(signalCurve) / (6.0f * clean) : 0.0f;
    key_.sharedNoise2 = kFloorDeviations * kFloorDeviations * luma2;
    key_.ownNoise2 = kFloorDeviations * kFloorDeviations * screen_.Noise() * screen_.Noise();
    plate_.Build(sums_, screen_, std::sqrt(signal2), parallel);
    LeaveDarkClothOutOfTheScreensHue(parallel);
    // The outlines read only the marks of the screen's hue and of firm pixels:
    // they are measured side by side with the counts of those marks near.
    SideBySide hueNear(parallel, hueNear_.Bands(), [&](int band) { hueNear_.BuildBand(band); });
    const float width = OutlineWidth(hueNear.Along());
    hueNear.Finish();
    // The subject's own hues read only the block sums: block rows in a chain
    // (a row's own share reads the block shares of the rows within
    // kOwnHueReach), beside the subject map's finish.
    BandChain sharesThenOwn(ClearOwnHues(), {0, kOwnHueReach}, kBlockRowsPerItem);
    SideBySide ownHues(parallel, sharesThenOwn.Items(), [&](int) {
        sharesThenOwn.Work([&](int step, int by) { step == 0 ? BlockShareRow(by) : OwnShareRow(by); });
    });
    subject_.Finish(sums_, plate_, screen_, settings_.blue, ownHues.Along());
    ownHues.Finish();
    // (The second pass reads each candidate in the fit's lights for every group near it.)
    subject_.PutInLight(key_.light, key_.strandLight, *kernels_, parallel);
    // A camera that shows no curve in shadows (none cast, or lit evenly) may
    // still see through a lens: its outlines against the screen tell.
    const float outlines = (width - kSharpOutline) / (kLensOutline - kSharpOutline);
    spreadSeen_ = std::clamp(outlines, 0.0f, 1.0f);
    lens_ = std::max(lens_, spreadSeen_);
}

int Keyer::ClearOwnHues() {
    // The screen's spill lights a surface in proportion to how near it faces
    // the screen and to its own colour: it lifts the screen channel against
    // the other two most at the outline, less inward. An opaque block's
    // colour tells its share (BlockShareRow); the least of the blocks around
    // it of the same material (a share no more than kSpillReach below its
    // own: spill lifts no more) is the material's own, with the least spill
    // (OwnShareRow). Where no opaque block is near, nothing is known and the
    // removal keeps its old limit.
    const int columns = sums_.Columns(), rows = sums_.Rows();
    shareStride_ = kShareLeftPad + columns + kShareRightPad;
    blockShares_.assign(static_cast<size_t>(shareStride_) * rows, kUnknownShare);
    blockLight_.assign(static_cast<size_t>(shareStride_) * rows, 0.0f);
    ownShares_.assign(static_cast<size_t>(columns) * rows, kUnknownShare);
    return settings_.removeColour ? rows : 0;
}

void Keyer::BlockShareRow(int by) {
    const int columns = sums_.Columns();
    const int key = settings_.blue ? kBinB : kBinG, other = settings_.blue ? kBinG : kBinB;
    float* shares = blockShares_.data() + static_cast<size_t>(by) * shareStride_ + kShareLeftPad;
    float* light = blockLight_.data() + static_cast<size_t>(by) * shareStride_ + kShareLeftPad;
    for (int bx = 0; bx < columns; ++bx) {
        const int32_t* s = sums_.At(bx, by);
        const int pixels = sums_.Pixels(bx, by);
        if (s[kOpaqueCount] < pixels) continue;
        int64_t k = 0, o = 0, r = 0, count = 0;
        for (int bin = 0; bin <= kBinCount; ++bin) {
            const int32_t* f = s + kBinSums + bin * kBinFields;
            k += f[key], o += f[other], r += f[kBinR], count += f[kBinCountField];
        }
        const float mean = 0.5f * static_cast<float>(o + r);
        if (count * 8 < pixels * 7 || mean < kOwnHueDarkest * count) continue;
        const float blockShare = (static_cast<float>(k) - mean) / mean;
        bool agree = true;
        for (int bin = 0; agree && bin <= kBinCount; ++bin) {
            const int32_t* f = s + kBinSums + bin * kBinFields;
            if (f[kBinCountField] < kOwnHueBinPixels) continue;
            const float binMean = 0.5f * static_cast<float>(f[other] + f[kBinR]);
            agree = binMean > 0 && std::abs((static_cast<float>(f[key]) - binMean) / binMean - blockShare) <= kOwnHueAgree;
        }
        if (agree) shares[bx] = blockShare, light[bx] = mean / static_cast<float>(count);
    }
}

void Keyer::OwnShareRow(int by) {
    const int columns = sums_.Columns(), rows = sums_.Rows();
    constexpr float kKnown = kUnknownShare / 2;
    // Rows of block shares with unknown ones padded around: no column needs a bound.
    auto shareRow = [&](int ny) { return blockShares_.data() + static_cast<size_t>(ny) * shareStride_ + kShareLeftPad; };
    auto lightRow = [&](int ny) { return blockLight_.data() + static_cast<size_t>(ny) * shareStride_ + kShareLeftPad; };
    const int top = std::max(0, by - 1), bottom = std::min(rows - 1, by + 1);
    auto evenAround = [&](int bx) {
        float lo = std::numeric_limits<float>::max(), hi = -lo;
        for (int ny = top; ny <= bottom; ++ny)
            for (int nx = bx - 1; nx <= bx + 1; ++nx) {
                const float v = shareRow(ny)[nx];
                if (v > kKnown) lo = std::min(lo, v), hi = std::max(hi, v);
            }
        return hi - lo <= kOwnHueEven;
    };
    const float* own = shareRow(by);
    float* out = ownShares_.data() + static_cast<size_t>(by) * columns;
    const int windowTop = std::max(0, by - kOwnHueReach), windowBottom = std::min(rows - 1, by + kOwnHueReach);
    static_assert(kOwnHueReach == 4 && kShareLeftPad >= 4 && kShareRightPad >= 7, "a window's row is two vectors and one lane");
    for (int bx = 0; bx < columns; ++bx) {
        // The material's share: the block's own, else (an outline's block)
        // the most of the opaque blocks beside it.
        float ref = own[bx], refLight = lightRow(by)[bx];
        if (ref < kKnown)
            for (int ny = top; ny <= bottom; ++ny)
                for (int nx = bx - 1; nx <= bx + 1; ++nx)
                    if (shareRow(ny)[nx] > ref) ref = shareRow(ny)[nx], refLight = lightRow(ny)[nx];
        if (ref < kKnown) continue;
        // The least of the same material's shares that enough blocks agree on,
        // kept sorted in two vectors (the last two lanes past kOwnHueLeast stay
        // above all): a share goes in at its place, each lane taking the lesser of
        // its own and the greater of the share and the lane before it.
        static_assert(kOwnHueLeast > 4 && kOwnHueLeast <= 8, "the least shares fill two vectors");
        const __m128 none = _mm_set1_ps(std::numeric_limits<float>::max());
        __m128 least0 = none, least1 = none;
        const __m128 lowest = _mm_set1_ps(ref - kSpillReachShare / 1024.0f);
        const __m128 darkest = _mm_set1_ps(refLight / kOwnHueLight), lightest = _mm_set1_ps(refLight * kOwnHueLight);
        constexpr int kLastLane = (kOwnHueLeast - 5) * 0x55;
        auto take = [&](float share) {
            const __m128 v = _mm_set1_ps(share);
            const __m128 before0 = _mm_move_ss(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(least0), 4)), v);
            const __m128 before1 = _mm_move_ss(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(least1), 4)),
                                               _mm_shuffle_ps(least0, least0, 0xFF));
            least0 = _mm_min_ps(least0, _mm_max_ps(v, before0));
            least1 = _mm_min_ps(least1, _mm_max_ps(v, before1));
        };
        // The window's rows: most blocks are of another material or above the
        // least, so each row's nine are tested in vectors and only those within
        // taken (in any order: the least ones come out the same).
        for (int ny = windowTop; ny <= windowBottom; ++ny) {
            const float* row = shareRow(ny) + bx - kOwnHueReach;
            const float* lit = lightRow(ny) + bx - kOwnHueReach;
            const __m128 above = _mm_shuffle_ps(least1, least1, kLastLane);
            auto within = [&](int i) {
                const __m128 v = _mm_loadu_ps(row + i), l = _mm_loadu_ps(lit + i);
                return _mm_movemask_ps(_mm_and_ps(_mm_and_ps(_mm_cmpge_ps(v, lowest), _mm_cmplt_ps(v, above)),
                                                  _mm_and_ps(_mm_cmpge_ps(l, darkest), _mm_cmple_ps(l, lightest))));
            };
            const int in = within(0) | within(4) << 4 | (within(8) & 1) << 8;
            for (int bits = in; bits; bits &= bits - 1) take(row[__builtin_ctz(static_cast<unsigned>(bits))]);
        }
        float least[8];
        _mm_storeu_ps(least, least0);
        _mm_storeu_ps(least + 4, least1);
        for (int i = 0; i + kOwnHueSupport <= kOwnHueLeast; ++i)
            if (least[i + kOwnHueSupport - 1] - least[i] <= kOwnHueCluster) {
                float found = std::min(ref, least[i + kOwnHueSupport - 1]);
                // Below the other two's mean only on an even surface, else the old limit:
                // in a pattern, a colour's pixels blurred or mixed toward a darker one's
                // lie within spill's reach of that one's share, and would lose their own.
                if (found < 0 && !evenAround(bx)) break;
                // Above it the least spilled blocks still hold spill about as much as
                // the material's own hue: part of the share is kept (kOwnHueAboveKept).
                if (found > 0) found *= kOwnHueAboveKept;
                out[bx] = std::round(std::clamp(found, kLeastOwnShare, 1.0f) * 1024);
                break;
            }
    }
}

void Keyer::OwnHueRow(int y, float* out) const {
    // The share is smooth over blocks: one per group (a block column, at its
    // centre), between the block rows' centres where both are known, else the
    // nearer block's.
    const int n = keyed_.Width(), columns = sums_.Columns(), rows = sums_.Rows();
    constexpr int kBlock = BlockSums::kBlock;
    static_assert(kBlock == kKeyGroup, "a group is a block's row");
    constexpr float kKnown = kUnknownShare / 2;
    const float fy = std::clamp((y - keyed_.y0 + 0.5f) / kBlock - 0.5f, 0.0f, static_cast<float>(rows - 1));
    const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, rows - 1);
    const float ty = fy - static_cast<float>(y0);
    const float* above = ownShares_.data() + static_cast<size_t>(y0) * columns;
    const float* below = ownShares_.data() + static_cast<size_t>(y1) * columns;
    const int whole = n / kBlock;
    auto at = [&](int bx) {
        const float a = above[bx], b = below[bx];
        return a > kKnown && b > kKnown ? a + (b - a) * ty : (ty < 0.5f ? a : b);
    };
    // Four block columns at a time, each lane as at() gives it.
    const __m128 known = _mm_set1_ps(kKnown), t = _mm_set1_ps(ty);
    const bool nearAbove = ty < 0.5f;
    int bx = 0;
    for (; bx + 4 <= whole; bx += 4) {
        const __m128 a = _mm_loadu_ps(above + bx), b = _mm_loadu_ps(below + bx);
        const __m128 both = _mm_and_ps(_mm_cmpgt_ps(a, known), _mm_cmpgt_ps(b, known));
        const __m128 between = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), t));
        const __m128 v = _mm_or_ps(_mm_and_ps(both, between), _mm_andnot_ps(both, nearAbove ? a : b));
        float* o = out + bx * kBlock;
        const __m128 v0 = _mm_shuffle_ps(v, v, 0x00), v1 = _mm_shuffle_ps(v, v, 0x55);
        const __m128 v2 = _mm_shuffle_ps(v, v, 0xAA), v3 = _mm_shuffle_ps(v, v, 0xFF);
        _mm_storeu_ps(o, v0), _mm_storeu_ps(o + 4, v0), _mm_storeu_ps(o + 8, v1), _mm_storeu_ps(o + 12, v1);
        _mm_storeu_ps(o + 16, v2), _mm_storeu_ps(o + 20, v2), _mm_storeu_ps(o + 24, v3), _mm_storeu_ps(o + 28, v3);
    }
    for (; bx < whole; ++bx) {
        const __m128 v = _mm_set1_ps(at(bx));
        _mm_storeu_ps(out + bx * kBlock, v);
        _mm_storeu_ps(out + bx * kBlock + 4, v);
    }
    for (int x = whole * kBlock; x < n; ++x) out[x] = at(whole);
}

void Keyer::LeaveDarkClothOutOfTheScreensHue(const ParallelFor& parallel) {
    // A dark cloth of the screen's hue (navy on a blue screen) passes for a
    // deep shadow of it, pixel by pixel; where the plate found such a cloth
    // near, its pixels are no screen seen near the subject's inside (its other
    // colours, woven with it, are subject there).
    if (!picture_ || keyed_.Empty()) return;
    constexpr int kBand = 32;
    const float offset = screen_.ShadowOffset();
    parallel((keyed_.Height() + kBand - 1) / kBand, [&](int band) {
        for (int y = keyed_.y0 + band * kBand; y < std::min(keyed_.y1, keyed_.y0 + (band + 1) * kBand); ++y)
            plate_.LeaveOutDarkCloth(y, picture_->Row(y) + keyed_.x0, hueNear_.HuedRow(y), offset);
    });
}

void Keyer::KeyRows(int y0, int y1, KeyScratch& scratch, const KernelSet& kernels) {
    const KeyRowFn keyRow = kernels.keyRow[settings_.blue ? 1 : 0][settings_.removeColour ? 1 : 0];
    const int width = area_.Width();
    scratch.screen.resize(static_cast<size_t>(std::max(0, keyed_.Width())) * kKeyPlanes);
    scratch.read.resize(static_cast<size_t>(std::max(0, keyed_.Width())));
    for (int y = first_ + y0; y < std::min(first_ + y1, area_.y1); ++y) {
        uint32_t* dst = out_->Row(y);
        if (y < keyed_.y0 || y >= keyed_.y1) {
            std::memset(dst + area_.x0, 0, sizeof(uint32_t) * width);
            continue;
        }
        if (keyed_.x0 > area_.x0) std::memset(dst + area_.x0, 0, sizeof(uint32_t) * (keyed_.x0 - area_.x0));
        if (keyed_.x1 < area_.x1) std::memset(dst + keyed_.x1, 0, sizeof(uint32_t) * (area_.x1 - keyed_.x1));
        const int n = keyed_.Width();
        plate_.SampleRow(y, scratch.screen.data(), scratch.plateColumns, kernels);
        AwayFromScreenFinely(y, scratch.screen.data() + 5 * static_cast<size_t>(n), kernels);
        const uint32_t* row = picture_->Row(y);
        const SubjectCandidates* const* candidates = subject_.CandidatesForRow(y);
        // Which groups need every test (the coarse screen's references as the first pass sampled them).
        const uint8_t* tiers = nullptr;
        if (!everyGroupInFull_) {
            scratch.tiers.resize(static_cast<size_t>((n + kKeyGroup - 1) / kKeyGroup));
            kernels.groupTiers[settings_.blue ? 1 : 0](row + keyed_.x0, n, scratch.screen.data(),
                                                       settings_.chromaInPairs ? hueNear_.BesideRow(y) : nullptr,
                                                       RowRefs(y), candidates, key_, scratch.tiers.data());
            tiers = scratch.tiers.data();
        }
        // (Most frames see through no lens: the plane stays clear from row to row.)
        bool lensClear = scratch.lensClear == n;
        LensSpreadRow(y, scratch.screen.data(), tiers, scratch.screen.data() + kLensPlane * static_cast<size_t>(n),
                      lensClear);
        scratch.lensClear = lensClear ? n : -1;
        OwnHueRow(y, scratch.screen.data() + kOwnHuePlane * static_cast<size_t>(n));
        // The key reads the pairs' chroma split as an outline's step beside the
        // screen's hue (an outline's pairs); the keyed colours stay as converted.
        const uint32_t* read = row + keyed_.x0;
        if (settings_.chromaInPairs) {
            const uint8_t* beside = hueNear_.BesideRow(y);
            if (tiers) {
                scratch.reread.resize(static_cast<size_t>(n));
                MarksOfGroupsInFull(beside, tiers, n, scratch.reread.data());
                beside = scratch.reread.data();
            }
            kernels.keyReadingRow(row, picture_->Width(), keyed_.x0, keyed_.x1, beside, scratch.read.data());
            read = scratch.read.data();
        }
        keyRow(row + keyed_.x0, read, dst + keyed_.x0, n, scratch.screen.data(), RowRefs(y), candidates, key_, tiers);
        if (lens_ > 0) AlphaOfRow(dst + keyed_.x0, n, &keyedAlpha_[static_cast<size_t>(y - keyed_.y0) * n]);
    }
}

void Keyer::FirmUpRows(int y0, int y1) {
    // The lens took from each pixel the share of its light it spread to its
    // neighbours and gave it theirs: a pixel keyed nearly whole beside fainter
    // ones lost alpha by its excess over them, weighted as the lens spreads
    // (the first order of undoing it). Its colour keeps its hue and shade.
    if (lens_ <= 0 || keyed_.Empty()) return;
    const int n = keyed_.Width();
    const float from = kNearlyWhole * 255;
    // An alpha from `from` up to 254, less the first such, lies at most 254
    // less it (as bytes, wrapping below).
    static_assert(kNearlyWhole * 255 <= 254, "a nearly whole alpha short of whole");
    const int firstFirm = static_cast<int>(std::ceil(from));
    const __m128i firmFrom = _mm_set1_epi8(static_cast<char>(firstFirm));
    const __m128i firmSpan = _mm_set1_epi8(static_cast<char>(254 - firstFirm));
    auto alphaRow = [&](int y) { return &keyedAlpha_[static_cast<size_t>(y - keyed_.y0) * n]; };
    for (int y = std::max(first_ + y0, keyed_.y0 + 1); y < std::min(first_ + y1, keyed_.y1 - 1); ++y) {
        const uint8_t* above = alphaRow(y - 1);
        const uint8_t* own = alphaRow(y);
        const uint8_t* below = alphaRow(y + 1);
        uint32_t* dst = out_->Row(y) + keyed_.x0;
        auto firmUp = [&](int i) {
            const float c = own[i];
            if (c < from || own[i] == 255) return;
            const float excess =
                kLensSide * ((c - own[i - 1]) + (c - own[i + 1]) + (c - above[i]) + (c - below[i])) +
                kLensCorner * ((c - above[i - 1]) + (c - above[i + 1]) + (c - below[i - 1]) + (c - below[i + 1]));
            if (excess <= 0) return;
            const float whole = std::min(std::round(c + lens_ * excess), 255.0f);
            if (whole <= c) return;
            const float gain = whole / c;
            const uint32_t p = dst[i];
            auto channel = [&](int shift) {
                const float v = std::min(std::round(static_cast<float>((p >> shift) & 0xFF) * gain), whole);
                return static_cast<uint32_t>(v) << shift;
            };
            dst[i] = channel(0) | channel(8) | channel(16) | static_cast<uint32_t>(whole) << 24;
        };
        // Sixteen at a time: most are transparent or whole (the screen, the
        // interior); those from `from` to short of whole are picked out.
        int i = 1;
        for (; i + 16 < n; i += 16) {
            const __m128i less = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(own + i)), firmFrom);
            unsigned picked =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(less, firmSpan), less)));
            for (; picked != 0; picked &= picked - 1) firmUp(i + __builtin_ctz(picked));
        }
        for (; i + 1 < n; ++i) firmUp(i);
    }
}

void Keyer::RepeatEdgeIntoCuts() {
    if (!out_ || keyed_.Empty()) return;
    // (A shown area short of the kept one shows nothing more.)
    const Rect& shown = shown_;
    if (shown.x0 > keyed_.x0 || shown.y0 > keyed_.y0 || shown.x1 < keyed_.x1 || shown.y1 < keyed_.y1) return;
    for (int y = keyed_.y0; y < keyed_.y1; ++y) {
        uint32_t* row = out_->Row(y);
        std::fill(row + shown.x0, row + keyed_.x0, row[keyed_.x0]);
        std::fill(row + keyed_.x1, row + shown.x1, row[keyed_.x1 - 1]);
    }
    const size_t bytes = sizeof(uint32_t) * shown.Width();
    for (int y = shown.y0; y < keyed_.y0; ++y) std::memcpy(out_->Row(y) + shown.x0, out_->Row(keyed_.y0) + shown.x0, bytes);
    for (int y = keyed_.y1; y < shown.y1; ++y)
        std::memcpy(out_->Row(y) + shown.x0, out_->Row(keyed_.y1 - 1) + shown.x0, bytes);
}

void Keyer::AwayFromScreenFinely(int y, float* away, const KernelSet& kernels) const {
    // Away from strands, beside the screen seen but with none of its hue near
    // (a solid part a little way in from its outline), is away as well; with
    // none of it right beside, such a pixel is inside the solid part, clear of
    // its outline's mixes, and amid it where most pixels around are firm.
    // Else a pixel with none of it right beside is at least clear of an
    // outline's mixes.
    constexpr int kReach = ScreenHueNear::kFirmReach;
    constexpr int kMostlyFirm = (2 * kReach + 1) * (2 * kReach + 1) / 2 + 1;
    kernels.awayFromScreenRow(hueNear_.NearRow(y), hueNear_.BesideRow(y), hueNear_.FirmAroundRow(y), keyed_.Width(),
                              ScreenPlate::kBesideScreenSeen, kMostlyFirm, away);
}

void Keyer::LensSpreadRow(int y, const float* plate, const uint8_t* tiers, float* lens, bool& clear) const {
    // Each pixel's departure from the screen (colour and weighted luma, as the
    // fit measures it) against the lens's spread from its eight neighbours:
    // as far as a neighbour departs the pixel's way beyond the pixel itself,
    // weighted by the lens (what it sends the pixel net of what the pixel
    // sends it: along a strand the two cancel). A strand's flank over the
    // screen departs only by the strand's spread; a faint strand of its own
    // departs about as far as its neighbours along it. Only beside the
    // screen's hue (the strands' and outlines' flanks), or in the gaps of
    // dense strands with none of the screen's hue near (clear of the screen,
    // yet not inside a solid part) where the outlines themselves show the
    // spread, and beyond the screen's noise. (A shadow's curve alone does not
    // vouch for the gaps: nothing of the screen is seen there to tell a
    // strand's faint flank from the spread.)
    const int n = keyed_.Width();
    if (!clear) std::fill_n(lens, n, 0.0f);
    clear = true;
    // (The keyed area's first and last rows and columns have no neighbours all round.)
    if (lens_ <= 0 || y == keyed_.y0 || y + 1 >= keyed_.y1) return;
    const uint8_t* beside = hueNear_.BesideRow(y);
    const float* away = plate + 5 * static_cast<size_t>(n);
    const uint32_t* rows[3] = {picture_->Row(y - 1) + keyed_.x0, picture_->Row(y) + keyed_.x0,
                               picture_->Row(y + 1) + keyed_.x0};
    const float* sb = plate;
    const float* sg = plate + n;
    const float* sr = plate + 2 * n;
    const float* inverse = plate + 3 * n;
    const float noise2 = 3 * key_.ownNoise2 + kLumaWeight * key_.sharedNoise2;
    struct Departure {
        float b, g, r, y;
    };
    auto departure = [&](uint32_t p, int i) {
        const float b = static_cast<float>(p & 0xFF), g = static_cast<float>((p >> 8) & 0xFF),
                    r = static_cast<float>((p >> 16) & 0xFF);
        return Departure{b - sb[i], g - sg[i], r - sr[i], LumaOf(r, g, b) - LumaOf(sr[i], sg[i], sb[i])};
    };
    auto dot = [](const Departure& u, const Departure& v) {
        return u.b * v.b + u.g * v.g + u.r * v.r + kLumaWeight * u.y * v.y;
    };
    auto spreadAt = [&](int i) {
        const float weight = beside[i] != 0 ? lens_ : away[i] < kInsideASolidPart ? spreadSeen_ : 0.0f;
        if (weight <= 0 || inverse[i] <= 0) return;
        const Departure own = departure(rows[1][i], i);
        const float own2 = dot(own, own);
        if (own2 <= noise2) return;
        float spread = 0;
        for (int k = 0; k < 3; ++k) {
            // Left and right: side neighbours in the pixel's row, corners above and below.
            const float across = k == 1 ? kLensSide : kLensCorner;
            spread += across * (std::max(dot(own, departure(rows[k][i - 1], i)) - own2, 0.0f) +
                                std::max(dot(own, departure(rows[k][i + 1], i)) - own2, 0.0f));
            if (k != 1) spread += kLensSide * std::max(dot(own, departure(rows[k][i], i)) - own2, 0.0f);
        }
        lens[i] = weight * std::min(kLensUndone * spread / own2, 1.0f);
        clear = false;
    };
    // The same for four pixels from i, lane by lane (each operation as above, in its order).
    const __m128i low = _mm_set1_epi32(0xFF), none = _mm_setzero_si128();
    const __m128 zero = _mm_setzero_ps();
    struct Departures {
        __m128 b, g, r, y;
    };
    auto lumaOf = [](__m128 r, __m128 g, __m128 b) {
        return _mm_mul_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(77), r), _mm_mul_ps(_mm_set1_ps(150), g)),
                                     _mm_mul_ps(_mm_set1_ps(29), b)),
                          _mm_set1_ps(1.0f / 256));
    };
    auto spreadAtFour = [&](int i) {
        uint32_t marks;
        std::memcpy(&marks, beside + i, sizeof marks);
        const __m128i widened =
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(marks)), none), none);
        const __m128 notBeside = _mm_castsi128_ps(_mm_cmpeq_epi32(widened, none));
        const __m128 gaps = _mm_and_ps(_mm_cmplt_ps(_mm_loadu_ps(away + i), _mm_set1_ps(kInsideASolidPart)),
                                       _mm_set1_ps(spreadSeen_));
        const __m128 weight = _mm_or_ps(_mm_andnot_ps(notBeside, _mm_set1_ps(lens_)), _mm_and_ps(notBeside, gaps));
        __m128 wanted = _mm_and_ps(_mm_cmpgt_ps(weight, zero), _mm_cmpgt_ps(_mm_loadu_ps(inverse + i), zero));
        if (_mm_movemask_ps(wanted) == 0) return;
        const __m128 screenB = _mm_loadu_ps(sb + i), screenG = _mm_loadu_ps(sg + i), screenR = _mm_loadu_ps(sr + i);
        const __m128 screenY = lumaOf(screenR, screenG, screenB);
        auto departures = [&](const uint32_t* p) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128 b = _mm_cvtepi32_ps(_mm_and_si128(v, low)),
                         g = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 8), low)),
                         r = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(v, 16), low));
            return Departures{_mm_sub_ps(b, screenB), _mm_sub_ps(g, screenG), _mm_sub_ps(r, screenR),
                              _mm_sub_ps(lumaOf(r, g, b), screenY)};
        };
        const Departures own = departures(rows[1] + i);
        const __m128 ownY = _mm_mul_ps(_mm_set1_ps(kLumaWeight), own.y);
        auto dot = [&](const Departures& v) {
            return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(own.b, v.b), _mm_mul_ps(own.g, v.g)),
                                         _mm_mul_ps(own.r, v.r)),
                              _mm_mul_ps(ownY, v.y));
        };
        const __m128 own2 = dot(own);
        wanted = _mm_and_ps(wanted, _mm_cmpgt_ps(own2, _mm_set1_ps(noise2)));
        if (_mm_movemask_ps(wanted) == 0) return;
        auto beyond = [&](const uint32_t* p) { return _mm_max_ps(zero, _mm_sub_ps(dot(departures(p)), own2)); };
        __m128 spread = zero;
        for (int k = 0; k < 3; ++k) {
            const __m128 across = _mm_set1_ps(k == 1 ? kLensSide : kLensCorner);
            const __m128 sides = _mm_add_ps(beyond(rows[k] + i - 1), beyond(rows[k] + i + 1));
            spread = _mm_add_ps(spread, _mm_mul_ps(across, sides));
            if (k != 1) spread = _mm_add_ps(spread, _mm_mul_ps(_mm_set1_ps(kLensSide), beyond(rows[k] + i)));
        }
        const __m128 share =
            _mm_min_ps(_mm_set1_ps(1.0f), _mm_div_ps(_mm_mul_ps(_mm_set1_ps(kLensUndone), spread), own2));
        _mm_storeu_ps(lens + i, _mm_and_ps(wanted, _mm_mul_ps(weight, share)));
        clear = false;
    };
    // Group by group (only those keyed in full, where tiers are given); a
    // group's last four may overlap its first four.
    for (int begin = 0; begin < n; begin += kKeyGroup) {
        if (tiers && tiers[begin / kKeyGroup] != kTierFull) continue;
        const int from = std::max(begin, 1), to = std::min(begin + kKeyGroup, n - 1);
        if (to - from < 4) {
            for (int i = from; i < to; ++i) spreadAt(i);
            continue;
        }
        for (int i = from; i < to; i += 4) spreadAtFour(std::min(i, to - 4));
    }
}

float Keyer::OutlineWidth(const ParallelFor& parallel) const {
    // Along every kColumnStep-th column: where clean screen (two pixels of its
    // hue) meets a solid part (two firm pixels) within a few rows, above or
    // below, each pixel between is taken as a mix a of the two ends' colours
    // and the sum of a(1 - a) over the mixes tells the outline's width: a step
    // cut by the pixel grid sums about 1/6, a soft step more. Only outlines
    // straight and nearly level over a few columns count (a slant widens a
    // column's step), and only against ends far apart in colour (the noise
    // stays a small share of the step). The median over the picture.
    constexpr int kColumnStep = 2, kSide = 2;
    if (!picture_ || keyed_.Width() < 2 * kSide + 1 || keyed_.Height() < 9) return -1;
    const float noise = std::max(screen_.Noise(), 1.0f);
    // Ends flat within 3 deviations a channel, 12 (and 60 levels) apart.
    const float flat2 = 3 * (3 * noise) * (3 * noise);
    const float contrast2 = std::max(3 * (12 * noise) * (12 * noise), 60.0f * 60.0f);
    struct Colour {
        float b, g, r;
    };
    auto colour = [&](int x, int y) {
        const uint32_t p = picture_->Row(y)[x];
        return Colour{static_cast<float>(p & 0xFF), static_cast<float>((p >> 8) & 0xFF),
                      static_cast<float>((p >> 16) & 0xFF)};
    };
    auto distance2 = [](const Colour& u, const Colour& v) {
        return (u.b - v.b) * (u.b - v.b) + (u.g - v.g) * (u.g - v.g) + (u.r - v.r) * (u.r - v.r);
    };
    // Bands of rows shared out (the marks are read along the rows, sixteen at
    // a time: most stretches hold no such ends); within a band, a column that
    // found a step resumes 4 rows on.
    constexpr int kBand = 64;
    const int n = keyed_.Width(), first = keyed_.y0 + 4, end = keyed_.y1 - 4;
    const int bands = std::max(0, (end - first + kBand - 1) / kBand);
    std::vector<std::vector<float>> found(static_cast<size_t>(bands));
    parallel(bands, [&](int band) {
        std::vector<float>& widths = found[static_cast<size_t>(band)];
        std::vector<int> resume(static_cast<size_t>(n / kColumnStep) + 1, first + band * kBand);
        for (int y = first + band * kBand; y < std::min(end, first + (band + 1) * kBand); ++y) {
            // Screen above (down = 1) or below (down = -1): its ends at y - 4,
            // y - 3 and the part's at y + 2, y + 3 (or mirrored).
            const uint8_t* marks[2][4] = {
                {hueNear_.HuedRow(y - 4), hueNear_.HuedRow(y - 3), hueNear_.FirmRow(y + 2), hueNear_.FirmRow(y + 3)},
                {hueNear_.HuedRow(y + 3), hueNear_.HuedRow(y + 2), hueNear_.FirmRow(y - 3), hueNear_.FirmRow(y - 4)}};
            // A measured column's step (every kColumnStep-th, inside by kSide).
            auto measureAt = [&](int i) {
                if (i < kSide || i >= n - kSide || i % kColumnStep != 0 || y < resume[i / kColumnStep]) return;
                int down = 0;
                for (int k = 0; k < 2 && down == 0; ++k)
                    if (marks[k][0][i] & marks[k][1][i] & marks[k][2][i] & marks[k][3][i]) down = k == 0 ? 1 : -1;
                if (down == 0) return;
                const int x = keyed_.x0 + i;
                const int sy = down > 0 ? y - 4 : y + 3;  // the screen's far end, stepping `down` toward the part
                const int by = sy + 7 * down;
                auto ends = [&](int cx, Colour* s, Colour* b) {
                    const Colour s0 = colour(cx, sy), s1 = colour(cx, sy + down), b0 = colour(cx, by),
                                 b1 = colour(cx, by - down);
                    if (distance2(s0, s1) > flat2 || distance2(b0, b1) > flat2) return false;
                    *s = Colour{(s0.b + s1.b) / 2, (s0.g + s1.g) / 2, (s0.r + s1.r) / 2};
                    *b = Colour{(b0.b + b1.b) / 2, (b0.g + b1.g) / 2, (b0.r + b1.r) / 2};
                    return distance2(*s, *b) >= contrast2;
                };
                Colour s, b;
                if (!ends(x, &s, &b)) return;
                const Colour d{b.b - s.b, b.g - s.g, b.r - s.r};
                const float inverse = 1.0f / (d.b * d.b + d.g * d.g + d.r * d.r);
                auto mix = [&](int cx, int k) {
                    const Colour p = colour(cx, sy + k * down);
                    return ((p.b - s.b) * d.b + (p.g - s.g) * d.g + (p.r - s.r) * d.r) * inverse;
                };
                // The step's crossing lies between the 3rd and 4th pixel from the screen's far end.
                if (!(mix(x, 3) < 0.5f && mix(x, 4) >= 0.5f)) return;
                float width = 0, at = 0;
                for (int k = 1; k <= 6; ++k) {
                    const float a = mix(x, k);
                    width += a * (1 - a);
                    at += 1 - a;
                }
                // The same step beside, from the same ends: where it crosses.
                bool level = true;
                for (int side : {-kSide, kSide}) {
                    float there = 0;
                    for (int k = 1; k <= 6; ++k) there += 1 - mix(x + side, k);
                    level = level && std::fabs(there - at) <= 0.5f;
                }
                if (level) widths.push_back(width);
                resume[i / kColumnStep] = y + 4;
            };
            for (int i0 = 0; i0 < n; i0 += 16) {
                if (i0 + 16 > n) {
                    for (int i = i0; i < n; ++i) measureAt(i);
                    break;
                }
                __m128i any = _mm_setzero_si128();
                for (const auto& e : marks) {
                    const __m128i screen = _mm_and_si128(SixteenMarks(e[0] + i0), SixteenMarks(e[1] + i0));
                    const __m128i part = _mm_and_si128(SixteenMarks(e[2] + i0), SixteenMarks(e[3] + i0));
                    any = _mm_or_si128(any, _mm_and_si128(screen, part));
                }
                // (Only the measured columns: the even ones.)
                static_assert(kColumnStep == 2, "the measured columns are the even bytes");
                const unsigned clear =
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())));
                for (unsigned columns = ~clear & 0x5555; columns != 0; columns &= columns - 1)
                    measureAt(i0 + __builtin_ctz(columns));
            }
        }
    });
    std::vector<float> widths;
    for (const std::vector<float>& some : found) widths.insert(widths.end(), some.begin(), some.end());
    if (widths.size() < 16) return -1;
    std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
    return widths[widths.size() / 2];
}

void Keyer::Measure(const Image& picture, const KeySettings& settings, const KernelSet& kernels) {
    const Rect all{0, 0, picture.Width(), picture.Height()};
    Image none;
    KeyScratch scratch;
    Begin(picture, all, all, all, settings, none, kernels);
    ClassifyRows(0, RowCount(), scratch, kernels);
    Finish();
}

void Keyer::KeyPicture(const Image& picture, const Rect& area, const Rect& kept, const Rect& shown,
                       const KeySettings& settings, Image& out, const KernelSet& kernels) {
    KeyScratch scratch;
    Begin(picture, area, kept, shown, settings, out, kernels);
    ClassifyRows(0, RowCount(), scratch, kernels);
    Finish();
    KeyRows(0, RowCount(), scratch, kernels);
    FirmUpRows(0, RowCount());
    RepeatEdgeIntoCuts();
}

}  // namespace vistamat

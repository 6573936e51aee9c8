#include "screen_hue_near.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace vistamat {
namespace {

// Rows handed out at a time; each band starts its running counts anew.
constexpr int kBand = 64;
// The running counts of a band: one byte per pixel, with this many bytes of
// zeros before the row and after its last word of pixels (the sums along the
// row read up to kFirmReach beyond either end, 16 at a time).
constexpr int kPad = 32;
// The counts stay bytes: a column of 2 kReach + 1 marks, a box of firm ones.
static_assert(2 * ScreenHueNear::kReach + 1 <= 255, "column counts fit a byte");
static_assert((2 * ScreenHueNear::kFirmReach + 1) * (2 * ScreenHueNear::kFirmReach + 1) <= 255, "box counts fit a byte");
static_assert(ScreenHueNear::kFirmReach <= kPad - 16, "the sums along the row stay within the padding");

__m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void Store16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// counts += enter - leave over w pixels (either row may be null). A count
// never drops below 0: the row leaving was added when it entered.
void Slide(uint8_t* counts, const uint8_t* enter, const uint8_t* leave, int w) {
    int x = 0;
    if (enter && leave) {
        for (; x + 16 <= w; x += 16)
            Store16(counts + x, _mm_sub_epi8(_mm_add_epi8(Load16(counts + x), Load16(enter + x)), Load16(leave + x)));
        for (; x < w; ++x) counts[x] = static_cast<uint8_t>(counts[x] + enter[x] - leave[x]);
    } else if (enter) {
        for (; x + 16 <= w; x += 16) Store16(counts + x, _mm_add_epi8(Load16(counts + x), Load16(enter + x)));
        for (; x < w; ++x) counts[x] = static_cast<uint8_t>(counts[x] + enter[x]);
    } else if (leave) {
        for (; x + 16 <= w; x += 16) Store16(counts + x, _mm_sub_epi8(Load16(counts + x), Load16(leave + x)));
        for (; x < w; ++x) counts[x] = static_cast<uint8_t>(counts[x] - leave[x]);
    }
}

// One bit per pixel (bit i of word k for pixel 64 k + i): whether its count
// is above 0. The counts past the row's end are 0.
void NonZeroBits(const uint8_t* counts, int words, uint64_t* bits) {
    const __m128i zero = _mm_setzero_si128();
    for (int k = 0; k < words; ++k) {
        uint64_t word = 0;
        for (int j = 0; j < 4; ++j) {
            const int clear = _mm_movemask_epi8(_mm_cmpeq_epi8(Load16(counts + 64 * k + 16 * j), zero));
            word |= static_cast<uint64_t>(~clear & 0xFFFF) << (16 * j);
        }
        bits[k] = word;
    }
}

// Sets the bits `step` pixels either way of each set bit (1 <= step < 64).
void Widen(uint64_t* bits, int words, int step) {
    uint64_t before = 0;  // the word before, as it was
    for (int k = 0; k < words; ++k) {
        const uint64_t own = bits[k], after = k + 1 < words ? bits[k + 1] : 0;
        bits[k] = own | own << step | before >> (64 - step) | own >> step | after << (64 - step);
        before = own;
    }
}

// Sets the bits within `reach` pixels of each set bit: the reach doubles at
// each step.
void Spread(uint64_t* bits, int words, int reach) {
    for (int covered = 0; covered < reach;) {
        const int step = std::min(covered + 1, reach - covered);
        Widen(bits, words, step);
        covered += step;
    }
}

// The eight bytes (0 or 1, in memory order) of each byte of bits.
struct ByteMarks {
    uint64_t of[256];
    constexpr ByteMarks() : of() {
        for (int b = 0; b < 256; ++b)
            for (int j = 0; j < 8; ++j) of[b] |= static_cast<uint64_t>((b >> j) & 1) << (8 * j);
    }
};
constexpr ByteMarks kByteMarks;

// The bits as marks (0 or 1) of w pixels.
void BitsToMarks(const uint64_t* bits, int w, uint8_t* marks) {
    for (int x = 0; x < w; x += 64) {
        const uint64_t word = bits[x / 64];
        const int n = std::min(64, w - x);
        if (word == 0 || word == ~uint64_t{0}) {
            std::memset(marks + x, word == 0 ? 0 : 1, static_cast<size_t>(n));
            continue;
        }
        int j = 0;
        for (; j + 8 <= n; j += 8) std::memcpy(marks + x + j, &kByteMarks.of[(word >> j) & 0xFF], 8);
        for (; j < n; ++j) marks[x + j] = static_cast<uint8_t>((word >> j) & 1);
    }
}

// out[x]: the sum of counts[x - reach .. x + reach] (counts padded with
// zeros), sixteen at a time: the sums of pairs, then of fours, then the
// window from fours, a pair and one count (2 reach + 1 = 4 f + 2 p + o).
void SumAlongRow(const uint8_t* counts, int w, int reach, uint8_t* pairs, uint8_t* fours, uint8_t* out) {
    const int span = 2 * reach + 1, f = span / 4, p = (span % 4) / 2, o = span % 2;
    // pairs[x] = counts[x] + counts[x + 1], fours[x] = pairs[x] + pairs[x + 2], from x = -reach on
    for (int x = -reach; x < w + 16; x += 16)
        Store16(pairs + x, _mm_add_epi8(Load16(counts + x), Load16(counts + x + 1)));
    for (int x = -reach; x < w + 16; x += 16)
        Store16(fours + x, _mm_add_epi8(Load16(pairs + x), Load16(pairs + x + 2)));
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        int at = x - reach;
        __m128i sum = _mm_setzero_si128();
        for (int k = 0; k < f; ++k, at += 4) sum = _mm_add_epi8(sum, Load16(fours + at));
        if (p) sum = _mm_add_epi8(sum, Load16(pairs + at)), at += 2;
        if (o) sum = _mm_add_epi8(sum, Load16(counts + at));
        Store16(out + x, sum);
    }
    for (; x < w; ++x) {
        int sum = 0;
        for (int k = -reach; k <= reach; ++k) sum += counts[x + k];
        out[x] = static_cast<uint8_t>(sum);
    }
}

}  // namespace

void ScreenHueNear::Begin(const Rect& keyed) {
    area_ = keyed;
    const size_t size = keyed.Empty() ? 0 : static_cast<size_t>(keyed.Width()) * keyed.Height();
    // The planes only grow, keeping their memory between frames: the first
    // pass writes every mark of a frame before it is read, Build every count.
    for (std::vector<uint8_t>* plane : {&hued_, &near_, &beside_, &firm_, &firmAround_})
        if (plane->size() < size) plane->resize(size);
}

void ScreenHueNear::Build(const ParallelFor& parallel) { parallel(Bands(), [&](int band) { BuildBand(band); }); }

int ScreenHueNear::Bands() const { return area_.Empty() ? 0 : (area_.Height() + kBand - 1) / kBand; }

void ScreenHueNear::BuildBand(int band) { BuildRows(band * kBand, std::min(area_.Height(), (band + 1) * kBand)); }

void ScreenHueNear::BuildRows(int y0, int y1) {
    // Boxes of 2 reach + 1 pixels each way: running counts down the columns
    // (a byte per pixel), then along the row: for the screen's hue whether
    // any count is above 0, a bit per pixel widened by the reach; for the
    // firm pixels the sum over the reach.
    const int w = area_.Width(), h = area_.Height();
    const int words = (w + 63) / 64;
    const size_t span = kPad + static_cast<size_t>(words) * 64 + kPad;
    std::vector<uint8_t> counts(5 * span, 0);
    uint8_t* pairs = &counts[3 * span + kPad];
    uint8_t* fours = &counts[4 * span + kPad];
    std::vector<uint64_t> bits(static_cast<size_t>(words));
    struct Box {
        const std::vector<uint8_t>& marks;
        int reach;
        uint8_t* counts;
    };
    const Box boxes[3] = {{hued_, kReach, &counts[kPad]},
                          {hued_, kEdgeReach, &counts[span + kPad]},
                          {firm_, kFirmReach, &counts[2 * span + kPad]}};
    auto row = [&](const std::vector<uint8_t>& marks, int y) {
        return y >= 0 && y < h ? &marks[static_cast<size_t>(y) * w] : nullptr;
    };
    for (const Box& box : boxes)
        for (int y = std::max(0, y0 - box.reach); y <= std::min(h - 1, y0 + box.reach); ++y)
            Slide(box.counts, row(box.marks, y), nullptr, w);
    for (int y = y0; y < y1; ++y) {
        const size_t at = static_cast<size_t>(y) * w;
        NonZeroBits(boxes[0].counts, words, bits.data());
        Spread(bits.data(), words, kReach);
        BitsToMarks(bits.data(), w, &near_[at]);
        NonZeroBits(boxes[1].counts, words, bits.data());
        Spread(bits.data(), words, kEdgeReach);
        BitsToMarks(bits.data(), w, &beside_[at]);
        SumAlongRow(boxes[2].counts, w, kFirmReach, pairs, fours, &firmAround_[at]);
        if (y + 1 == y1) break;
        for (const Box& box : boxes) Slide(box.counts, row(box.marks, y + 1 + box.reach), row(box.marks, y - box.reach), w);
    }
}

}  // namespace vistamat

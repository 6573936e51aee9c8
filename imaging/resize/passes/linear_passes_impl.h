// The linear row and column passes, one template for every kernel set: the
// per-element formulas (the whole of the spare set's passes, and the tails of
// the others) and the vector bodies of sets 0 to 3 over their instruction-set
// policy. Every element gets the same value whichever code computes it.
// Include only from a kernel set's translation unit.
#pragma once

#include "core/simd_isa.h"

namespace qelcutdisp {
namespace {

// ---- per-element formulas -------------------------------------------------

// 8-bit row: 64 times the interpolated sample, halves rounded up.
inline std::int16_t RowU8(int l, int r, int w0, int w1) {
    // With weights that add up to 16384, dropping 8 of their 14 fraction bits leaves 6, which is
    // the factor 64. For l = 100, r = 200 and weights 12288 and 4096 the sum is 2048000, and
    // 2048128 >> 8 is 8000, or 125 * 64.
    const int v = (l * w0 + r * w1 + 128) >> 8;
    // The clamp mirrors the signed saturation of _mm_packs_epi32 in the vector bodies.
    // Non-negative weights that add up to 16384 give at most 255 * 64 = 16320, so it acts only on
    // other weights.
    return static_cast<std::int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// 16-bit unsigned row: the result is back at sample scale, so all 14 weight bits are shifted out
// and 8192 is the rounding half. Samples 1000 and 2001 at equal weights of 8192 give 24592384 >>
// 14 = 1501, the half rounded up.
inline std::uint16_t RowU16(std::uint32_t l, std::uint32_t r, std::int16_t w0, std::int16_t w1) {
    // The weights are taken as unsigned 16-bit values and the sum is modulo 2^32, as in the
    // unsigned PairDot16. Two samples of 65535 with weights adding up to 16384 stay below 2^31, so
    // nothing wraps for such weights.
    return static_cast<std::uint16_t>((l * static_cast<std::uint16_t>(w0) + r * static_cast<std::uint16_t>(w1) + 8192u) >> 14);
}

// 32-bit two's-complement sums (as the vector code forms them), shifted arithmetically.
inline int Wrap32(std::int64_t v) { return static_cast<int>(static_cast<std::uint32_t>(v)); }

// Signed 16-bit row at sample scale. Halves go towards positive infinity for negative sums too: -3
// and -4 at weights of 8192 give -57344 + 8192 = -49152, and the shift by 14 yields -3.
inline std::int16_t RowS16(int l, int r, int w0, int w1) {
    // The sum is formed in 64 bits because two products of -32768 * -32768 already reach 2^31,
    // which would overflow an int. Wrap32 then reduces it to what 32-bit lanes hold after wrapping
    // additions.
    const int sum = Wrap32(static_cast<std::int64_t>(l) * w0 + static_cast<std::int64_t>(r) * w1 + 8192);
    // The cast keeps the low 16 bits and does not saturate, unlike the 8-bit row formula.
    return static_cast<std::int16_t>(sum >> 14);
}

// Blends two rows made by RowU8. Their 6 fraction bits and the 14 of the weight make 20, so 524288
// is one half. With top = 8000 (125), bottom = 6400 (100) and w = 4096 the sum with the half is
// 125042688, and the shift gives 119 for the exact 118.75.
inline std::uint8_t ColumnU8Value(int top, int bottom, int w) {
    // Both weights are cut to signed 16 bits because the vector code holds them in such lanes. For
    // w in 0..16384 the casts change nothing.
    const int v = (top * static_cast<std::int16_t>(16384 - w) + bottom * static_cast<std::int16_t>(w) + 524288) >> 20;
    // Stands for the packs and packus steps at the end of VectorColumnU8, which bring each value
    // into 0..255.
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Unlike the 8-bit case the row values carry no extra fraction bits, so the shift is the 14 bits
// of the weight alone. Two samples of 65535 at any w up to 16384 give 1073733632 >> 14 = 65535, so
// the rounding half does not push a full-scale sample over.
inline std::uint16_t ColumnU16Value(std::uint32_t top, std::uint32_t bottom, std::uint32_t w) {
    // A w above 16384 wraps in the subtraction and is then cut to 16 bits, which is the same low
    // half that WeightPairOfRow puts in its lanes.
    const std::uint32_t w0 = static_cast<std::uint16_t>(16384u - w), w1 = static_cast<std::uint16_t>(w);
    return static_cast<std::uint16_t>((top * w0 + bottom * w1 + 8192u) >> 14);
}

// Same rounding and wrapping as RowS16, with the weight pair derived from the single row weight: w
// is the share of the bottom row and 16384 - w that of the top row.
inline std::int16_t ColumnS16Value(int top, int bottom, int w) {
    // Signed 16-bit weights, to match the signed multiplication in PairDot16.
    const int w0 = static_cast<std::int16_t>(16384 - w), w1 = static_cast<std::int16_t>(w);
    const int sum = Wrap32(static_cast<std::int64_t>(top) * w0 + static_cast<std::int64_t>(bottom) * w1 + 8192);
    return static_cast<std::int16_t>(sum >> 14);
}

// One weight per pixel, the share of b. At w = 0 finite samples return a exactly, while at w = 1
// rounding in b - a can make the result differ slightly from b. VectorRow1F32 uses the same
// operations in the same order; changing one form alone would make body and tail round
// differently.
inline float RowF32(float a, float b, float w) { return a + (b - a) * w; }

// Element types of the row formulas: the pixel at i and the one step elements on.
template <class T, class B>
inline B RowValue(const T* s, int i, int step, const std::int16_t* wp);

// The primary template has no body, so a pair of element types without a specialization does not
// build. In each specialization wp[0] weighs the sample at i and wp[1] the one step elements
// further on.
template <>
inline std::int16_t RowValue<std::uint8_t, std::int16_t>(const std::uint8_t* s, int i, int step, const std::int16_t* wp) {
    return RowU8(s[i], s[i + step], wp[0], wp[1]);
}
template <>
inline std::uint16_t RowValue<std::uint16_t, std::uint16_t>(const std::uint16_t* s, int i, int step,
                                                             const std::int16_t* wp) {
    return RowU16(s[i], s[i + step], wp[0], wp[1]);
}
template <>
inline std::int16_t RowValue<std::int16_t, std::int16_t>(const std::int16_t* s, int i, int step, const std::int16_t* wp) {
    return RowS16(s[i], s[i + step], wp[0], wp[1]);
}

// The unnamed pointer is never read; its type alone selects the overload. It is needed because the
// row values of the 8-bit and the signed 16-bit destination are both int16_t and could not tell
// the two apart.
inline std::uint8_t ColumnValue(std::uint8_t*, std::int16_t t, std::int16_t b, int w) { return ColumnU8Value(t, b, w); }
inline std::uint16_t ColumnValue(std::uint16_t*, std::uint16_t t, std::uint16_t b, int w) {
    return ColumnU16Value(t, b, static_cast<std::uint32_t>(w));
}
inline std::int16_t ColumnValue(std::int16_t*, std::int16_t t, std::int16_t b, int w) { return ColumnS16Value(t, b, w); }

// Scalar passes over a range of destination columns (pixels).
template <class T, class B>
inline void ScalarRow1(const T* s, int from, int to, const std::int32_t* co, const std::int16_t* cw, B* out) {
    // k is the absolute destination index, so a vector body can hand over its untouched pointers
    // and the index it stopped at. Pixel 3 reads s[co[3]] and s[co[3] + 1] with the weights cw[6]
    // and cw[7].
    for (int k = from; k < to; ++k) out[k] = RowValue<T, B>(s, co[k], 1, cw + 2 * k);
}

// C is the number of channels written for each pixel, step the distance in elements to the same
// channel of the next source pixel. They differ when three channels are taken from four-element
// pixels: C = 3, step = 4, and the output is still packed in threes.
template <class T, class B, int C>
inline void ScalarRowN(const T* s, int from, int to, int step, const std::int32_t* co, const std::int16_t* cw, B* out) {
    // The offsets in co count elements, not pixels, since the channel number is added to them
    // directly. All channels of a pixel share one weight pair.
    for (int k = from; k < to; ++k)
        for (int c = 0; c < C; ++c) out[C * k + c] = RowValue<T, B>(s, co[k] + c, step, cw + 2 * k);
}

template <class T, class B>
inline void ScalarColumn(T* d, int from, int to, int w, const B* top, const B* bottom) {
    // The range counts elements, so a row of several channels passes width times channels. Here d
    // is both the destination and the tag that selects the ColumnValue overload.
    for (int e = from; e < to; ++e) d[e] = ColumnValue(d, top[e], bottom[e], w);
}

// Three-channel rows into a four-channel destination. The range counts pixels: pixel 2 reads
// elements 6 to 8 of both rows and writes d[8] to d[10]. The fourth element, d[4 * p + 3], is left
// as it was, so its content is up to the caller.
template <class T, class B>
inline void ScalarColumn3Of4(T* d, int from, int to, int w, const B* top, const B* bottom) {
    for (int p = from; p < to; ++p)
        for (int c = 0; c < 3; ++c) d[4 * p + c] = ColumnValue(d, top[3 * p + c], bottom[3 * p + c], w);
}

// Unlike the integer rows this takes one weight per pixel, cw[k], since RowF32 needs only the
// share of the right sample. Channel count and step are plain arguments, so one function serves
// one, three and four channels.
inline void ScalarRowF32(const float* s, int from, int to, int C, int step, const std::int32_t* co, const float* cw,
                         float* out) {
    for (int k = from; k < to; ++k)
        for (int c = 0; c < C; ++c) out[C * k + c] = RowF32(s[co[k] + c], s[co[k] + c + step], cw[k]);
}

// The column uses two products, not the a + (b - a) * w form of the row; the two can round
// differently, so VectorColumnF32 has to keep this one. Both rows are read even at w = 0, where an
// infinite or NaN bottom value still makes the result NaN.
inline void ScalarColumnF32(float* d, int from, int to, float w, const float* top, const float* bottom) {
    const float c = 1.0f - w;
    for (int e = from; e < to; ++e) d[e] = top[e] * c + bottom[e] * w;
}

// Counts pixels and starts at 0, as it has no vector body to continue. The fourth element of each
// destination pixel is not written.
inline void ScalarColumn3Of4F32(float* d, int count, float w, const float* top, const float* bottom) {
    const float c = 1.0f - w;
    for (int p = 0; p < count; ++p)
        for (int k = 0; k < 3; ++k) d[4 * p + k] = top[3 * p + k] * c + bottom[3 * p + k] * w;
}

// ---- vector bodies ----------------------------------------------------------

inline __m128i WeightPair(const std::int16_t* wp) {
    // The copy reads both weights as one 32-bit value without any demand on alignment or aliasing.
    // The first weight lands in the low half of each lane, where the interleaved samples have the
    // left pixel.
    std::int32_t v;
    std::memcpy(&v, wp, 4);
    return _mm_set1_epi32(v);
}

// (0x4000 - w, w) in every 32-bit lane, as 16-bit weights.
inline __m128i WeightPairOfRow(int w) {
    // The cast to 16 bits keeps a negative 16384 - w from spreading its sign bits over w in the
    // upper half. For w = 4096 each lane is 0x10003000: 12288 for the top row below, 4096 for the
    // bottom row above.
    return _mm_set1_epi32(static_cast<int>((static_cast<std::uint32_t>(w) << 16) | static_cast<std::uint16_t>(16384 - w)));
}

// Rounds and shifts as RowU8 does but leaves out the clamp; that follows when the callers narrow
// the result with _mm_packs_epi32.
inline __m128i RoundShiftU8Row(__m128i sums) { return _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(128)), 8); }

// Two adjacent bytes at p as one 16-bit value.
inline int BytePair(const std::uint8_t* p) {
    // A copy, because p can be any byte address. On x86 the left sample becomes the low byte, so
    // it comes first again when the value is placed in a vector.
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Four source pairs of one-channel samples (l, r as one 16-bit value each).
template <class Isa>
inline __m128i Row1U8Quad(const std::uint8_t* s, const std::int32_t* co, const std::int16_t* cw) {
    // _mm_set_epi16 lists the highest lane first, hence the descending order: the pair of co[0]
    // ends up lowest and lines up with cw[0] and cw[1]. The upper half stays zero because four
    // pairs fill only eight bytes.
    const __m128i pairs = _mm_set_epi16(0, 0, 0, 0, static_cast<short>(BytePair(s + co[3])),
                                        static_cast<short>(BytePair(s + co[2])), static_cast<short>(BytePair(s + co[1])),
                                        static_cast<short>(BytePair(s + co[0])));
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cw));
    // The multiply-add forms l * w0 + r * w1 in one 32-bit lane per pixel. It works on signed
    // 16-bit lanes, which hold the widened bytes 0..255 without change.
    return RoundShiftU8Row(_mm_madd_epi16(Isa::WidenLoU8(pairs), w));
}

template <class Isa>
inline void VectorRow1U8(const std::uint8_t* s, int n, const std::int32_t* co, const std::int16_t* cw,
                         std::int16_t* out) {
    int k = 0;
    // Eight pixels a step, as two groups of four 32-bit results fill one vector of 16-bit values.
    // With n = 11 the loop makes pixels 0 to 7 and the scalar call 8 to 10; below 8 the scalar
    // code makes the whole row.
    for (; k + 8 <= n; k += 8) {
        const __m128i a = Row1U8Quad<Isa>(s, co + k, cw + 2 * k);
        // The second group is four pixels on, which is four offsets but eight weights.
        const __m128i b = Row1U8Quad<Isa>(s, co + k + 4, cw + 2 * k + 8);
        // Besides narrowing, this saturates to the signed 16-bit range and so performs the clamp
        // of RowU8.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packs_epi32(a, b));
    }
    ScalarRow1<std::uint8_t, std::int16_t>(s, k, n, co, cw, out);
}

// The weight pair of pixel I of the four pairs in w, in every 32-bit lane.
template <int I>
inline __m128i WeightOf(__m128i w) {
    return _mm_shuffle_epi32(w, _MM_SHUFFLE(I, I, I, I));
}

// One pixel of three channels (Step bytes apart): the left and right pixels'
// bytes interleaved; the fourth value is of no use.
template <class Isa, int Step>
inline __m128i Row3U8Pixel(const std::uint8_t* p, __m128i w) {
    __m128i l, r;
    if (Step == 4) {
        l = LoadU32(p);
        r = LoadU32(p + 4);
    } else {  // six bytes: L0 L1 L2 R0 and L2 R0 R1 R2
        // Only the first three bytes matter; the fourth belongs to the right pixel and fills the
        // value that is thrown away.
        l = LoadU32(p);
        // Loading at p + 3 would read one byte past the two pixels, which can be the end of the
        // row. Loading at p + 2 and shifting out the low byte gives R0 R1 R2 without touching
        // p[6].
        r = _mm_srli_epi32(LoadU32(p + 2), 8);
    }
    // Interleaving puts L0 R0, L1 R1 and L2 R2 side by side, so the multiply-add yields one
    // channel per 32-bit lane.
    return RoundShiftU8Row(_mm_madd_epi16(Isa::WidenLoU8(_mm_unpacklo_epi8(l, r)), w));
}

// Four values per pixel stored, the fourth overwritten by the next pixel: four
// pixels a step while a pixel follows them, the rest by the scalar code, so
// nothing past the row is written.
template <class Isa, int Step>
inline void VectorRow3U8Of(const std::uint8_t* s, int n, const std::int32_t* co, const std::int16_t* cw,
                           std::int16_t* out) {
    int k = 0;
    // Strictly less, because the last store of a step reaches o[12], the first value of pixel k +
    // 4. For n = 4 the scalar code does everything; for n = 5 one vector step runs and pixel 4,
    // done by the scalar code, replaces the surplus value.
    for (; k + 4 < n; k += 4) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cw + 2 * k));
        const __m128i v01 = _mm_packs_epi32(Row3U8Pixel<Isa, Step>(s + co[k], WeightOf<0>(w)),
                                            Row3U8Pixel<Isa, Step>(s + co[k + 1], WeightOf<1>(w)));
        const __m128i v23 = _mm_packs_epi32(Row3U8Pixel<Isa, Step>(s + co[k + 2], WeightOf<2>(w)),
                                            Row3U8Pixel<Isa, Step>(s + co[k + 3], WeightOf<3>(w)));
        std::int16_t* o = out + 3 * k;
        // The stores must run in ascending order. Each writes four values but moves on by three,
        // so the next one has to overwrite the surplus value at o[3], o[6] or o[9]; in another
        // order a surplus value would replace a finished channel.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), v01);
        // Stores the upper eight bytes, the second pixel. The cast to float only reinterprets the
        // bits and converts nothing.
        _mm_storeh_pi(reinterpret_cast<__m64*>(o + 3), _mm_castsi128_ps(v01));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 6), v23);
        _mm_storeh_pi(reinterpret_cast<__m64*>(o + 9), _mm_castsi128_ps(v23));
    }
    ScalarRowN<std::uint8_t, std::int16_t, 3>(s, k, n, Step, co, cw, out);
}

template <class Isa>
inline void VectorRow3U8(const std::uint8_t* s, int n, int pixelStep, const std::int32_t* co, const std::int16_t* cw,
                         std::int16_t* out) {
    // Turns the run-time step into a template constant, so the choice of load is settled outside
    // the pixel loop. Any step other than 4 is handled as 3.
    if (pixelStep == 4)
        VectorRow3U8Of<Isa, 4>(s, n, co, cw, out);
    else
        VectorRow3U8Of<Isa, 3>(s, n, co, cw, out);
}

// One pixel of four channels: its eight bytes (left and right pixel) interleaved.
template <class Isa>
inline __m128i Row4U8Pixel(const std::uint8_t* p, __m128i w) {
    // Reads exactly the eight bytes of the two neighbouring pixels, so nothing beyond the right
    // pixel is touched.
    const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    // The shift brings the right pixel down to the low four bytes; the interleave then pairs each
    // channel with its neighbour.
    return RoundShiftU8Row(_mm_madd_epi16(Isa::WidenLoU8(_mm_unpacklo_epi8(x, _mm_srli_si128(x, 4))), w));
}

template <class Isa>
inline void VectorRow4U8(const std::uint8_t* s, int n, const std::int32_t* co, const std::int16_t* cw,
                         std::int16_t* out) {
    int k = 0;
    // A full last group is allowed here, unlike in the three-channel pass: all four stored values
    // of a pixel are wanted, so the stores end exactly at out[4 * k + 15].
    for (; k + 4 <= n; k += 4) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cw + 2 * k));
        const __m128i v01 = _mm_packs_epi32(Row4U8Pixel<Isa>(s + co[k], WeightOf<0>(w)),
                                            Row4U8Pixel<Isa>(s + co[k + 1], WeightOf<1>(w)));
        const __m128i v23 = _mm_packs_epi32(Row4U8Pixel<Isa>(s + co[k + 2], WeightOf<2>(w)),
                                            Row4U8Pixel<Isa>(s + co[k + 3], WeightOf<3>(w)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k), v01);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k + 8), v23);
    }
    ScalarRowN<std::uint8_t, std::int16_t, 4>(s, k, n, 4, co, cw, out);
}

inline void VectorColumnU8(std::uint8_t* d, int count, int w, const std::int16_t* top, const std::int16_t* bottom) {
    const __m128i wp = WeightPairOfRow(w);
    const __m128i bias = _mm_set1_epi32(524288);
    int e = 0;
    // count is in elements, not pixels. Sixteen at a time fill one vector of bytes and need four
    // vectors of 32-bit sums in between.
    for (; e + 16 <= count; e += 16) {
        __m128i r[4];
        for (int h = 0; h < 2; ++h) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + e + 8 * h));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + e + 8 * h));
            // The top sample goes to the low half of each pair because WeightPairOfRow keeps 16384
            // - w there. Swapping the operands would exchange the weights of the rows.
            r[2 * h] = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(t, b), wp), bias), 20);
            r[2 * h + 1] = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(t, b), wp), bias), 20);
        }
        // After the shift by 20 a value lies within -2048..2047, so the first packing loses
        // nothing and the unsigned one does the clamping to 0..255. The order r[0] to r[3] keeps
        // the elements in sequence.
        const __m128i v = _mm_packus_epi16(_mm_packs_epi32(r[0], r[1]), _mm_packs_epi32(r[2], r[3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + e), v);
    }
    ScalarColumn<std::uint8_t, std::int16_t>(d, e, count, w, top, bottom);
}

// The 8-bit column pass for rows that hold only 0..16320, as the 8-bit row pass
// makes them from weight pairs (16384 - w, w) with 0 <= w <= 16384, and a row
// weight w of at most 16384. With d = bottom - top,
//   (top * (16384 - w) + bottom * w + 2^19) >> 20 = (top + 32 + floor(d * w / 2^14)) >> 6,
// and floor(d * w / 2^14) is the high half of the 16-bit product (2d) * (2w); a
// row weight of 16384 takes the bottom row alone. The same bytes as VectorColumnU8.
inline void VectorColumnU8OfBoundedRows(std::uint8_t* d, int count, int w, const std::int16_t* top,
                                        const std::int16_t* bottom) {
    // Doubled, a weight of 16384 would be 32768, which a signed 16-bit lane reads as -32768.
    // Reading the bottom row as both rows with weight 0 gives the same result, and the scalar tail
    // below uses the changed top and w as well.
    if (w == 16384) top = bottom, w = 0;
    const __m128i w2 = _mm_set1_epi16(static_cast<short>(2 * w)), bias = _mm_set1_epi16(32);
    auto eight = [&](int e) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + e));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + e));
        // Rows within 0..16320 keep the difference within -16320..16320, so doubling it still fits
        // 16 bits. With wider rows this step would wrap and the bytes would be wrong.
        const __m128i diff = _mm_sub_epi16(b, t);
        // For t = 8000, b = 6400 and w = 4096 the doubled difference is -3200 and the doubled
        // weight 8192. The high half of their product is -400, and (8000 + 32 - 400) >> 6 = 119,
        // as ColumnU8Value gives.
        return _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(t, bias), _mm_mulhi_epi16(_mm_add_epi16(diff, diff), w2)), 6);
    };
    int e = 0;
    // The values never leave 16-bit lanes, so two calls of eight elements make the sixteen bytes.
    // They are already in 0..255, as (16320 + 32) >> 6 is 255, and the packing only narrows them.
    for (; e + 16 <= count; e += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + e), _mm_packus_epi16(eight(e), eight(e + 8)));
    ScalarColumn<std::uint8_t, std::int16_t>(d, e, count, w, top, bottom);
}

// 32-bit products of interleaved (sample, weight) pairs of 16-bit lanes, then the
// sums of each element's two products.
template <class Isa, bool Signed>
inline __m128i PairDot16(__m128i samples, __m128i weights) {
    // The low 16 bits of a product are the same for signed and unsigned factors; only the high
    // half depends on Signed. _mm_madd_epi16 would not do for unsigned samples, as it would take
    // 40000 for -25536.
    const __m128i lo = _mm_mullo_epi16(samples, weights);
    const __m128i hi = Signed ? _mm_mulhi_epi16(samples, weights) : _mm_mulhi_epu16(samples, weights);
    // Interleaving low and high halves rebuilds the 32-bit products in element order, so the two
    // products of one element are neighbours when they are added.
    return Isa::PairSums32(_mm_unpacklo_epi16(lo, hi), _mm_unpackhi_epi16(lo, hi));
}

template <bool Signed>
inline __m128i RoundShift14(__m128i v) {
    // The addition wraps modulo 2^32, which is what Wrap32 reproduces in the signed scalar
    // formulas and uint32_t arithmetic in the unsigned ones.
    v = _mm_add_epi32(v, _mm_set1_epi32(8192));
    // The arithmetic shift keeps the sign of negative sums; the logical one treats a set top bit
    // as part of an unsigned sum, as the scalar code does.
    return Signed ? _mm_srai_epi32(v, 14) : _mm_srli_epi32(v, 14);
}

template <class Isa, class T, bool Signed>
inline void VectorRow1Ch16(const T* s, int n, const std::int32_t* co, const std::int16_t* cw, T* out) {
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        std::int32_t pair[4];
        // Four bytes are the left and right sample together. Copying them reads nothing past the
        // right sample and needs no alignment.
        for (int i = 0; i < 4; ++i) std::memcpy(&pair[i], s + co[k + i], 4);
        const __m128i x = _mm_setr_epi32(pair[0], pair[1], pair[2], pair[3]);
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cw + 2 * k));
        const __m128i v = RoundShift14<Signed>(PairDot16<Isa, Signed>(x, w));
        // Four results fill only half a vector, so v is passed twice and just the low eight bytes
        // are stored.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), Isa::PackLow16(v, v));
    }
    ScalarRow1<T, T>(s, k, n, co, cw, out);
}

template <class Isa, class T, bool Signed>
inline void VectorRow4Ch16(const T* s, int n, const std::int32_t* co, const std::int16_t* cw, T* out) {
    int k = 0;
    // Two pixels of four channels fill one output vector. An odd last pixel is left to the scalar
    // call.
    for (; k + 2 <= n; k += 2) {
        __m128i r[2];
        for (int g = 0; g < 2; ++g) {
            const T* p = s + co[k + g];
            // Loads the four channels of the left pixel and of the right one, eight samples in
            // all, and pairs them by channel.
            const __m128i lr = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 4)));
            // Each pixel has its own weight pair, repeated over its four channels.
            r[g] = RoundShift14<Signed>(PairDot16<Isa, Signed>(lr, WeightPair(cw + 2 * (k + g))));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k), Isa::PackLow16(r[0], r[1]));
    }
    ScalarRowN<T, T, 4>(s, k, n, 4, co, cw, out);
}

// Three channels of 16-bit samples, pixel by pixel (the last one scalar).
template <class Isa, class T, bool Signed>
inline void VectorRow3Ch16(const T* s, int n, int pixelStep, const std::int32_t* co, const std::int16_t* cw, T* out) {
    // Any step other than 4 becomes 3. The same value goes to the scalar call, so body and tail
    // read the source alike.
    const int step = pixelStep == 4 ? 4 : 3;
    int k = 0;
    // The last pixel is excluded because each store writes four values and moves on by three; the
    // fourth lands on the next pixel, which then overwrites it. For n = 3 pixels 0 and 1 are done
    // here, and for n = 1 the loop does not run.
    for (; k + 1 < n; ++k) {
        const T* p = s + co[k];
        __m128i l, r;
        if (step == 4) {
            l = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            r = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 4));
        } else {
            // Takes the two packed pixels as eight bytes and four more, twelve in all. A full
            // sixteen-byte load would read two samples past the right pixel.
            const __m128i x = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), LoadU32(p + 4));
            l = x;
            // Six bytes are three samples, so the right pixel moves to the lanes of the left one.
            // The fourth lane then pairs unrelated samples, and its result is the surplus value.
            r = _mm_srli_si128(x, 6);
        }
        const __m128i v = RoundShift14<Signed>(PairDot16<Isa, Signed>(_mm_unpacklo_epi16(l, r), WeightPair(cw + 2 * k)));
        // The pixels must be written in ascending order, since each store leaves a surplus value
        // at out[3 * k + 3] that only the following pixel replaces.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 3 * k), Isa::PackLow16(v, v));
    }
    ScalarRowN<T, T, 3>(s, k, n, step, co, cw, out);
}

template <class Isa, class T, bool Signed>
inline void VectorColumn16(T* d, int count, int w, const T* top, const T* bottom) {
    const __m128i wp = WeightPairOfRow(w);
    int e = 0;
    // count is in elements. The low and high interleaves give four sums each, and together they
    // fill one vector of eight 16-bit results.
    for (; e + 8 <= count; e += 8) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + e));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + e));
        const __m128i lo = RoundShift14<Signed>(PairDot16<Isa, Signed>(_mm_unpacklo_epi16(t, b), wp));
        const __m128i hi = RoundShift14<Signed>(PairDot16<Isa, Signed>(_mm_unpackhi_epi16(t, b), wp));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + e), Isa::PackLow16(lo, hi));
    }
    // The tail recomputes both weights from w by the rule of WeightPairOfRow, so the switch from
    // vector to scalar code leaves no step in the row.
    ScalarColumn<T, T>(d, e, count, w, top, bottom);
}

inline void VectorRow1F32(const float* s, int n, const std::int32_t* co, const float* cw, float* out) {
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        // The offsets are arbitrary, so the samples are collected one by one; _mm_setr_ps keeps
        // pixel k in the lowest lane, in line with cw[k].
        const __m128 a = _mm_setr_ps(s[co[k]], s[co[k + 1]], s[co[k + 2]], s[co[k + 3]]);
        const __m128 b = _mm_setr_ps(s[co[k] + 1], s[co[k + 1] + 1], s[co[k + 2] + 1], s[co[k + 3] + 1]);
        const __m128 w = _mm_loadu_ps(cw + k);
        _mm_storeu_ps(out + k, _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), w)));
    }
    // One channel with a step of one element: the right sample is the direct neighbour, as in the
    // loads above.
    ScalarRowF32(s, k, n, 1, 1, co, cw, out);
}

inline void VectorColumnF32(float* d, int count, float w, const float* top, const float* bottom) {
    // Computed once and spread over all lanes; the scalar tail forms the same 1 - w for itself.
    const float c = 1.0f - w;
    const __m128 vc = _mm_set1_ps(c), vw = _mm_set1_ps(w);
    int e = 0;
    for (; e + 4 <= count; e += 4)
        _mm_storeu_ps(d + e, _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(top + e), vc), _mm_mul_ps(_mm_loadu_ps(bottom + e), vw)));
    ScalarColumnF32(d, e, count, w, top, bottom);
}

}  // namespace
}  // namespace qelcutdisp

// ---- named passes -------------------------------------------------------------

// The passes every set holds, vector code over the policy Isa.
#define QEL_DEFINE_LINEAR_VECTOR_PASSES(V, Isa)                                                                     \
    namespace qelcutdisp {                                                                                          \
    void ResizeLinearRow1ChU8_##V(const std::uint8_t* s, std::uint32_t n, const std::int32_t* co,                   \
                                  const std::int16_t* cw, std::int16_t* out) {                                      \
        VectorRow1U8<Isa>(s, static_cast<int>(n), co, cw, out);                                                     \
    }                                                                                                               \
    void ResizeLinearRow3ChU8_##V(const std::uint8_t* s, std::uint32_t n, int ps, const std::int32_t* co,           \
                                  const std::int16_t* cw, std::int16_t* out) {                                      \
        VectorRow3U8<Isa>(s, static_cast<int>(n), ps, co, cw, out);                                                 \
    }                                                                                                               \
    void ResizeLinearRow4ChU8_##V(const std::uint8_t* s, std::uint32_t n, const std::int32_t* co,                   \
                                  const std::int16_t* cw, std::int16_t* out) {                                      \
        VectorRow4U8<Isa>(s, static_cast<int>(n), co, cw, out);                                                     \
    }                                                                                                               \
    void ResizeLinearColumnU8_##V(std::uint8_t* d, std::uint32_t n, std::uint16_t w, const std::int16_t* t,         \
                                  const std::int16_t* b) {                                                          \
        VectorColumnU8(d, static_cast<int>(n), w, t, b);                                                            \
    }                                                                                                               \
    void ResizeLinearColumn3Of4U8_##V(std::uint8_t* d, std::uint32_t n, std::uint16_t w, const std::int16_t* t,     \
                                      const std::int16_t* b) {                                                      \
        ScalarColumn3Of4<std::uint8_t, std::int16_t>(d, 0, static_cast<int>(n), w, t, b);                          \
    }                                                                                                               \
    void ResizeLinearRow1ChU16_##V(const std::uint16_t* s, std::uint32_t n, const std::int32_t* co,                 \
                                   const std::int16_t* cw, std::uint16_t* out) {                                    \
        VectorRow1Ch16<Isa, std::uint16_t, false>(s, static_cast<int>(n), co, cw, out);                             \
    }                                                                                                               \
    void ResizeLinearRow4ChU16_##V(const std::uint16_t* s, std::uint32_t n, const std::int32_t* co,                 \
                                   const std::int16_t* cw, std::uint16_t* out) {                                    \
        VectorRow4Ch16<Isa, std::uint16_t, false>(s, static_cast<int>(n), co, cw, out);                             \
    }                                                                                                               \
    void ResizeLinearColumnU16_##V(std::uint16_t* d, std::uint32_t n, std::uint16_t w, const std::uint16_t* t,      \
                                   const std::uint16_t* b) {                                                        \
        VectorColumn16<Isa, std::uint16_t, false>(d, static_cast<int>(n), w, t, b);                                 \
    }                                                                                                               \
    void ResizeLinearColumn3Of4U16_##V(std::uint16_t* d, std::uint32_t n, std::uint16_t w, const std::uint16_t* t,  \
                                       const std::uint16_t* b) {                                                    \
        ScalarColumn3Of4<std::uint16_t, std::uint16_t>(d, 0, static_cast<int>(n), w, t, b);                        \
    }                                                                                                               \
    void ResizeLinearRow1ChS16_##V(const std::int16_t* s, std::uint32_t n, const std::int32_t* co,                  \
                                   const std::int16_t* cw, std::int16_t* out) {                                     \
        VectorRow1Ch16<Isa, std::int16_t, true>(s, static_cast<int>(n), co, cw, out);                               \
    }                                                                                                               \
    void ResizeLinearRow3ChS16_##V(const std::int16_t* s, std::uint32_t n, int ps, const std::int32_t* co,          \
                                   const std::int16_t* cw, std::int16_t* out) {                                     \
        VectorRow3Ch16<Isa, std::int16_t, true>(s, static_cast<int>(n), ps, co, cw, out);                           \
    }                                                                                                               \
    void ResizeLinearRow4ChS16_##V(const std::int16_t* s, std::uint32_t n, const std::int32_t* co,                  \
                                   const std::int16_t* cw, std::int16_t* out) {                                     \
        VectorRow4Ch16<Isa, std::int16_t, true>(s, static_cast<int>(n), co, cw, out);                               \
    }                                                                                                               \
    void ResizeLinearColumnS16_##V(std::int16_t* d, std::uint32_t n, std::uint16_t w, const std::int16_t* t,        \
                                   const std::int16_t* b) {                                                         \
        VectorColumn16<Isa, std::int16_t, true>(d, static_cast<int>(n), w, t, b);                                   \
    }                                                                                                               \
    void ResizeLinearColumn3Of4S16_##V(std::int16_t* d, std::uint32_t n, std::uint16_t w, const std::int16_t* t,    \
                                       const std::int16_t* b) {                                                     \
        ScalarColumn3Of4<std::int16_t, std::int16_t>(d, 0, static_cast<int>(n), w, t, b);                          \
    }                                                                                                               \
    void ResizeLinearRow1ChF32_##V(const float* s, std::uint32_t n, const std::int32_t* co, const float* cw,        \
                                   float* out) {                                                                    \
        VectorRow1F32(s, static_cast<int>(n), co, cw, out);                                                         \
    }                                                                                                               \
    void ResizeLinearColumnF32_##V(float* d, std::uint32_t n, const float* w, const float* t, const float* b) {     \
        VectorColumnF32(d, static_cast<int>(n), *w, t, b);                                                          \
    }                                                                                                               \
    void ResizeLinearColumn3Of4F32_##V(float* d, int n, float w, const float* t, const float* b) {                  \
        ScalarColumn3Of4F32(d, n, w, t, b);                                                                         \
    }                                                                                                               \
    }

// Scalar three-channel 16-bit unsigned row pass (sets 0, 1 and the spare set).
#define QEL_DEFINE_LINEAR_ROW3_U16(V)                                                                          \
    namespace qelcutdisp {                                                                                     \
    void ResizeLinearRow3ChU16_##V(const std::uint16_t* s, std::uint32_t n, int ps, const std::int32_t* co,    \
                                   const std::int16_t* cw, std::uint16_t* out) {                               \
        ScalarRowN<std::uint16_t, std::uint16_t, 3>(s, 0, static_cast<int>(n), ps, co, cw, out);               \
    }                                                                                                          \
    }

// Scalar float rows of three (any pixel step) and four channels.
#define QEL_DEFINE_LINEAR_F32_ROW3(V)                                                                          \
    namespace qelcutdisp {                                                                                     \
    void ResizeLinearRow3ChF32_##V(const float* s, int n, int ps, const std::int32_t* co, const float* cw,     \
                                   float* out) {                                                               \
        ScalarRowF32(s, 0, n, 3, ps, co, cw, out);                                                             \
    }                                                                                                          \
    }
// Channel count and pixel step are both fixed at 4, so there is no step argument as in the
// three-channel macro. The expansion opens its own namespace block, so it has to be used at file
// scope, and V is pasted onto the function name, so each set needs a different V.
#define QEL_DEFINE_LINEAR_F32_ROW4(V)                                                                          \
    namespace qelcutdisp {                                                                                     \
    void ResizeLinearRow4ChF32_##V(const float* s, int n, const std::int32_t* co, const float* cw, float* out) { \
        ScalarRowF32(s, 0, n, 4, 4, co, cw, out);                                                              \
    }                                                                                                          \
    }

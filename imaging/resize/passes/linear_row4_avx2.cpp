// The 8-bit row passes with 32-byte registers (compiled for AVX2): the values
// of every set's ResizeLinearRow4ChU8 and ResizeLinearRow3ChU8.
#include <algorithm>

#include "resize/passes/linear_passes.h"
#include "resize/passes/linear_passes_impl.h"

namespace qelcutdisp {

namespace {

// Pixels k (lower lane) and k + 1 (upper lane) of four channels, as 32-bit sums rounded and shifted.
inline __m256i Row4U8PixelPair(const std::uint8_t* left, const std::uint8_t* right, __m256i w) {
    const __m256i x = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(left))),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(right)), 1);
    const __m256i pairs = _mm256_unpacklo_epi8(_mm256_unpacklo_epi8(x, _mm256_srli_si256(x, 4)), _mm256_setzero_si256());
    return _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(pairs, w), _mm256_set1_epi32(128)), 8);
}

// Eight bytes at each of a, b (lower lane) and c, e (upper lane).
inline __m256i LoadEightEach(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                             const std::uint8_t* e) {
    const __m128i lo = _mm_castpd_si128(_mm_loadh_pd(
        _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a))), reinterpret_cast<const double*>(b)));
    const __m128i hi = _mm_castpd_si128(_mm_loadh_pd(
        _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c))), reinterpret_cast<const double*>(e)));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// With weights (16384 - w, w), 0 <= w <= 16384, the row value is
//   (l * (16384 - w) + r * w + 128) >> 8 = 64 l + (((r - l) * w + 128) >> 8),
// the same values with 16-bit lanes throughout.

// Byte selectors pairing, in each lane, the left byte of every channel with
// its right one `apart` bytes on: the pixels at b and b + stride (four
// channels: both pixels of an 8-byte group; three: stride 6, the rest zero).
inline __m256i PairBytes(int b, int apart, int channels, int stride) {
    alignas(32) char sel[32];
    for (int lane = 0; lane < 2; ++lane)
        for (int i = 0; i < 8; ++i) {
            const int p = i / channels, c = i % channels;
            const bool used = p < 2 && (channels == 4 || i < 6);
            sel[16 * lane + 2 * i] = static_cast<char>(used ? b + p * stride + c : -128);
            sel[16 * lane + 2 * i + 1] = static_cast<char>(used ? b + p * stride + c + apart : -128);
        }
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(sel));
}

// The row values of left-right byte pairs (as PairBytes lays them out), w2
// holding 2w saturated to 32767: 64 (r - l) and 64 l each come from one
// multiply-add, and ((r - l) w + 128) >> 8 is the rounded high product of
// 64 (r - l) and 2w (_mm256_mulhrs_epi16), or of 64 (r - l) and 32767 for
// w = 16384 (both 64 (r - l), as |64 (r - l)| <= 16320).
inline __m256i PairedRowValues(__m256i pairs, __m256i w2) {
    const __m256i d = _mm256_maddubs_epi16(pairs, _mm256_set1_epi16(0x40C0));  // bytes -64, 64
    const __m256i l = _mm256_maddubs_epi16(pairs, _mm256_set1_epi16(0x0040));  // bytes 64, 0
    return _mm256_add_epi16(l, _mm256_mulhrs_epi16(d, w2));
}

inline __m256i PairedRowValues(__m256i x, __m256i pairBytes, __m256i w2) {
    return PairedRowValues(_mm256_shuffle_epi8(x, pairBytes), w2);
}

// The doubled right weights (saturated) of four pixels, each in the four 16-bit lanes of its pixel.
inline __m256i FourWeights(const std::int16_t* cw) {
    const __m256i w = _mm256_shuffle_epi8(
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cw))),
        _mm256_setr_epi8(2, 3, 2, 3, 2, 3, 2, 3, 6, 7, 6, 7, 6, 7, 6, 7, 10, 11, 10, 11, 10, 11, 10, 11, 14, 15, 14, 15,
                         14, 15, 14, 15));
    return _mm256_adds_epi16(w, w);
}

// The row values of four-channel pixels k..k+3.
inline __m256i ConvexRow4Group(const std::uint8_t* s, int k, const std::int32_t* co, const std::int16_t* cw,
                               __m256i pairBytes) {
    const std::int32_t a = co[k];
    // Pixels two source pixels apart (halving) read one run of 32 bytes.
    const __m256i x = co[k + 1] == a + 8 && co[k + 2] == a + 16 && co[k + 3] == a + 24
                          ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + a))
                          : LoadEightEach(s + a, s + co[k + 1], s + co[k + 2], s + co[k + 3]);
    return PairedRowValues(x, pairBytes, FourWeights(cw + 2 * k));
}

void ConvexRow4(const std::uint8_t* s, int n, const std::int32_t* co, const std::int16_t* cw, std::int16_t* out) {
    const __m256i pairBytes = PairBytes(0, 4, 4, 8);
    int k = 0;
    for (; k + 4 <= n; k += 4)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * k), ConvexRow4Group(s, k, co, cw, pairBytes));
    ScalarRowN<std::uint8_t, std::int16_t, 4>(s, k, n, 4, co, cw, out);
}

// VectorColumnU8OfBoundedRows of sixteen elements; w2 holds twice the row weight.
inline __m256i BoundedColumn(__m256i t, __m256i b, __m256i w2) {
    const __m256i diff = _mm256_sub_epi16(b, t);
    return _mm256_srai_epi16(
        _mm256_add_epi16(_mm256_add_epi16(t, _mm256_set1_epi16(32)), _mm256_mulhi_epi16(_mm256_add_epi16(diff, diff), w2)),
        6);
}

// Two registers of sixteen 16-bit values as 32 bytes in order.
inline __m256i PackInOrder(__m256i a, __m256i b) {
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), _MM_SHUFFLE(3, 1, 2, 0));
}

// Three channels 3 or 4 bytes apart. With 3, each pixel's eight bytes are read
// from two before it (the right pixel ends the group), so a group runs only
// where every pixel lies two bytes or more into the row.
template <int Step>
void ConvexRow3(const std::uint8_t* s, int from, int n, const std::int32_t* co, const std::int16_t* cw,
                std::int16_t* out) {
    const int back = Step == 3 ? 2 : 0;
    const __m256i pairBytes = PairBytes(back, Step, 4, 8);
    // Four values a pixel, the fourth dropped: 12 bytes a lane, then 4 spare
    // that the next store overwrites, so a group runs while a pixel follows it.
    const __m256i drop = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1, 0, 1, 2, 3, 4, 5, 8, 9,
                                          10, 11, 12, 13, -1, -1, -1, -1);
    int k = from;
    while (k + 4 < n) {
        const std::int32_t a = co[k], b = co[k + 1], c = co[k + 2], e = co[k + 3];
        if (Step == 3 && std::min(std::min(a, b), std::min(c, e)) < back) {
            ScalarRowN<std::uint8_t, std::int16_t, 3>(s, k, k + 1, Step, co, cw, out);
            ++k;
            continue;
        }
        const __m256i x = LoadEightEach(s + a - back, s + b - back, s + c - back, s + e - back);
        const __m256i v = _mm256_shuffle_epi8(PairedRowValues(x, pairBytes, FourWeights(cw + 2 * k)), drop);
        std::int16_t* o = out + 3 * k;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 6), _mm256_extracti128_si256(v, 1));
        k += 4;
    }
    ScalarRowN<std::uint8_t, std::int16_t, 3>(s, k, n, Step, co, cw, out);
}

}  // namespace

void ResizeLinearColumnU8BoundedAvx2(std::uint8_t* d, std::uint32_t count, std::uint16_t weight,
                                     const std::int16_t* top, const std::int16_t* bottom) {
    // VectorColumnU8OfBoundedRows, 32 elements a step.
    int w = weight;
    if (w == 16384) top = bottom, w = 0;
    const __m256i w2 = _mm256_set1_epi16(static_cast<short>(2 * w));
    auto sixteen = [&](int e) {
        return BoundedColumn(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + e)),
                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + e)), w2);
    };
    const int n = static_cast<int>(count);
    int e = 0;
    for (; e + 32 <= n; e += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + e), PackInOrder(sixteen(e), sixteen(e + 16)));
    VectorColumnU8OfBoundedRows(d + e, n - e, w, top + e, bottom + e);
}

void ResizeLinearRow4ChU8_Avx2(const std::uint8_t* s, std::uint32_t count, const std::int32_t* co,
                               const std::int16_t* cw, std::int16_t* out) {
    const int n = static_cast<int>(count);
    const __m256i firstPair = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1), secondPair = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m256i w = _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cw + 2 * k)));
        const __m256i v01 = Row4U8PixelPair(s + co[k], s + co[k + 1], _mm256_permutevar8x32_epi32(w, firstPair));
        const __m256i v23 = Row4U8PixelPair(s + co[k + 2], s + co[k + 3], _mm256_permutevar8x32_epi32(w, secondPair));
        // Packing works per lane (pixels 0 2 | 1 3); the 64-bit quarter swap puts them in order.
        const __m256i v = _mm256_permute4x64_epi64(_mm256_packs_epi32(v01, v23), _MM_SHUFFLE(3, 1, 2, 0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * k), v);
    }
    ScalarRowN<std::uint8_t, std::int16_t, 4>(s, k, n, 4, co, cw, out);
}

void ResizeLinearRow4ChU8ConvexAvx2(const std::uint8_t* s, std::uint32_t n, const std::int32_t* co,
                                    const std::int16_t* cw, std::int16_t* out) {
    ConvexRow4(s, static_cast<int>(n), co, cw, out);
}

void ResizeLinearRow3ChU8ConvexAvx2(const std::uint8_t* s, std::uint32_t n, int pixelStep, const std::int32_t* co,
                                    const std::int16_t* cw, std::int16_t* out) {
    if (pixelStep == 4)
        ConvexRow3<4>(s, 0, static_cast<int>(n), co, cw, out);
    else
        ConvexRow3<3>(s, 0, static_cast<int>(n), co, cw, out);
}

namespace {

// The right weights of pixels p and p + 1 of each lane's four, three lanes each.
inline __m256i SixWeights(__m256i w, int p) {
    const auto c = [](int v) { return static_cast<char>(v); };
    const char a = c(4 * p + 2), b = c(4 * p + 3), e = c(4 * p + 6), f = c(4 * p + 7), z = -128;
    return _mm256_shuffle_epi8(w, _mm256_setr_epi8(a, b, a, b, a, b, e, f, e, f, e, f, z, z, z, z, a, b, a, b, a, b, e,
                                                   f, e, f, e, f, z, z, z, z));
}

inline __m256i LoadTwo16(const std::uint8_t* lo, const std::uint8_t* hi) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 1);
}

// True when the eight pixels from k lie `step` bytes apart.
inline bool EvenRun(const std::int32_t* co, int k, int step) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(co + k));
    const __m256i run = _mm256_add_epi32(_mm256_set1_epi32(co[k]),
                                         _mm256_mullo_epi32(_mm256_set1_epi32(step), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(c, run)) == -1;
}

// Both rows' passes and the column pass in one: `steps` blends runs of pixels
// straight from the source rows and says where it stopped; the rest goes
// through the buffers.
template <int Channels, class Steps>
void RowPairOf(const std::uint8_t* srcTop, const std::uint8_t* srcBottom, std::uint32_t count, const std::int32_t* co,
               const std::int16_t* cw, std::uint16_t weight, std::uint8_t* d, std::int16_t* top, std::int16_t* bottom,
               Steps steps) {
    int w = weight;
    if (w == 16384) srcTop = srcBottom, w = 0;
    const int n = static_cast<int>(count);
    const int k = steps(srcTop, srcBottom, n, w, _mm256_set1_epi16(static_cast<short>(2 * w)));
    ScalarRowN<std::uint8_t, std::int16_t, Channels>(srcTop, k, n, Channels, co, cw, top);
    ScalarRowN<std::uint8_t, std::int16_t, Channels>(srcBottom, k, n, Channels, co, cw, bottom);
    VectorColumnU8OfBoundedRows(d + Channels * k, Channels * (n - k), w, top + Channels * k, bottom + Channels * k);
}

}  // namespace

void ResizeLinearRowPair4ChU8ConvexAvx2(const std::uint8_t* srcTop, const std::uint8_t* srcBottom, std::uint32_t count,
                                        const std::int32_t* co, const std::int16_t* cw, std::uint16_t weight,
                                        std::uint8_t* d, std::int16_t* top, std::int16_t* bottom) {
    const auto steps = [&](const std::uint8_t* rowTop, const std::uint8_t* rowBottom, int n, int, __m256i w2) {
        const __m256i pairBytes = PairBytes(0, 4, 4, 8);
        auto rowValues = [&](__m256i x, __m256i w) { return PairedRowValues(x, pairBytes, w); };
        int k = 0;
        for (; k + 8 <= n; k += 8) {
            const __m256i w0 = FourWeights(cw + 2 * k), w1 = FourWeights(cw + 2 * k + 8);
            __m256i t0, t1, b0, b1;
            if (EvenRun(co, k, 8)) {  // halving: eight pixel pairs in 64 bytes
                const std::uint8_t *t = rowTop + co[k], *b = rowBottom + co[k];
                t0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t));
                t1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + 32));
                b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
                b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32));
            } else {
                const std::int32_t* c = co + k;
                t0 = LoadEightEach(rowTop + c[0], rowTop + c[1], rowTop + c[2], rowTop + c[3]);
                t1 = LoadEightEach(rowTop + c[4], rowTop + c[5], rowTop + c[6], rowTop + c[7]);
                b0 = LoadEightEach(rowBottom + c[0], rowBottom + c[1], rowBottom + c[2], rowBottom + c[3]);
                b1 = LoadEightEach(rowBottom + c[4], rowBottom + c[5], rowBottom + c[6], rowBottom + c[7]);
            }
            const __m256i v0 = BoundedColumn(rowValues(t0, w0), rowValues(b0, w0), w2);
            const __m256i v1 = BoundedColumn(rowValues(t1, w1), rowValues(b1, w1), w2);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * k), PackInOrder(v0, v1));
        }
        return k;
    };
    RowPairOf<4>(srcTop, srcBottom, count, co, cw, weight, d, top, bottom, steps);
}

void ResizeLinearRowPair3ChU8ConvexAvx2(const std::uint8_t* srcTop, const std::uint8_t* srcBottom, std::uint32_t count,
                                        const std::int32_t* co, const std::int16_t* cw, std::uint16_t weight,
                                        std::uint8_t* d, std::int16_t* top, std::int16_t* bottom) {
    const auto steps = [&](const std::uint8_t* rowTop, const std::uint8_t* rowBottom, int n, int w, __m256i w2) {
        // Pixels 0, 1 | 4, 5 of eight (two apart, six bytes) read from 16 bytes at
        // their first byte; pixels 2, 3 | 6, 7 from 16 bytes four before theirs, so
        // nothing past the eighth right pixel is read.
        const __m256i pairA = PairBytes(0, 3, 3, 6), pairB = PairBytes(4, 3, 3, 6);
        // Twelve bytes a lane, then four that the next step overwrites.
        const __m256i compact = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1, 0, 1, 2, 3, 4, 5, 8,
                                                 9, 10, 11, 12, 13, -1, -1, -1, -1);
        int k = 0;
        for (; k + 10 <= n; k += 8) {
            if (!EvenRun(co, k, 6)) {
                ConvexRow3<3>(rowTop, k, k + 8, co, cw, top);
                ConvexRow3<3>(rowBottom, k, k + 8, co, cw, bottom);
                VectorColumnU8OfBoundedRows(d + 3 * k, 24, w, top + 3 * k, bottom + 3 * k);
                continue;
            }
            __m256i weights = LoadTwo16(reinterpret_cast<const std::uint8_t*>(cw + 2 * k),
                                        reinterpret_cast<const std::uint8_t*>(cw + 2 * k + 8));
            weights = _mm256_adds_epi16(weights, weights);
            const __m256i wA = SixWeights(weights, 0), wB = SixWeights(weights, 2);
            const std::uint8_t *t = rowTop + co[k], *b = rowBottom + co[k];
            const __m256i vA = BoundedColumn(PairedRowValues(LoadTwo16(t, t + 24), pairA, wA),
                                             PairedRowValues(LoadTwo16(b, b + 24), pairA, wA), w2);
            const __m256i vB = BoundedColumn(PairedRowValues(LoadTwo16(t + 8, t + 32), pairB, wB),
                                             PairedRowValues(LoadTwo16(b + 8, b + 32), pairB, wB), w2);
            const __m256i v = _mm256_shuffle_epi8(_mm256_packus_epi16(vA, vB), compact);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * k), _mm256_castsi256_si128(v));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * k + 12), _mm256_extracti128_si256(v, 1));
        }
        return k;
    };
    RowPairOf<3>(srcTop, srcBottom, count, co, cw, weight, d, top, bottom, steps);
}

}  // namespace qelcutdisp

// Cubic row and column passes, one template per family over a set policy.
// Two evaluation orders exist: the four-lane form of the vector groups and the
// single-element form of the remainders; they round apart in the last bits,
// which can move an integer result by one, and the sets keep that difference.
// Every operation is single precision and rounded on its own. Include only
// from a kernel set's translation unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#if defined(__AVX__)
#include <immintrin.h>
#elif defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#include <type_traits>

#include "resize/taps/cubic.h"
#include "resize/taps/tap_convert.h"

namespace qelcutdisp {
namespace {

// Sets 0 and 1: groups of four in the four-lane form; 16-bit unsigned groups
// pack like the signed-saturation vector code (no conversion: 65535).
struct CubicSet0 {
    static constexpr bool kGroups = true;
    static constexpr bool kU16Unsigned = false;
};
// Sets 2 and 3 pack 16-bit unsigned groups with unsigned saturation (→ 0).
struct CubicSet2 : CubicSet0 {
    static constexpr bool kU16Unsigned = true;
};
// The spare set: every element in the single-element form.
struct CubicSpare {
    static constexpr bool kGroups = false;
    static constexpr bool kU16Unsigned = true;
};

struct CubicWeights {
    float a, b, c;
};

constexpr float kCubicThird = 0x1.555554p-2f;      // one unit below the float nearest 1/3
constexpr float kCubicLaneHalf = 0x1.000004p-1f;   // 0.50000012

inline CubicWeights CubicLaneWeights(float t) {
    const float a = t + 1.0f;
    const float b = (t * 0.5f) * a;
    return {a, b, ((t - 1.0f) * kCubicThird) * b};
}
inline float CubicLane(float p0, float p1, float p2, float p3, const CubicWeights& w) {
    const float d1 = p1 - p0;
    const float d2 = (p2 - p1) - d1;
    const float d3 = ((p3 - p2) - p2) + (p1 - d2);
    return (p0 + w.a * d1) + (w.b * d2 + w.c * d3);
}

// Single-element form: rows and columns form B and the differences apart.
inline CubicWeights CubicRowWeights(float t) {
    const float b = (0.5f * t) * (1.0f + t);
    return {1.0f + t, b, ((t - 1.0f) * b) / 3.0f};
}
inline CubicWeights CubicColumnWeights(float t) {
    const float b = (0.5f * (1.0f + t)) * t;
    return {1.0f + t, b, ((t - 1.0f) * b) / 3.0f};
}
inline float CubicRowSingle(float p0, float p1, float p2, float p3, const CubicWeights& w) {
    const float d1 = p1 - p0;
    const float d2 = (p2 - p1) - d1;
    const float d3 = (p3 - ((p2 - p1) + p2)) - d2;
    return ((p0 + w.a * d1) + w.b * d2) + w.c * d3;
}
inline float CubicColumnSingle(float p0, float p1, float p2, float p3, const CubicWeights& w) {
    const float d1 = p1 - p0;
    const float d2 = (p2 - d1) - p1;
    const float d3 = (((p3 - d2) - p2) - p2) + p1;
    return ((w.a * d1 + w.b * d2) + p0) + w.c * d3;
}

// Four-lane results: v + 0.50000012 truncated, saturated as the set packs.
template <class P, class T>
inline T CubicLaneOut(float v) {
    if constexpr (std::is_same<T, float>::value) {
        return v;
    } else {
        const int i = _mm_cvttss_si32(_mm_set_ss(v + kCubicLaneHalf));
        if constexpr (std::is_same<T, std::uint16_t>::value && !P::kU16Unsigned) return TapPackU16Biased(i);
        return TapClamp<T>(i);
    }
}
// Single-element results: widened to double, plus 0.5000001, truncated, clamped.
template <class T>
inline T CubicSingleOut(float v) {
    if constexpr (std::is_same<T, float>::value)
        return v;
    else
        return TapClamp<T>(_mm_cvttsd_si32(_mm_set_sd(static_cast<double>(v) + 0.5000001)));
}

// The four-lane form four lanes at a time: every lane rounds each operation
// as CubicLane does, so the vector and scalar forms agree bit for bit.
struct CubicLaneWeights4 {
    __m128 a, b, c;
};
inline CubicLaneWeights4 CubicLaneWeightsOf(__m128 t) {
    const __m128 a = _mm_add_ps(t, _mm_set1_ps(1.0f));
    const __m128 b = _mm_mul_ps(_mm_mul_ps(t, _mm_set1_ps(0.5f)), a);
    return {a, b, _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(t, _mm_set1_ps(1.0f)), _mm_set1_ps(kCubicThird)), b)};
}
inline __m128 CubicLane4(__m128 p0, __m128 p1, __m128 p2, __m128 p3, const CubicLaneWeights4& w) {
    const __m128 d1 = _mm_sub_ps(p1, p0);
    const __m128 d2 = _mm_sub_ps(_mm_sub_ps(p2, p1), d1);
    const __m128 d3 = _mm_add_ps(_mm_sub_ps(_mm_sub_ps(p3, p2), p2), _mm_sub_ps(p1, d2));
    return _mm_add_ps(_mm_add_ps(p0, _mm_mul_ps(w.a, d1)), _mm_add_ps(_mm_mul_ps(w.b, d2), _mm_mul_ps(w.c, d3)));
}

// Four consecutive elements as floats.
inline __m128 CubicLoad4(const std::uint8_t* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
#if defined(__SSE4_1__)
    return _mm_cvtepi32_ps(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(v)));
#else
    const __m128i z = _mm_setzero_si128();
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(v), z), z));
#endif
}
inline __m128 CubicLoad4(const std::uint16_t* p) {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
#if defined(__SSE4_1__)
    return _mm_cvtepi32_ps(_mm_cvtepu16_epi32(v));
#else
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, _mm_setzero_si128()));
#endif
}
inline __m128 CubicLoad4(const float* p) { return _mm_loadu_ps(p); }
// Three elements p[0..2] in lanes 0-2, read from p - 1 so that nothing past
// p[2] is touched (a packed row's last tap).
inline __m128 CubicLoad3(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p - 1, 4);
    const __m128i z = _mm_setzero_si128();
    return _mm_cvtepi32_ps(
        _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v >> 8)), z), z));
}
inline __m128 CubicLoad3(const std::uint16_t* p) {
    const __m128i v = _mm_srli_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p - 1)), 16);
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, _mm_setzero_si128()));
}
inline __m128 CubicLoad3(const float* p) {
    const __m128 v = _mm_loadu_ps(p - 1);
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 2, 1));
}

// Four lane results to the element type as the set packs them (see CubicLaneOut).
template <class P>
inline __m128i CubicLaneInts(__m128 v) {
    return _mm_cvttps_epi32(_mm_add_ps(v, _mm_set1_ps(kCubicLaneHalf)));
}
template <class P>
inline __m128i CubicPackU16(__m128i lo, __m128i hi) {
    if constexpr (!P::kU16Unsigned) {
        const __m128i bias = _mm_set1_epi32(32768);
        return _mm_add_epi16(_mm_packs_epi32(_mm_sub_epi32(lo, bias), _mm_sub_epi32(hi, bias)),
                             _mm_set1_epi16(-32768));
    } else {
#if defined(__SSE4_1__)
        return _mm_packus_epi32(lo, hi);
#else
        // Clamp to 0..65535 in 32 bits, then the biased signed pack is exact.
        const __m128i top = _mm_set1_epi32(65535);
        auto clamp = [&](__m128i x) {
            x = _mm_and_si128(x, _mm_cmpgt_epi32(x, _mm_setzero_si128()));
            const __m128i over = _mm_cmpgt_epi32(x, top);
            x = _mm_or_si128(_mm_andnot_si128(over, x), _mm_and_si128(over, top));
            return _mm_sub_epi32(x, _mm_set1_epi32(32768));
        };
        return _mm_add_epi16(_mm_packs_epi32(clamp(lo), clamp(hi)), _mm_set1_epi16(-32768));
#endif
    }
}
template <class P>
inline void CubicStoreLanes(float* d, __m128 v) {
    _mm_storeu_ps(d, v);
}
template <class P>
inline void CubicStoreLanes(std::uint8_t* d, __m128 v) {
    const __m128i i = CubicLaneInts<P>(v);
    const __m128i b = _mm_packus_epi16(_mm_packs_epi32(i, i), i);
    const std::int32_t out = _mm_cvtsi128_si32(b);
    std::memcpy(d, &out, 4);
}
template <class P>
inline void CubicStoreLanes(std::uint16_t* d, __m128 v) {
    const __m128i i = CubicLaneInts<P>(v);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), CubicPackU16<P>(i, i));
}

// Four samples of one channel, `stride` elements apart, around index c.
template <class T>
inline float CubicRowAt(const T* src, std::ptrdiff_t c, std::ptrdiff_t stride, const CubicWeights& w, bool lane) {
    const float p0 = static_cast<float>(src[c - stride]), p1 = static_cast<float>(src[c]);
    const float p2 = static_cast<float>(src[c + stride]), p3 = static_cast<float>(src[c + 2 * stride]);
    return lane ? CubicLane(p0, p1, p2, p3, w) : CubicRowSingle(p0, p1, p2, p3, w);
}

// Four destination columns a step (their taps transposed into lanes), the
// rest one by one in the same form.
template <class T>
void CubicRowBody1(const T* src, int count, const std::int32_t* index, const float* fractions, float* out) {
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        __m128 p0 = CubicLoad4(src + index[j] - 1), p1 = CubicLoad4(src + index[j + 1] - 1);
        __m128 p2 = CubicLoad4(src + index[j + 2] - 1), p3 = CubicLoad4(src + index[j + 3] - 1);
        _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
        _mm_storeu_ps(out + j, CubicLane4(p0, p1, p2, p3, CubicLaneWeightsOf(_mm_loadu_ps(fractions + j))));
    }
    for (; j < count; ++j) out[j] = CubicRowAt(src, index[j], 1, CubicLaneWeights(fractions[j]), true);
}

template <class P, class T>
void CubicRow1(const T* src, int count, const std::int32_t* index, const float* fractions, float* out) {
    const int grouped = P::kGroups ? count - count % 4 : 0;
    if (grouped >= 4) CubicRowBody1(src, grouped, index, fractions, out);
    for (int j = grouped > 0 ? grouped : 0; j < count; ++j)
        out[j] = CubicRowAt(src, index[j], 1, CubicRowWeights(fractions[j]), false);
}

// Outputs packed `channels` apart whatever the stride; only the channel
// elements of each sample pixel are read.
template <class P, class T>
void CubicRowInterleaved(const T* src, int count, int stride, int channels, const std::int32_t* index,
                         const float* fractions, float* out) {
    if constexpr (P::kGroups) {
        // A pixel's channels in the lanes; the last tap of a three-channel
        // pixel is read without its following element, and the last output
        // pixel is stored without a fourth lane.
        for (int j = 0; j < count; ++j) {
            const T* q = src + index[j];
            const __m128 p3 = channels == 4 ? CubicLoad4(q + 2 * stride) : CubicLoad3(q + 2 * stride);
            const __m128 v = CubicLane4(CubicLoad4(q - stride), CubicLoad4(q), CubicLoad4(q + stride), p3,
                                        CubicLaneWeightsOf(_mm_set1_ps(fractions[j])));
            float* o = out + static_cast<std::size_t>(j) * channels;
            if (channels == 4 || j + 1 < count) {
                _mm_storeu_ps(o, v);
            } else {
                _mm_storel_pi(reinterpret_cast<__m64*>(o), v);
                _mm_store_ss(o + 2, _mm_movehl_ps(v, v));
            }
        }
        return;
    }
    for (int j = 0; j < count; ++j) {
        const CubicWeights w = P::kGroups ? CubicLaneWeights(fractions[j]) : CubicRowWeights(fractions[j]);
        for (int ch = 0; ch < channels; ++ch)
            out[static_cast<std::size_t>(j) * channels + ch] =
                CubicRowAt(src, static_cast<std::ptrdiff_t>(index[j]) + ch, stride, w, P::kGroups);
    }
}

template <class P, class T>
inline T CubicColumnLane(std::size_t e, const CubicWeights& w, const float* const (&r)[4]) {
    return CubicLaneOut<P, T>(CubicLane(r[0][e], r[1][e], r[2][e], r[3][e], w));
}
template <class T>
inline T CubicColumnOne(std::size_t e, const CubicWeights& w, const float* const (&r)[4]) {
    return CubicSingleOut<T>(CubicColumnSingle(r[0][e], r[1][e], r[2][e], r[3][e], w));
}

template <class P, class T>
inline __m128 CubicColumnLanes(std::size_t e, const CubicLaneWeights4& w, const float* const (&r)[4]) {
    return CubicLane4(_mm_loadu_ps(r[0] + e), _mm_loadu_ps(r[1] + e), _mm_loadu_ps(r[2] + e),
                      _mm_loadu_ps(r[3] + e), w);
}

#if defined(__AVX__)
// Eight lanes a register where the set has 32-byte registers; each lane
// rounds as in the four-lane form.
inline __m256 CubicColumnLanes8(std::size_t e, float t, const float* const (&r)[4]) {
    const __m256 tt = _mm256_set1_ps(t);
    const __m256 a = _mm256_add_ps(tt, _mm256_set1_ps(1.0f));
    const __m256 b = _mm256_mul_ps(_mm256_mul_ps(tt, _mm256_set1_ps(0.5f)), a);
    const __m256 c =
        _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(tt, _mm256_set1_ps(1.0f)), _mm256_set1_ps(kCubicThird)), b);
    const __m256 p0 = _mm256_loadu_ps(r[0] + e), p1 = _mm256_loadu_ps(r[1] + e);
    const __m256 p2 = _mm256_loadu_ps(r[2] + e), p3 = _mm256_loadu_ps(r[3] + e);
    const __m256 d1 = _mm256_sub_ps(p1, p0);
    const __m256 d2 = _mm256_sub_ps(_mm256_sub_ps(p2, p1), d1);
    const __m256 d3 = _mm256_add_ps(_mm256_sub_ps(_mm256_sub_ps(p3, p2), p2), _mm256_sub_ps(p1, d2));
    return _mm256_add_ps(_mm256_add_ps(p0, _mm256_mul_ps(a, d1)),
                         _mm256_add_ps(_mm256_mul_ps(b, d2), _mm256_mul_ps(c, d3)));
}
#endif

// Sixteen 8-bit elements take one store; the rest go four at a time, and a
// count off the groups one by one.
template <class P, class T>
void CubicColumnBody(T* dst, int count, float t, const float* const (&r)[4]) {
    const CubicLaneWeights4 w4 = CubicLaneWeightsOf(_mm_set1_ps(t));
    int e = 0;
    if constexpr (std::is_same<T, std::uint8_t>::value) {
#if defined(__AVX__)
        const __m256 half = _mm256_set1_ps(kCubicLaneHalf);
        for (; e + 16 <= count; e += 16) {
            const __m256i lo = _mm256_cvttps_epi32(_mm256_add_ps(CubicColumnLanes8(e, t, r), half));
            const __m256i hi = _mm256_cvttps_epi32(_mm256_add_ps(CubicColumnLanes8(e + 8, t, r), half));
            const __m128i a = _mm_packs_epi32(_mm256_castsi256_si128(lo), _mm256_extractf128_si256(lo, 1));
            const __m128i b = _mm_packs_epi32(_mm256_castsi256_si128(hi), _mm256_extractf128_si256(hi, 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + e), _mm_packus_epi16(a, b));
        }
#endif
        for (; e + 16 <= count; e += 16) {
            const __m128i a = CubicLaneInts<P>(CubicColumnLanes<P, T>(e, w4, r));
            const __m128i b = CubicLaneInts<P>(CubicColumnLanes<P, T>(e + 4, w4, r));
            const __m128i c = CubicLaneInts<P>(CubicColumnLanes<P, T>(e + 8, w4, r));
            const __m128i d = CubicLaneInts<P>(CubicColumnLanes<P, T>(e + 12, w4, r));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + e),
                             _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
        }
    }
    for (; e + 4 <= count; e += 4) CubicStoreLanes<P>(dst + e, CubicColumnLanes<P, T>(e, w4, r));
    const CubicWeights w = CubicLaneWeights(t);
    for (; e < count; ++e) dst[e] = CubicColumnLane<P, T>(e, w, r);
}

template <class P, class T>
void CubicColumn(T* dst, int count, float t, const float* const (&r)[4]) {
    const int grouped = P::kGroups ? count - count % 4 : 0;
    if (grouped >= 4) CubicColumnBody<P>(dst, grouped, t, r);
    const CubicWeights w = CubicColumnWeights(t);
    for (int e = grouped > 0 ? grouped : 0; e < count; ++e) dst[e] = CubicColumnOne<T>(e, w, r);
}

// 3-of-4 columns: intermediate element e goes to destination element
// 4 (e / 3) + e % 3; element 3 of every pixel is never touched.
inline std::size_t CubicScatter(std::size_t e) { return 4 * (e / 3) + e % 3; }

// Twelve elements (four pixels) a step, each pixel's fourth element kept.
template <class P, class T>
void CubicColumnBody3Of4(T* dst, int count, float t, const float* const (&r)[4]) {
    const CubicLaneWeights4 w4 = CubicLaneWeightsOf(_mm_set1_ps(t));
    int e = 0;
    for (; e + 12 <= count; e += 12) {
        T lanes[12];
        for (int k = 0; k < 12; k += 4) CubicStoreLanes<P>(lanes + k, CubicColumnLanes<P, T>(e + k, w4, r));
        T* d = dst + CubicScatter(e);
        for (int px = 0; px < 4; ++px)
            for (int ch = 0; ch < 3; ++ch) d[4 * px + ch] = lanes[3 * px + ch];
    }
    const CubicWeights w = CubicLaneWeights(t);
    for (; e < count; ++e) dst[CubicScatter(e)] = CubicColumnLane<P, T>(e, w, r);
}

// The float member has no groups in any set.
template <class P, class T>
void CubicColumn3Of4(T* dst, int count, float t, const float* const (&r)[4]) {
    if (count <= 0) return;
    const std::size_t total = 3 * static_cast<std::size_t>(count);
    const bool groups = P::kGroups && !std::is_same<T, float>::value;
    const std::size_t grouped = groups ? total - total % 4 : 0;
    if (grouped >= 4) CubicColumnBody3Of4<P>(dst, static_cast<int>(grouped), t, r);
    const CubicWeights w = CubicColumnWeights(t);
    for (std::size_t e = grouped; e < total; ++e) dst[CubicScatter(e)] = CubicColumnOne<T>(e, w, r);
}

}  // namespace
}  // namespace qelcutdisp

#define QEL_CUBIC_ROWS(P, T, NAME)                                                                                \
    void ResizeCubicRow1Ch##NAME(const T* src, int count, const std::int32_t* index, const float* fractions,      \
                                 float* out) {                                                                   \
        CubicRow1<P>(src, count, index, fractions, out);                                                         \
    }                                                                                                            \
    void ResizeCubicRow3Ch##NAME(const T* src, int count, int pixelStride, const std::int32_t* index,            \
                                 const float* fractions, float* out) {                                           \
        CubicRowInterleaved<P>(src, count, pixelStride == 3 ? 3 : 4, 3, index, fractions, out);                  \
    }                                                                                                            \
    void ResizeCubicRow4Ch##NAME(const T* src, int count, const std::int32_t* index, const float* fractions,      \
                                 float* out) {                                                                   \
        CubicRowInterleaved<P>(src, count, 4, 4, index, fractions, out);                                         \
    }
// F is the fraction's parameter type, GET reads the fraction from it.
#define QEL_CUBIC_COLUMN(P, T, NAME, F, GET)                                                                      \
    void ResizeCubicColumn##NAME(T* dst, int count, F fraction, const float* r0, const float* r1,                \
                                 const float* r2, const float* r3) {                                             \
        CubicColumn<P>(dst, count, GET fraction, {r0, r1, r2, r3});                                              \
    }
#define QEL_CUBIC_COLUMN_3OF4(P, T, NAME, F, GET)                                                                 \
    void ResizeCubicColumn3Of4##NAME(T* dst, int count, F fraction, const float* r0, const float* r1,            \
                                     const float* r2, const float* r3) {                                         \
        CubicColumn3Of4<P>(dst, count, GET fraction, {r0, r1, r2, r3});                                         \
    }
#define QEL_CUBIC_BODIES(P, T, NAME)                                                                              \
    void ResizeCubicRowBody1Ch##NAME(const T* src, int count, const std::int32_t* index, const float* fractions,  \
                                     float* out) {                                                               \
        CubicRowBody1(src, count, index, fractions, out);                                                        \
    }                                                                                                            \
    void ResizeCubicColumnBody##NAME(T* dst, int count, const float* fraction, const float* r0, const float* r1,  \
                                     const float* r2, const float* r3) {                                         \
        CubicColumnBody<P>(dst, count, *fraction, {r0, r1, r2, r3});                                             \
    }
#define QEL_CUBIC_BODY_3OF4(P, T, NAME)                                                                           \
    void ResizeCubicColumnBody3Of4##NAME(T* dst, int count, const float* fraction, const float* r0,              \
                                         const float* r1, const float* r2, const float* r3) {                    \
        CubicColumnBody3Of4<P>(dst, count, *fraction, {r0, r1, r2, r3});                                         \
    }
#define QEL_CUBIC_INTEGER(P, T, NAME)                  \
    QEL_CUBIC_ROWS(P, T, NAME)                         \
    QEL_CUBIC_COLUMN(P, T, NAME, const float*, *)      \
    QEL_CUBIC_COLUMN_3OF4(P, T, NAME, const float*, *) \
    QEL_CUBIC_BODIES(P, T, NAME)                       \
    QEL_CUBIC_BODY_3OF4(P, T, NAME)

// Every member of sets 0 to 3.
#define QEL_DEFINE_CUBIC(V, P)                             \
    QEL_CUBIC_INTEGER(P, std::uint8_t, U8_##V)             \
    QEL_CUBIC_INTEGER(P, std::uint16_t, U16_##V)           \
    QEL_CUBIC_ROWS(P, float, F32_##V)                      \
    QEL_CUBIC_COLUMN(P, float, F32_##V, const float*, *)   \
    QEL_CUBIC_COLUMN_3OF4(P, float, F32_##V, float, )      \
    QEL_CUBIC_BODIES(P, float, F32_##V)

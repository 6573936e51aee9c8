// Cubic row and column passes, one template per family over a set policy.
// Two evaluation orders exist: the four-lane form of the vector groups and the
// single-element form of the remainders; they round apart in the last bits,
// which can move an integer result by one, and the sets keep that difference.
// Every operation is single precision and rounded on its own. Include only
// from a kernel set's translation unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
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

// Four samples of one channel, `stride` elements apart, around index c.
template <class T>
inline float CubicRowAt(const T* src, std::ptrdiff_t c, std::ptrdiff_t stride, const CubicWeights& w, bool lane) {
    const float p0 = static_cast<float>(src[c - stride]), p1 = static_cast<float>(src[c]);
    const float p2 = static_cast<float>(src[c + stride]), p3 = static_cast<float>(src[c + 2 * stride]);
    return lane ? CubicLane(p0, p1, p2, p3, w) : CubicRowSingle(p0, p1, p2, p3, w);
}

template <class T>
void CubicRowBody1(const T* src, int count, const std::int32_t* index, const float* fractions, float* out) {
    for (int j = 0; j < count; ++j) out[j] = CubicRowAt(src, index[j], 1, CubicLaneWeights(fractions[j]), true);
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
void CubicColumnBody(T* dst, int count, float t, const float* const (&r)[4]) {
    const CubicWeights w = CubicLaneWeights(t);
    for (int e = 0; e < count; ++e) dst[e] = CubicColumnLane<P, T>(e, w, r);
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

template <class P, class T>
void CubicColumnBody3Of4(T* dst, int count, float t, const float* const (&r)[4]) {
    const CubicWeights w = CubicLaneWeights(t);
    for (int e = 0; e < count; ++e) dst[CubicScatter(e)] = CubicColumnLane<P, T>(e, w, r);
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

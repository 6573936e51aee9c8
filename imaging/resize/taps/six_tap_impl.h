// Six-tap row and column kernels, one template per family with the summation
// order and integer rounding of each set as parameters. Include only from a
// variant's translation unit.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "resize/taps/six_tap.h"
#include "resize/taps/tap_convert.h"

namespace qelcutdisp {
namespace {

// How six products are added; each result is rounded on its own.
enum class Tap6Order {
    EvenOddA,     // ((p0 + p4) + p2) + ((p1 + p5) + p3)
    EvenOddB,     // ((p0 + p2) + p4) + ((p1 + p3) + p5)
    Pairs,        // ((p0 + p1) + (p2 + p3)) + (p4 + p5)
    PairsRight,   // (p0 + p1) + ((p2 + p3) + (p4 + p5))
    SpreadPairs,  // ((p0 + p4) + (p1 + p5)) + (p2 + p3)
    Sequential,   // ((((p0 + p1) + p2) + p3) + p4) + p5
    LastFirst,    // ((((p1 + p2) + p3) + p4) + p5) + p0
    FromZero,     // (((((+0 + p0) + p1) + p2) + p3) + p4) + p5
};

template <class W>
inline W Tap6Sum(const W (&p)[6], Tap6Order order) {
    switch (order) {
        case Tap6Order::EvenOddA: return ((p[0] + p[4]) + p[2]) + ((p[1] + p[5]) + p[3]);
        case Tap6Order::EvenOddB: return ((p[0] + p[2]) + p[4]) + ((p[1] + p[3]) + p[5]);
        case Tap6Order::Pairs: return ((p[0] + p[1]) + (p[2] + p[3])) + (p[4] + p[5]);
        case Tap6Order::PairsRight: return (p[0] + p[1]) + ((p[2] + p[3]) + (p[4] + p[5]));
        case Tap6Order::SpreadPairs: return ((p[0] + p[4]) + (p[1] + p[5])) + (p[2] + p[3]);
        case Tap6Order::LastFirst: return ((((p[1] + p[2]) + p[3]) + p[4]) + p[5]) + p[0];
        case Tap6Order::FromZero: {
            W s{};
            for (int k = 0; k < 6; ++k) s += p[k];
            return s;
        }
        case Tap6Order::Sequential: break;
    }
    return ((((p[0] + p[1]) + p[2]) + p[3]) + p[4]) + p[5];
}

// Six taps of one channel at `stride` elements apart around centre c.
template <class T, class W>
inline W Tap6At(const T* src, std::ptrdiff_t c, std::ptrdiff_t stride, const W* w, Tap6Order order) {
    W p[6];
    for (int k = 0; k < 6; ++k) p[k] = static_cast<W>(src[c + (k - 2) * stride]) * w[k];
    return Tap6Sum(p, order);
}

template <class T>
inline float Tap6Single(const T* src, std::int32_t c, const float* w, bool orderA) {
    return Tap6At(src, c, 1, w, orderA ? Tap6Order::EvenOddA : Tap6Order::EvenOddB);
}

// Positions go in pairs; the one whose weights start on a 16-byte boundary
// takes order A, an unpaired last one always does.
template <class T>
void Tap6Row1Ch(const T* src, const std::int32_t* index, const float* weights, float* out, unsigned count) {
    unsigned j = 0;
    for (; j + 1 < count; j += 2) {
        const float* w = weights + static_cast<std::size_t>(6) * j;
        const bool firstAligned = (reinterpret_cast<std::uintptr_t>(w) & 15) == 0;
        out[j] = Tap6Single(src, index[j], w, firstAligned);
        out[j + 1] = Tap6Single(src, index[j + 1], w + 6, !firstAligned);
    }
    if (j < count) out[j] = Tap6Single(src, index[j], weights + static_cast<std::size_t>(6) * j, true);
}

// Four elements from p as float lanes.
template <class T>
inline __m128 Load4AsFloat(const T* p) {
    const __m128i zero = _mm_setzero_si128();
    if constexpr (std::is_same<T, float>::value) {
        return _mm_loadu_ps(p);
    } else if constexpr (std::is_same<T, std::uint8_t>::value) {
        std::int32_t bytes;
        std::memcpy(&bytes, p, 4);
        const __m128i x = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero);
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(x, zero));
    } else {
        const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        if constexpr (std::is_signed<T>::value) return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16));
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(x, zero));
    }
}

// Elements p[0..2] in lanes 0-2 (lane 3 zero), read as the four elements that
// end there, so nothing after p[2] is touched.
template <class T>
inline __m128 Load3EndingAsFloat(const T* p) {
    if constexpr (std::is_same<T, float>::value) {
        return _mm_castsi128_ps(_mm_srli_si128(_mm_castps_si128(_mm_loadu_ps(p - 1)), 4));
    } else if constexpr (std::is_same<T, std::uint8_t>::value) {
        std::uint32_t bytes;
        std::memcpy(&bytes, p - 1, 4);
        bytes >>= 8;
        const __m128i zero = _mm_setzero_si128();
        const __m128i x = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bytes)), zero);
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(x, zero));
    } else {
        const __m128i x = _mm_srli_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p - 1)), 16);
        if constexpr (std::is_signed<T>::value) return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16));
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(x, _mm_setzero_si128()));
    }
}

// The channels of a pixel in the lanes of one register: the same products and
// the same order of additions per lane as one channel at a time. Only elements
// of the six tap pixels are read (a 3-channel last tap ends at its last channel).
template <class T>
void Tap6RowPixels(const T* src, int stride, int channels, const std::int32_t* index, const float* weights,
                   float* out, unsigned count, Tap6Order order) {
    for (unsigned j = 0; j < count; ++j) {
        const float* w = weights + static_cast<std::size_t>(6) * j;
        const T* centre = src + index[j];
        __m128 p[6];
        for (int k = 0; k < 5; ++k) p[k] = Load4AsFloat(centre + (k - 2) * stride) * _mm_set1_ps(w[k]);
        const T* last = centre + 3 * stride;
        p[5] = (channels == 3 ? Load3EndingAsFloat(last) : Load4AsFloat(last)) * _mm_set1_ps(w[5]);
        const __m128 s = Tap6Sum(p, order);
        float* o = out + static_cast<std::size_t>(j) * channels;
        if (channels == 4 || j + 1 < count) {
            _mm_storeu_ps(o, s);  // a 3-channel pixel's fourth lane is overwritten by the next one
        } else {
            _mm_storel_pi(reinterpret_cast<__m64*>(o), s);
            _mm_store_ss(o + 2, _mm_movehl_ps(s, s));
        }
    }
}

// Interleaved: per channel in `order` (variant 0: pairs); outputs packed
// `channels` apart whatever the pixel stride, only channel elements read.
template <class T, class W>
void Tap6RowInterleaved(const T* src, int stride, int channels, const std::int32_t* index, const W* weights,
                        W* out, unsigned count, Tap6Order order = Tap6Order::Pairs) {
    if constexpr (std::is_same<W, float>::value && !std::is_same<T, double>::value) {
        if (channels >= 3) return Tap6RowPixels(src, stride, channels, index, weights, out, count, order);
    }
    for (unsigned j = 0; j < count; ++j) {
        const W* w = weights + static_cast<std::size_t>(6) * j;
        for (int ch = 0; ch < channels; ++ch)
            out[static_cast<std::size_t>(j) * channels + ch] =
                Tap6At(src, static_cast<std::ptrdiff_t>(index[j]) + ch, stride, w, order);
    }
}

// A one-channel row over whole groups of `group` columns, even and odd columns
// of a group in their own order, the last count mod group columns in `rest`.
template <class T, class W>
void Tap6Row1ChInGroups(const T* src, const std::int32_t* index, const W* weights, W* out, unsigned count,
                        unsigned group, Tap6Order even, Tap6Order odd, Tap6Order rest) {
    const unsigned grouped = count - count % group;
    for (unsigned j = 0; j < count; ++j) {
        const Tap6Order order = j >= grouped ? rest : j % 2 == 0 ? even : odd;
        out[j] = Tap6At(src, index[j], 1, weights + static_cast<std::size_t>(6) * j, order);
    }
}

// Value i from the six rows in the given order.
template <class W>
inline W Tap6Column(std::size_t i, const W* w, const W* const (&r)[6], Tap6Order order) {
    W p[6];
    for (int k = 0; k < 6; ++k) p[k] = r[k][i] * w[k];
    return Tap6Sum(p, order);
}

// Variant 0 adds the six products strictly in row order from +0.
template <TapRounding R = TapRounding::NearestEven, class T, class W>
void Tap6ColumnContiguous(T* dst, unsigned count, const W* w, const W* const (&r)[6],
                          Tap6Order order = Tap6Order::FromZero) {
    unsigned i = 0;
    if constexpr (std::is_same<T, std::uint8_t>::value && std::is_same<W, float>::value && R != TapRounding::Spare) {
        // Sixteen values a step, each lane summed as the one-value form; the
        // processor's rounding, then saturation, clamps as TapConvert does.
        __m128 wk[6];
        for (int k = 0; k < 6; ++k) wk[k] = _mm_set1_ps(w[k]);
        for (; i + 16 <= count; i += 16) {
            __m128i q[4];
            for (int b = 0; b < 4; ++b) {
                __m128 p[6];
                for (int k = 0; k < 6; ++k) p[k] = _mm_loadu_ps(r[k] + i + 4 * b) * wk[k];
                q[b] = _mm_cvtps_epi32(Tap6Sum(p, order));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3])));
        }
    }
    for (; i < count; ++i) dst[i] = TapConvert<T, R>(Tap6Column(i, w, r, order));
}

// Elements 0 to 2 of 4-element pixels; element 3 is never touched.
template <TapRounding R = TapRounding::NearestEven, class T, class W>
void Tap6Column3Of4(T* dst, unsigned count, const W* w, const W* const (&r)[6],
                    Tap6Order order = Tap6Order::FromZero) {
    for (std::size_t i = 0; i < 3 * static_cast<std::size_t>(count); ++i)
        dst[4 * (i / 3) + i % 3] = TapConvert<T, R>(Tap6Column(i, w, r, order));
}

}  // namespace
}  // namespace qelcutdisp

#define QEL_TAP6_ROWS_1CH_4CH(T, NAME)                                                                            \
    void ResizeTap6Row1Ch##NAME(const T* src, const std::int32_t* index, const float* weights, float* out,       \
                                unsigned count) {                                                                \
        Tap6Row1Ch(src, index, weights, out, count);                                                             \
    }                                                                                                            \
    void ResizeTap6Row4Ch##NAME(const T* src, const std::int32_t* index, const float* weights, float* out,       \
                                unsigned count) {                                                                \
        Tap6RowInterleaved(src, 4, 4, index, weights, out, count);                                               \
    }
#define QEL_TAP6_ROW_3CH(T, NAME)                                                                                 \
    void ResizeTap6Row3Ch##NAME(const T* src, unsigned pixelStride, const std::int32_t* index,                   \
                                const float* weights, float* out, unsigned count) {                              \
        Tap6RowInterleaved(src, pixelStride == 3 ? 3 : 4, 3, index, weights, out, count);                        \
    }
#define QEL_TAP6_COLUMN(T, NAME)                                                                                  \
    void ResizeTap6Column##NAME(T* dst, unsigned count, const float* weights, const float* r0, const float* r1,   \
                                const float* r2, const float* r3, const float* r4, const float* r5) {            \
        Tap6ColumnContiguous(dst, count, weights, {r0, r1, r2, r3, r4, r5});                                     \
    }
#define QEL_TAP6_COLUMN_3OF4(T, NAME)                                                                             \
    void ResizeTap6Column3Of4##NAME(T* dst, unsigned count, const float* weights, const float* r0,               \
                                    const float* r1, const float* r2, const float* r3, const float* r4,          \
                                    const float* r5) {                                                           \
        Tap6Column3Of4(dst, count, weights, {r0, r1, r2, r3, r4, r5});                                           \
    }
#define QEL_TAP6_TYPE(T, NAME)       \
    QEL_TAP6_ROWS_1CH_4CH(T, NAME)   \
    QEL_TAP6_ROW_3CH(T, NAME)        \
    QEL_TAP6_COLUMN(T, NAME)         \
    QEL_TAP6_COLUMN_3OF4(T, NAME)

// The integer members of a variant.
#define QEL_DEFINE_TAP6_INTEGER(V)                    \
    QEL_TAP6_TYPE(std::uint8_t, U8_##V)                \
    QEL_TAP6_TYPE(std::uint16_t, U16_##V)              \
    QEL_TAP6_TYPE(std::int16_t, S16_##V)

// Members in explicit orders: the one-channel row pairs its columns (EVEN and
// ODD), an odd last column takes REST; multi-channel rows take ROWS, the
// columns COLUMN (contiguous) and COLUMN34 (3 of 4), rounded by R.
#define QEL_TAP6_ROW1_ORDERED(T, W, NAME, EVEN, ODD, REST)                                                       \
    void ResizeTap6Row1Ch##NAME(const T* src, const std::int32_t* index, const W* weights, W* out,              \
                                unsigned count) {                                                               \
        Tap6Row1ChInGroups(src, index, weights, out, count, 2, Tap6Order::EVEN, Tap6Order::ODD, Tap6Order::REST);  \
    }
#define QEL_TAP6_ORDERED(T, W, NAME, R, ROWS, COLUMN, COLUMN34)                                                  \
    void ResizeTap6Row3Ch##NAME(const T* src, unsigned pixelStride, const std::int32_t* index, const W* weights, \
                                W* out, unsigned count) {                                                       \
        Tap6RowInterleaved(src, pixelStride == 3 ? 3 : 4, 3, index, weights, out, count, Tap6Order::ROWS);      \
    }                                                                                                           \
    void ResizeTap6Row4Ch##NAME(const T* src, const std::int32_t* index, const W* weights, W* out,              \
                                unsigned count) {                                                               \
        Tap6RowInterleaved(src, 4, 4, index, weights, out, count, Tap6Order::ROWS);                              \
    }                                                                                                           \
    void ResizeTap6Column##NAME(T* dst, unsigned count, const W* weights, const W* r0, const W* r1, const W* r2, \
                                const W* r3, const W* r4, const W* r5) {                                        \
        Tap6ColumnContiguous<TapRounding::R>(dst, count, weights, {r0, r1, r2, r3, r4, r5}, Tap6Order::COLUMN);  \
    }                                                                                                           \
    void ResizeTap6Column3Of4##NAME(T* dst, unsigned count, const W* weights, const W* r0, const W* r1,         \
                                    const W* r2, const W* r3, const W* r4, const W* r5) {                       \
        Tap6Column3Of4<TapRounding::R>(dst, count, weights, {r0, r1, r2, r3, r4, r5}, Tap6Order::COLUMN34);      \
    }

// The 64-bit members of sets 0 and 1: one-channel rows even/odd, multi-channel
// rows and the 3-of-4 column in tap order, the contiguous column in pairs.
#define QEL_DEFINE_TAP6_F64(V)                                                             \
    QEL_TAP6_ROW1_ORDERED(double, double, F64_##V, EvenOddB, EvenOddB, EvenOddB)           \
    QEL_TAP6_ORDERED(double, double, F64_##V, NearestEven, Sequential, Pairs, Sequential)

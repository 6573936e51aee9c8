// Six-tap row and column kernels, one template per family; the variants give
// identical results, so a variant's file only instantiates them under its own
// instruction set. Include only from a variant's translation unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <type_traits>

#include "resize/taps/six_tap.h"

namespace qelcutdisp {
namespace {

// How six products are added; each result is rounded on its own.
enum class Tap6Order {
    EvenOddA,     // ((p0 + p4) + p2) + ((p1 + p5) + p3)
    EvenOddB,     // ((p0 + p2) + p4) + ((p1 + p3) + p5)
    Pairs,        // ((p0 + p1) + (p2 + p3)) + (p4 + p5)
    PairsRight,   // (p0 + p1) + ((p2 + p3) + (p4 + p5))
    Sequential,   // ((((p0 + p1) + p2) + p3) + p4) + p5
};

inline float Tap6Sum(const float (&p)[6], Tap6Order order) {
    switch (order) {
        case Tap6Order::EvenOddA: return ((p[0] + p[4]) + p[2]) + ((p[1] + p[5]) + p[3]);
        case Tap6Order::EvenOddB: return ((p[0] + p[2]) + p[4]) + ((p[1] + p[3]) + p[5]);
        case Tap6Order::Pairs: return ((p[0] + p[1]) + (p[2] + p[3])) + (p[4] + p[5]);
        case Tap6Order::PairsRight: return (p[0] + p[1]) + ((p[2] + p[3]) + (p[4] + p[5]));
        case Tap6Order::Sequential: break;
    }
    return ((((p[0] + p[1]) + p[2]) + p[3]) + p[4]) + p[5];
}

// Six taps of one channel at `stride` elements apart around centre c.
template <class T>
inline float Tap6At(const T* src, std::ptrdiff_t c, std::ptrdiff_t stride, const float* w, Tap6Order order) {
    float p[6];
    for (int k = 0; k < 6; ++k) p[k] = static_cast<float>(src[c + (k - 2) * stride]) * w[k];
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

// Interleaved: per channel in `order` (variant 0: pairs); outputs packed
// `channels` apart whatever the pixel stride.
template <class T>
void Tap6RowInterleaved(const T* src, int stride, int channels, const std::int32_t* index, const float* weights,
                        float* out, unsigned count, Tap6Order order = Tap6Order::Pairs) {
    for (unsigned j = 0; j < count; ++j) {
        const float* w = weights + static_cast<std::size_t>(6) * j;
        for (int ch = 0; ch < channels; ++ch)
            out[static_cast<std::size_t>(j) * channels + ch] =
                Tap6At(src, static_cast<std::ptrdiff_t>(index[j]) + ch, stride, w, order);
    }
}

// Variant 3's single-channel float row: whole blocks of four alternate the
// pair groupings by column parity, the last count mod 4 columns take order B.
template <class T>
void Tap6Row1ChBlocksOfFour(const T* src, const std::int32_t* index, const float* weights, float* out,
                            unsigned count) {
    const unsigned blocked = count - count % 4;
    for (unsigned j = 0; j < count; ++j) {
        const Tap6Order order =
            j >= blocked ? Tap6Order::EvenOddB : j % 2 == 0 ? Tap6Order::Pairs : Tap6Order::PairsRight;
        out[j] = Tap6At(src, index[j], 1, weights + static_cast<std::size_t>(6) * j, order);
    }
}

// Rounded half to even (the processor's default) and clamped to the type; a
// sum beyond 32 bits converts to the integer indefinite value, the minimum.
template <class T>
inline T Tap6Convert(float s) {
    if constexpr (std::is_floating_point<T>::value) {
        return s;
    } else {
        const int v = _mm_cvtss_si32(_mm_set_ss(s));
        const int lo = std::is_signed<T>::value ? -32768 : 0;
        const int hi = std::is_same<T, std::uint8_t>::value ? 255 : std::is_signed<T>::value ? 32767 : 65535;
        return static_cast<T>(v < lo ? lo : v > hi ? hi : v);
    }
}

// Value i from the six rows: products added strictly in row order from +0
// (variant 0), or in another grouping.
inline float Tap6Column(unsigned i, const float* w, const float* const (&r)[6],
                        Tap6Order order = Tap6Order::Sequential) {
    if (order == Tap6Order::Sequential) {
        float s = 0.0f;
        for (int k = 0; k < 6; ++k) s += r[k][i] * w[k];
        return s;
    }
    float p[6];
    for (int k = 0; k < 6; ++k) p[k] = r[k][i] * w[k];
    return Tap6Sum(p, order);
}

template <class T>
void Tap6ColumnContiguous(T* dst, unsigned count, const float* w, const float* const (&r)[6],
                          Tap6Order order = Tap6Order::Sequential) {
    for (unsigned i = 0; i < count; ++i) dst[i] = Tap6Convert<T>(Tap6Column(i, w, r, order));
}

// Elements 0 to 2 of 4-element pixels; element 3 is never touched.
template <class T>
void Tap6Column3Of4(T* dst, unsigned count, const float* w, const float* const (&r)[6]) {
    for (unsigned i = 0; i < 3 * count; ++i) dst[4 * (i / 3) + i % 3] = Tap6Convert<T>(Tap6Column(i, w, r));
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

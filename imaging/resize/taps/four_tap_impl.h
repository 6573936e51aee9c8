// Four-tap row and column passes, one template per family over a set policy
// for what the sets add or round differently. Include only from a kernel set's
// translation unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "resize/taps/four_tap.h"
#include "resize/taps/tap_convert.h"

namespace qelcutdisp {
namespace {

// How four products are added; each result is rounded on its own.
enum class Tap4Order {
    Pairs,       // (p0 + p1) + (p2 + p3)
    EvenOdd,     // (p0 + p2) + (p1 + p3)
    Outer,       // (p0 + p3) + (p1 + p2)
    Sequential,  // ((p0 + p1) + p2) + p3
    LastFirst,   // ((p1 + p2) + p3) + p0
};

template <class W>
inline W Tap4Sum(const W (&p)[4], Tap4Order order) {
    switch (order) {
        case Tap4Order::Pairs: return (p[0] + p[1]) + (p[2] + p[3]);
        case Tap4Order::EvenOdd: return (p[0] + p[2]) + (p[1] + p[3]);
        case Tap4Order::Outer: return (p[0] + p[3]) + (p[1] + p[2]);
        case Tap4Order::LastFirst: return ((p[1] + p[2]) + p[3]) + p[0];
        case Tap4Order::Sequential: break;
    }
    return ((p[0] + p[1]) + p[2]) + p[3];
}

// Set 0: single-precision one-channel rows add groups of four columns in pairs
// and the rest even/odd; multi-channel rows add outer then inner taps.
struct Tap4Set0 {
    static constexpr TapRounding kRounding = TapRounding::NearestEvenBiasedU16;
    static constexpr Tap4Order kRow1Grouped = Tap4Order::Pairs;
    static constexpr Tap4Order kRow1Rest = Tap4Order::EvenOdd;
    static constexpr Tap4Order kRow1PairedF64 = Tap4Order::EvenOdd;
    static constexpr Tap4Order kRowNCh = Tap4Order::Outer;
    static constexpr Tap4Order kRow4ChF32 = Tap4Order::Outer;
    static constexpr Tap4Order kRowNChF64 = Tap4Order::Sequential;
    static constexpr Tap4Order kColumn = Tap4Order::Pairs;
    static constexpr Tap4Order kColumnS16 = Tap4Order::Pairs;
    static constexpr Tap4Order kColumn3Of4F64 = Tap4Order::Sequential;
};
// Set 1: the paired columns of the 64-bit one-channel row take horizontal adds.
struct Tap4Set1 : Tap4Set0 {
    static constexpr Tap4Order kRow1PairedF64 = Tap4Order::Pairs;
};
// Set 2: 16-bit unsigned output packs with unsigned saturation.
struct Tap4Set2 : Tap4Set1 {
    static constexpr TapRounding kRounding = TapRounding::NearestEven;
};
// Set 3: its 256-bit four-channel float row adds even and odd taps.
struct Tap4Set3 : Tap4Set2 {
    static constexpr Tap4Order kRow4ChF32 = Tap4Order::EvenOdd;
};
// The spare set: tap order throughout (16-bit signed columns add tap 0 last),
// integers rounded in double precision.
struct Tap4Spare {
    static constexpr TapRounding kRounding = TapRounding::Spare;
    static constexpr Tap4Order kRow1Grouped = Tap4Order::Sequential;
    static constexpr Tap4Order kRow1Rest = Tap4Order::Sequential;
    static constexpr Tap4Order kRow1PairedF64 = Tap4Order::Sequential;
    static constexpr Tap4Order kRowNCh = Tap4Order::Sequential;
    static constexpr Tap4Order kRow4ChF32 = Tap4Order::Sequential;
    static constexpr Tap4Order kRowNChF64 = Tap4Order::Sequential;
    static constexpr Tap4Order kColumn = Tap4Order::Sequential;
    static constexpr Tap4Order kColumnS16 = Tap4Order::LastFirst;
    static constexpr Tap4Order kColumn3Of4F64 = Tap4Order::Sequential;
};

// Four taps of one channel, `stride` elements apart, around index c.
template <class T, class W>
inline W Tap4At(const T* src, std::ptrdiff_t c, std::ptrdiff_t stride, const W* w, Tap4Order order) {
    W p[4];
    for (int k = 0; k < 4; ++k) p[k] = static_cast<W>(src[c + (k - 1) * stride]) * w[k];
    return Tap4Sum(p, order);
}

// Single precision goes in groups of four columns, double precision in pairs;
// the columns after the last whole group take the remainder order.
template <class P, class T, class W>
void Tap4Row1(const T* src, int count, const std::int32_t* index, const W* weights, W* out) {
    constexpr bool kDouble = std::is_same<W, double>::value;
    const int grouped = count - count % (kDouble ? 2 : 4);
    for (int j = 0; j < count; ++j) {
        const Tap4Order order = j >= grouped ? P::kRow1Rest : kDouble ? P::kRow1PairedF64 : P::kRow1Grouped;
        out[j] = Tap4At(src, index[j], 1, weights + std::size_t{4} * j, order);
    }
}

// Outputs packed `channels` apart whatever the source pixel stride; only the
// channel elements of each tap pixel are read.
template <class P, class T, class W>
void Tap4RowInterleaved(const T* src, int count, int stride, int channels, const std::int32_t* index,
                        const W* weights, W* out) {
    const Tap4Order order = std::is_same<W, double>::value        ? P::kRowNChF64
                            : std::is_same<T, float>::value && channels == 4 ? P::kRow4ChF32
                                                                             : P::kRowNCh;
    for (int j = 0; j < count; ++j)
        for (int ch = 0; ch < channels; ++ch)
            out[static_cast<std::size_t>(j) * channels + ch] =
                Tap4At(src, static_cast<std::ptrdiff_t>(index[j]) + ch, stride, weights + std::size_t{4} * j, order);
}

template <class P, class T, class W>
inline T Tap4ColumnValue(std::size_t e, const W* w, const W* const (&r)[4], Tap4Order order) {
    W p[4];
    for (int k = 0; k < 4; ++k) p[k] = r[k][e] * w[k];
    return TapConvert<T, P::kRounding>(Tap4Sum(p, order));
}

template <class P, class T, class W>
void Tap4Column(T* dst, int count, const W* w, const W* const (&r)[4]) {
    const Tap4Order order = std::is_same<T, std::int16_t>::value ? P::kColumnS16 : P::kColumn;
    for (int e = 0; e < count; ++e) dst[e] = Tap4ColumnValue<P, T>(e, w, r, order);
}

// Elements 0 to 2 of 4-element pixels; element 3 is never touched.
template <class P, class T, class W>
void Tap4Column3Of4(T* dst, int count, const W* w, const W* const (&r)[4]) {
    const Tap4Order order = std::is_same<W, double>::value         ? P::kColumn3Of4F64
                            : std::is_same<T, std::int16_t>::value ? P::kColumnS16
                                                                   : P::kColumn;
    for (std::size_t e = 0; e < 3 * static_cast<std::size_t>(count > 0 ? count : 0); ++e)
        dst[4 * (e / 3) + e % 3] = Tap4ColumnValue<P, T>(e, w, r, order);
}

}  // namespace
}  // namespace qelcutdisp

#define QEL_TAP4_ROW1(P, T, W, NAME)                                                                             \
    void ResizeTap4Row1Ch##NAME(const T* src, int count, const std::int32_t* index, const W* weights, W* out) { \
        Tap4Row1<P>(src, count, index, weights, out);                                                           \
    }
#define QEL_TAP4_ROW3(P, T, W, NAME)                                                                             \
    void ResizeTap4Row3Ch##NAME(const T* src, int count, int pixelStride, const std::int32_t* index,            \
                                const W* weights, W* out) {                                                     \
        Tap4RowInterleaved<P>(src, count, pixelStride == 3 ? 3 : 4, 3, index, weights, out);                    \
    }
#define QEL_TAP4_ROW4(P, T, W, NAME)                                                                             \
    void ResizeTap4Row4Ch##NAME(const T* src, int count, const std::int32_t* index, const W* weights, W* out) { \
        Tap4RowInterleaved<P>(src, count, 4, 4, index, weights, out);                                           \
    }
#define QEL_TAP4_COLUMNS(P, T, W, NAME)                                                                          \
    void ResizeTap4Column##NAME(T* dst, int count, const W* weights, const W* r0, const W* r1, const W* r2,      \
                                const W* r3) {                                                                  \
        Tap4Column<P>(dst, count, weights, {r0, r1, r2, r3});                                                   \
    }                                                                                                           \
    void ResizeTap4Column3Of4##NAME(T* dst, int count, const W* weights, const W* r0, const W* r1, const W* r2,  \
                                    const W* r3) {                                                              \
        Tap4Column3Of4<P>(dst, count, weights, {r0, r1, r2, r3});                                               \
    }
#define QEL_TAP4_ROWS_NCH(P, T, W, NAME) \
    QEL_TAP4_ROW3(P, T, W, NAME)         \
    QEL_TAP4_ROW4(P, T, W, NAME)
#define QEL_TAP4_TYPE(P, T, W, NAME)     \
    QEL_TAP4_ROW1(P, T, W, NAME)         \
    QEL_TAP4_ROWS_NCH(P, T, W, NAME)     \
    QEL_TAP4_COLUMNS(P, T, W, NAME)

// Every member of a set.
#define QEL_DEFINE_TAP4(V, P)                                 \
    QEL_TAP4_TYPE(P, std::uint8_t, float, U8_##V)             \
    QEL_TAP4_TYPE(P, std::uint16_t, float, U16_##V)           \
    QEL_TAP4_TYPE(P, std::int16_t, float, S16_##V)            \
    QEL_TAP4_TYPE(P, float, float, F32_##V)                   \
    QEL_TAP4_TYPE(P, double, double, F64_##V)

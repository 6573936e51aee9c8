// One column-sum template for every type and layout; a variant's file
// instantiates it under its own instruction set. Include only from there.
#pragma once

#include <cstddef>
#include <type_traits>

#include "resize/supersample/column_sums.h"

namespace qelcutdisp {
namespace {

// Integer sums wrap modulo 2^32 (beyond the exact range of the entries) rather
// than overflow a signed type.
template <class A>
using Sum = typename std::conditional<std::is_integral<A>::value, std::uint32_t, A>::type;

// Sums `summed` elements of each pixel (pixels `stride` elements apart in the
// source and in the accumulator row) over n rows. Integer elements widen to
// the accumulator type; float sums run in row order from +0.0.
template <class T, class A>
void ColumnSums(const T* src, int srcStep, unsigned width, unsigned n, A* acc, int stride, int summed) {
    for (unsigned p = 0; p < width; ++p) {
        for (int e = 0; e < summed; ++e) {
            const std::size_t at = static_cast<std::size_t>(p) * stride + e;
            const char* row = reinterpret_cast<const char*>(src);
            Sum<A> sum = Sum<A>(0);
            for (unsigned r = 0; r < n; ++r, row += srcStep)
                sum = static_cast<Sum<A>>(sum + static_cast<Sum<A>>(static_cast<A>(reinterpret_cast<const T*>(row)[at])));
            acc[at] = static_cast<A>(sum);
        }
    }
}

// Three channels out of pixels of 4 elements, or packed 3-element pixels.
inline int ThreeChannelStride(int pixelStride) { return pixelStride == 4 ? 4 : 3; }

}  // namespace
}  // namespace qelcutdisp

#define QEL_COLUMN_SUMS_OF(V, NAME, T, A)                                                                          \
    void ResizeSuperSampleColumnSum1Ch##NAME##_##V(const T* src, int srcStep, unsigned width, unsigned n, A* acc) { \
        ColumnSums(src, srcStep, width, n, acc, 1, 1);                                                             \
    }                                                                                                              \
    void ResizeSuperSampleColumnSum3Ch##NAME##_##V(const T* src, int srcStep, unsigned width, unsigned n, A* acc,  \
                                                   int pixelStride) {                                              \
        ColumnSums(src, srcStep, width, n, acc, ThreeChannelStride(pixelStride), 3);                               \
    }                                                                                                              \
    void ResizeSuperSampleColumnSum4Ch##NAME##_##V(const T* src, int srcStep, unsigned width, unsigned n, A* acc) { \
        ColumnSums(src, srcStep, width, n, acc, 4, 4);                                                             \
    }

#define QEL_DEFINE_COLUMN_SUMS(V)                                   \
    namespace qelcutdisp {                                          \
    QEL_COLUMN_SUMS_OF(V, U8, std::uint8_t, std::uint32_t)          \
    QEL_COLUMN_SUMS_OF(V, U16, std::uint16_t, std::uint32_t)        \
    QEL_COLUMN_SUMS_OF(V, S16, std::int16_t, std::int32_t)          \
    QEL_COLUMN_SUMS_OF(V, F32, float, float)                        \
    }

// The Lanczos row walk shared by every set: left edge columns, one interior
// run handed to the set's six-tap row kernel (or summed inline), right edge
// columns. Include only from a kernel set's translation unit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "resize/taps/lanczos_rows.h"
#include "resize/taps/six_tap.h"
#include "resize/taps/six_tap_impl.h"

namespace qelcutdisp {
namespace {

// One channel of an edge column at index pixel p: the weights of the taps on
// or beyond the edge column are added first in tap order and multiplied once
// by the edge sample; the other products are added in tap order, except the
// right cases under left margin 0 that start with their last inside tap.
template <class T>
float LanczosEdge(const T* src, std::ptrdiff_t stride, int c, int p, const float* w, int leftMargin, int availWidth,
                  bool left) {
    auto x = [&](int column) { return static_cast<float>(src[column * stride + c]); };
    const int edgeColumn = left ? -leftMargin : availWidth - 1;
    auto folded = [&](int k) { return left ? p + k - 2 <= edgeColumn : p + k - 2 >= edgeColumn; };
    int first = -1, last = -1;
    for (int k = 0; k < 6; ++k)
        if (!folded(k)) {
            if (first < 0) first = k;
            last = k;
        }
    float edgeWeight = 0;
    bool started = false;
    for (int k = 0; k < 6; ++k)
        if (folded(k)) {
            edgeWeight = started ? edgeWeight + w[k] : w[k];
            started = true;
        }
    const float edge = edgeWeight * x(edgeColumn);
    const bool leadWithLast = !left && leftMargin == 0 && (p == availWidth - 3 || p == availWidth - 2);
    float rest = leadWithLast ? w[last] * x(p + last - 2) : w[first] * x(p + first - 2);
    for (int k = leadWithLast ? first : first + 1; k <= (leadWithLast ? last - 1 : last); ++k)
        rest = rest + w[k] * x(p + k - 2);
    return edge + rest;
}

// Walks the columns in order; `interior(src, index, weights, out, n)` filters
// the run whose taps all lie inside the image. Entries are element offsets
// (pixel × stride for multi-channel rows); the walk stops at the first entry
// that fits no phase still ahead and never reads past `count` entries.
template <class T, class Interior>
void LanczosRow(const T* src, int stride, int channels, const std::int32_t* index, const float* weights,
                float* out, int count, int leftMargin, int availWidth, Interior interior) {
    int j = 0;
    auto pixel = [&](int at) { return index[at] / stride; };
    auto edgeRun = [&](int p, bool left) {
        for (; j < count && pixel(j) == p; ++j) {
            const float* w = weights + std::size_t{6} * j;
            for (int c = 0; c < channels; ++c)
                out[std::size_t{static_cast<unsigned>(channels)} * j + c] =
                    LanczosEdge(src, stride, c, p, w, leftMargin, availWidth, left);
        }
    };
    if (leftMargin == 0) {
        edgeRun(0, true);
        edgeRun(1, true);
    } else if (leftMargin == 1) {
        edgeRun(0, true);
    }
    const int start = j;
    while (j < count && pixel(j) < availWidth - 3) ++j;
    if (j > start)
        interior(src, index + start, weights + std::size_t{6} * start,
                 out + std::size_t{static_cast<unsigned>(channels)} * start, static_cast<unsigned>(j - start));
    for (int p = availWidth - 3; p < availWidth; ++p) edgeRun(p, false);
}

// The interior summed inline in tap order (the spare set, and set 3's float
// one-channel row), with the six-tap row kernels' arguments.
template <class T>
void Tap6RowInTapOrder1Ch(const T* s, const std::int32_t* i, const float* w, float* o, unsigned n) {
    Tap6RowInterleaved(s, 1, 1, i, w, o, n, Tap6Order::Sequential);
}
template <class T>
void Tap6RowInTapOrder3Ch(const T* s, unsigned stride, const std::int32_t* i, const float* w, float* o, unsigned n) {
    Tap6RowInterleaved(s, static_cast<int>(stride), 3, i, w, o, n, Tap6Order::Sequential);
}
template <class T>
void Tap6RowInTapOrder4Ch(const T* s, const std::int32_t* i, const float* w, float* o, unsigned n) {
    Tap6RowInterleaved(s, 4, 4, i, w, o, n, Tap6Order::Sequential);
}

}  // namespace
}  // namespace qelcutdisp

// The rows of one type and set; SUB1, SUB3 and SUB4 filter the interior run
// with the arguments of the six-tap row kernels.
#define QEL_LANCZOS_ROWS(T, NAME, SUB1, SUB3, SUB4)                                                              \
    void ResizeLanczosRow1Ch##NAME(const T* src, const std::int32_t* index, const float* weights, float* out,   \
                                   int count, int leftMargin, int availWidth) {                                 \
        LanczosRow(src, 1, 1, index, weights, out, count, leftMargin, availWidth, SUB1);                        \
    }                                                                                                           \
    void ResizeLanczosRow3Ch##NAME(const T* src, int pixelStride, const std::int32_t* index,                    \
                                   const float* weights, float* out, int count, int leftMargin,                \
                                   int availWidth) {                                                            \
        const int stride = pixelStride == 3 ? 3 : 4;                                                            \
        LanczosRow(src, stride, 3, index, weights, out, count, leftMargin, availWidth,                          \
                   [stride](const T* s, const std::int32_t* i, const float* w, float* o, unsigned n) {          \
                       SUB3(s, static_cast<unsigned>(stride), i, w, o, n);                                      \
                   });                                                                                          \
    }                                                                                                           \
    void ResizeLanczosRow4Ch##NAME(const T* src, const std::int32_t* index, const float* weights, float* out,   \
                                   int count, int leftMargin, int availWidth) {                                 \
        LanczosRow(src, 4, 4, index, weights, out, count, leftMargin, availWidth, SUB4);                        \
    }

// Rows that hand their interior to the six-tap row kernels of set V.
#define QEL_LANCZOS_ROWS_OF_SET(T, TAG, V) \
    QEL_LANCZOS_ROWS(T, TAG##_##V, ResizeTap6Row1Ch##TAG##_##V, ResizeTap6Row3Ch##TAG##_##V, ResizeTap6Row4Ch##TAG##_##V)
#define QEL_LANCZOS_ROWS_IN_TAP_ORDER(T, NAME) \
    QEL_LANCZOS_ROWS(T, NAME, Tap6RowInTapOrder1Ch<T>, Tap6RowInTapOrder3Ch<T>, Tap6RowInTapOrder4Ch<T>)
#define QEL_DEFINE_LANCZOS_ROWS(V)                        \
    QEL_LANCZOS_ROWS_OF_SET(std::uint8_t, U8, V)          \
    QEL_LANCZOS_ROWS_OF_SET(std::uint16_t, U16, V)        \
    QEL_LANCZOS_ROWS_OF_SET(float, F32, V)

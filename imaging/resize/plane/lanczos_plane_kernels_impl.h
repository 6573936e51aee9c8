// The Lanczos plane kernels, one ring template for every set and layout; the
// named members differ only in the passes and the copy they call. Include only
// from a kernel set's translation unit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/bulk_memory.h"
#include "resize/plane/lanczos_plane_kernels.h"
#include "resize/taps/lanczos_rows.h"
#include "resize/taps/six_tap.h"

namespace qelcutdisp {
namespace {

// Interleaved images: the three-channel row pass for three channels, the
// four-channel one otherwise; the 3-of-4 column pass when the pixel stride
// exceeds the channel count.
template <class T, auto Row3, auto Row4, auto Column, auto Column3Of4, auto Copy>
struct LanczosPlaneNCh {
    const std::int32_t* co;
    const float* cw;
    int n, roiX, availWidth, pixelStride, channels;
    void Filter(const T* row, float* out) const {
        if (channels == 3)
            Row3(row, pixelStride, co, cw, out, n, roiX, availWidth);
        else
            Row4(row, co, cw, out, n, roiX, availWidth);
    }
    void CopyRow(const float* from, float* to) const { Copy(from, to, n * channels); }
    void Combine(T* d, const float* w, float* const (&r)[6]) const {
        if (pixelStride == channels)
            Column(d, static_cast<unsigned>(n * channels), w, r[0], r[1], r[2], r[3], r[4], r[5]);
        else
            Column3Of4(d, static_cast<unsigned>(n), w, r[0], r[1], r[2], r[3], r[4], r[5]);
    }
};

template <class T, auto Row1, auto Column, auto Copy>
struct LanczosPlane1Ch {
    const std::int32_t* co;
    const float* cw;
    int n, roiX, availWidth;
    void Filter(const T* row, float* out) const { Row1(row, co, cw, out, n, roiX, availWidth); }
    void CopyRow(const float* from, float* to) const { Copy(from, to, n); }
    void Combine(T* d, const float* w, float* const (&r)[6]) const {
        Column(d, static_cast<unsigned>(n), w, r[0], r[1], r[2], r[3], r[4], r[5]);
    }
};

// The ring of six filtered rows, slot k holding tap k (row index - 2 + k) of
// the current destination row, rows outside the image replaced by its edge
// rows. Priming fills buffers 1-5 around the first row (copying a filtered
// row where a tap lies outside); each destination row whose offset is ahead
// refills the taps that came into reach, tap 5 first (the general path), or
// exactly one (the one-row path, which copies tap 4 below the image). A step
// below 1 mirrors the comparisons. Offsets are formed in 64 bits so large
// images cannot wrap them; an empty destination filters nothing.
template <class T, class Ops>
void LanczosRing(const T* s, T* d, int srcStep, int dstStep, int n, int m, const std::int32_t* rowTable,
                 const float* rowWeights, float* const (&buffers)[6], int roiY, int availHeight, bool oneRow,
                 const Ops& ops) {
    if (n < 1 || m < 1) return;
    const std::int64_t step = srcStep;
    const bool down = srcStep >= 1;
    auto row = [&](std::int64_t offset) { return s + static_cast<std::ptrdiff_t>(offset); };
    const std::int64_t first = rowTable[0];
    const std::int64_t firstRow = step == 0 ? 0 : first / step;
    const std::int64_t below = availHeight - firstRow;  // image rows from the first one down
    const std::int64_t above = roiY + firstRow;         // image rows above it

    ops.Filter(row(first), buffers[3]);
    if (below == 1) {
        ops.CopyRow(buffers[3], buffers[4]);
        ops.CopyRow(buffers[3], buffers[5]);
    } else if (below == 2) {
        ops.Filter(row(first + step), buffers[4]);
        ops.CopyRow(buffers[4], buffers[5]);
    } else {
        ops.Filter(row(first + step), buffers[4]);
        ops.Filter(row(first + 2 * step), buffers[5]);
    }
    if (above == 0) {
        ops.CopyRow(buffers[3], buffers[1]);
        ops.CopyRow(buffers[3], buffers[2]);
    } else if (above == 1) {
        ops.Filter(row(first - step), buffers[2]);
        ops.CopyRow(buffers[2], buffers[1]);
    } else {
        ops.Filter(row(first - 2 * step), buffers[1]);
        ops.Filter(row(first - step), buffers[2]);
    }
    // Slot k names buffer k, as if the row before the first were held; the
    // first destination row then moves by one and fills buffer 0 with tap 5.
    float* ring[6] = {buffers[0], buffers[1], buffers[2], buffers[3], buffers[4], buffers[5]};

    std::int64_t held = down ? first - 1 : first + 1;
    const std::int64_t e1 = step * (availHeight - 1), e2 = step * (availHeight - 2), e3 = step * (availHeight - 3);
    auto before = [&](std::int64_t a, std::int64_t b) { return down ? a < b : a > b; };
    // The source row of tap k of index offset o, clamped at the bottom edge.
    auto tapRow = [&](std::int64_t o, int k) {
        if (k >= 3) {
            if (o == e1) return o;
            if (o == e2) return o + step;
            if (o == e3) return k == 3 ? o + step : o + 2 * step;
        }
        return o + (k - 2) * step;
    };
    for (int i = 0; i < m; ++i) {
        const std::int64_t o = rowTable[i];
        if (before(held, o)) {
            if (oneRow) {
                float* freed = ring[0];
                for (int k = 0; k < 5; ++k) ring[k] = ring[k + 1];
                ring[5] = freed;
                if (before(o, e3))
                    ops.Filter(row(o + 3 * step), ring[5]);
                else
                    ops.CopyRow(ring[4], ring[5]);
            } else {
                int fresh = 1;
                while (fresh < 6 && !before(o, held + (fresh + 1) * step)) ++fresh;
                float* next[6];
                for (int k = 0; k + fresh < 6; ++k) next[k] = ring[k + fresh];
                for (int k = 0; k < fresh; ++k) next[5 - k] = ring[k];
                for (int k = 0; k < fresh; ++k) ops.Filter(row(tapRow(o, 5 - k)), next[5 - k]);
                for (int k = 0; k < 6; ++k) ring[k] = next[k];
            }
            held = o;
        }
        ops.Combine(d + static_cast<std::ptrdiff_t>(i) * dstStep, rowWeights + std::size_t{6} * i, ring);
    }
}

}  // namespace
}  // namespace qelcutdisp

#define QEL_LANCZOS_BUFFERS                                                                                    \
    {static_cast<float*>(buf0), static_cast<float*>(buf1), static_cast<float*>(buf2), static_cast<float*>(buf3), \
     static_cast<float*>(buf4), static_cast<float*>(buf5)}

#define QEL_LANCZOS_PLANE_PAIR(V, Tag, T)                                                                      \
    int ResizeLanczosPlaneNCh##Tag##_##V(QEL_PLANE_ARGS_Lanczos) {                                             \
        float* const buffers[6] = QEL_LANCZOS_BUFFERS;                                                          \
        const LanczosPlaneNCh<T, ResizeLanczosRow3Ch##Tag##_##V, ResizeLanczosRow4Ch##Tag##_##V,                \
                              ResizeTap6Column##Tag##_##V, ResizeTap6Column3Of4##Tag##_##V, CopyBuffer32_##V>    \
            ops{colTable, colWeights, n, roiX, availWidth, pixelStride, channels};                              \
        LanczosRing(static_cast<const T*>(src), static_cast<T*>(dst), srcStep, dstStep, n, m, rowTable,         \
                    rowWeights, buffers, roiY, availHeight, modeFlag != 0, ops);                                \
        return 0;                                                                                               \
    }                                                                                                           \
    int ResizeLanczosPlane1Ch##Tag##_##V(QEL_PLANE_ARGS_Lanczos) {                                             \
        (void)pixelStride;                                                                                      \
        (void)channels;                                                                                         \
        float* const buffers[6] = QEL_LANCZOS_BUFFERS;                                                          \
        const LanczosPlane1Ch<T, ResizeLanczosRow1Ch##Tag##_##V, ResizeTap6Column##Tag##_##V, CopyBuffer32_##V> \
            ops{colTable, colWeights, n, roiX, availWidth};                                                     \
        LanczosRing(static_cast<const T*>(src), static_cast<T*>(dst), srcStep, dstStep, n, m, rowTable,         \
                    rowWeights, buffers, roiY, availHeight, modeFlag != 0, ops);                                \
        return 0;                                                                                               \
    }

// The six members of a set over its own passes and copy.
#define QEL_DEFINE_LANCZOS_PLANES(V)                        \
    namespace qelcutdisp {                                  \
    QEL_LANCZOS_PLANE_PAIR(V, U8, std::uint8_t)             \
    QEL_LANCZOS_PLANE_PAIR(V, U16, std::uint16_t)           \
    QEL_LANCZOS_PLANE_PAIR(V, F32, float)                   \
    }

// The nearest-neighbour and linear plane kernels, one template each for every
// kernel set. Include only from a kernel set's translation unit.
#pragma once

#include <cstring>

#include "resize/passes/linear_float_passes.h"
#include "resize/passes/linear_passes.h"
#include "resize/passes/linear_passes_impl.h"
#include "resize/plane/plane_kernels.h"

namespace qelcutdisp {
namespace {

// True when every column weight pair is (16384 - w, w) with 0 <= w <= 16384:
// then the 8-bit row pass keeps every sample within 0..16320.
inline bool ConvexColumnWeights(const std::int16_t* cw, int n) {
    for (int k = 0; k < n; ++k)
        if (cw[2 * k] < 0 || cw[2 * k + 1] < 0 || cw[2 * k] + cw[2 * k + 1] != 16384) return false;
    return true;
}
template <class W>
inline bool ConvexColumnWeights(const W*, int) {
    return false;
}

// The column pass of rows within 0..16320 where it applies (8-bit data, a row
// weight of at most 16384); false where the set's own column pass must run.
inline bool ColumnOfBoundedRows(std::uint8_t* d, std::uint32_t count, std::uint16_t w, const std::int16_t* top,
                                const std::int16_t* bottom) {
    if (w > 16384) return false;
    static const LinearColumnU8Fn wide = WideBoundedColumnU8();
    if (wide)
        wide(d, count, w, top, bottom);
    else
        VectorColumnU8OfBoundedRows(d, static_cast<int>(count), w, top, bottom);
    return true;
}
template <class T, class W, class B>
inline bool ColumnOfBoundedRows(T*, std::uint32_t, W, const B*, const B*) {
    return false;
}

// Both new rows of a destination row filtered and blended in one pass where it
// applies (8-bit rows of 3 or 4 channels, as ColumnOfBoundedRows); false where
// the ring must run the passes apart. The buffers are left undefined.
inline bool RowPairOfBoundedRows(int channels, const std::uint8_t* srcTop, const std::uint8_t* srcBottom,
                                 std::uint32_t n, const std::int32_t* co, const std::int16_t* cw, std::uint16_t w,
                                 std::uint8_t* d, std::int16_t* top, std::int16_t* bottom) {
    static const LinearRowPairU8Fn wide4 = WideRowPairU8(4), wide3 = WideRowPairU8(3);
    const LinearRowPairU8Fn wide = channels == 4 ? wide4 : wide3;
    if (w > 16384 || !wide) return false;
    wide(srcTop, srcBottom, n, co, cw, w, d, top, bottom);
    return true;
}
template <class T, class W, class CW, class B>
inline bool RowPairOfBoundedRows(int, const T*, const T*, std::uint32_t, const std::int32_t*, const CW*, W, T*, B*, B*) {
    return false;
}

// Copies, for destination row i and column k, the pixel at
// src + rowTable[i] + colTable[k]: Channels elements, destination pixels
// pixelStride (3 channels), 4 or 1 elements apart.
template <class T, int Channels>
int NearestPlane(const void* src, void* dst, int dstStep, int n, int m, const std::int32_t* rowTable,
                 const std::int32_t* colTable, int pixelStride) {
    const T* s = static_cast<const T*>(src);
    T* d = static_cast<T*>(dst);
    const int advance = Channels == 3 ? pixelStride : Channels;
    for (int i = 0; i < m; ++i, d += dstStep) {
        const T* row = s + rowTable[i];
        T* out = d;
        for (int k = 0; k < n; ++k, out += advance) std::memcpy(out, row + colTable[k], Channels * sizeof(T));
    }
    return 0;
}

// The two-row ring of a linear plane kernel: each destination row filters only
// the source rows that the ring lacks (Ops::Filter, the row pass) and blends the
// two held rows (Ops::Combine, the column pass). A step below 1 (bottom-up
// images, or a step of 0) mirrors the comparisons.
template <class T, class B, class RowW, class Ops>
inline void LinearRing(const T* s, T* d, int srcStep, int dstStep, int m, const std::int32_t* rowTable,
                       const RowW* rowWeights, B* top, B* bottom, const Ops& ops) {
    // Row 0 of the destination counts as a move of one row: its top tap is the
    // row filtered first, into the buffer that then stands as the bottom tap.
    ops.Filter(s + rowTable[0], bottom);
    std::int32_t held = srcStep >= 1 ? rowTable[0] - 1 : rowTable[0] + 1;
    for (int i = 0; i < m; ++i, d += dstStep) {
        const std::int32_t o = rowTable[i];
        const bool ahead = srcStep >= 1 ? o > held : o < held;
        if (ahead) {
            const bool beyond = srcStep >= 1 ? static_cast<std::int64_t>(held) + srcStep < o
                                             : o < static_cast<std::int64_t>(held) + srcStep;
            // Both rows new and neither needed by the next destination row
            // (shrinking by two or more): no need to hold them.
            const bool passing = beyond && (i + 1 == m || (srcStep >= 1 ? static_cast<std::int64_t>(o) + srcStep < rowTable[i + 1]
                                                                         : rowTable[i + 1] < static_cast<std::int64_t>(o) + srcStep));
            if (passing && ops.CombineNew(d, rowWeights + i, s + o, s + o + srcStep, top, bottom)) {
                held = o;
                continue;
            }
            // Both rows new: read them in memory order.
            if (beyond) ops.Filter(s + o, bottom);
            ops.Filter(s + o + srcStep, top);
            B* t = top;
            top = bottom;
            bottom = t;
            held = o;
        }
        ops.Combine(d, rowWeights + i, top, bottom);
    }
}

}  // namespace
}  // namespace qelcutdisp

// A linear plane-kernel family (Linear, LinearF) of one set and data type: the
// interleaved (NCh) and single-channel (1Ch) kernels over the named passes.
#define QEL_DEFINE_TWO_TAP_PLANE_PAIR(Family, V, Tag, T, B, RowW, ColW, ROW1, ROW3, ROW4, COL, COL34, WARG)                   \
    namespace qelcutdisp {                                                                                            \
    namespace {                                                                                                       \
    struct Family##NCh##Tag##V {                                                                                        \
        const std::int32_t* co;                                                                                       \
        const ColW* cw;                                                                                               \
        int n, pixelStride, channels;                                                                                 \
        bool convex;                                                                                                  \
        void Filter(const T* row, B* out) const {                                                                     \
            if (channels == 3)                                                                                        \
                ROW3(row, static_cast<std::uint32_t>(n), pixelStride, co, cw, out);                                   \
            else                                                                                                      \
                ROW4(row, static_cast<std::uint32_t>(n), co, cw, out);                                                \
        }                                                                                                             \
        void Combine(T* d, const RowW* w, const B* top, const B* bottom) const {                                      \
            if (pixelStride == channels) {                                                                            \
                const std::uint32_t count = static_cast<std::uint32_t>(n * channels);                                 \
                if (!convex || !ColumnOfBoundedRows(d, count, *w, top, bottom)) COL(d, count, WARG w, top, bottom);   \
            } else {                                                                                                  \
                COL34(d, n, *w, top, bottom);                                                                         \
            }                                                                                                         \
        }                                                                                                             \
        bool CombineNew(T* d, const RowW* w, const T* srcTop, const T* srcBottom, B* top, B* bottom) const {           \
            return convex && pixelStride == channels &&                                                               \
                   RowPairOfBoundedRows(channels, srcTop, srcBottom, static_cast<std::uint32_t>(n), co, cw, *w, d, top,  \
                                        bottom);                                                                      \
        }                                                                                                             \
    };                                                                                                                \
    struct Family##1Ch##Tag##V {                                                                                        \
        const std::int32_t* co;                                                                                       \
        const ColW* cw;                                                                                               \
        int n;                                                                                                        \
        bool convex;                                                                                                  \
        void Filter(const T* row, B* out) const { ROW1(row, static_cast<std::uint32_t>(n), co, cw, out); }            \
        void Combine(T* d, const RowW* w, const B* top, const B* bottom) const {                                      \
            const std::uint32_t count = static_cast<std::uint32_t>(n);                                                \
            if (!convex || !ColumnOfBoundedRows(d, count, *w, top, bottom)) COL(d, count, WARG w, top, bottom);       \
        }                                                                                                             \
        bool CombineNew(T*, const RowW*, const T*, const T*, B*, B*) const { return false; }                          \
    };                                                                                                                \
    }                                                                                                                 \
    int Resize##Family##PlaneNCh##Tag##_##V(const void* src, void* dst, int srcStep, int dstStep, int n, int m,           \
                                        const std::int32_t* rowTable, const std::int32_t* colTable,                   \
                                        const void* rowWeights, const void* colWeights, void* bufA, void* bufB,       \
                                        int pixelStride, int channels) {                                              \
        const ColW* cw = static_cast<const ColW*>(colWeights);                                                        \
        const Family##NCh##Tag##V ops{colTable, cw, n, pixelStride, channels, ConvexColumnWeights(cw, n)};              \
        LinearRing(static_cast<const T*>(src), static_cast<T*>(dst),    \
            srcStep, dstStep, m, rowTable, static_cast<const RowW*>(rowWeights), static_cast<B*>(bufA),               \
            static_cast<B*>(bufB), ops);                                                                              \
        return 0;                                                                                                     \
    }                                                                                                                 \
    int Resize##Family##Plane1Ch##Tag##_##V(const void* src, void* dst, int srcStep, int dstStep, int n, int m,           \
                                        const std::int32_t* rowTable, const std::int32_t* colTable,                   \
                                        const void* rowWeights, const void* colWeights, void* bufA, void* bufB,       \
                                        int, int) {                                                                   \
        const ColW* cw = static_cast<const ColW*>(colWeights);                                                        \
        const Family##1Ch##Tag##V ops{colTable, cw, n, ConvexColumnWeights(cw, n)};                                     \
        LinearRing(static_cast<const T*>(src), static_cast<T*>(dst),    \
            srcStep, dstStep, m, rowTable, static_cast<const RowW*>(rowWeights), static_cast<B*>(bufA),               \
            static_cast<B*>(bufB), ops);                                                                              \
        return 0;                                                                                                     \
    }                                                                                                                 \
    }

#define QEL_DEFINE_LINEAR_PLANE_PAIR(...) QEL_DEFINE_TWO_TAP_PLANE_PAIR(Linear, __VA_ARGS__)
#define QEL_DEFINE_LINEARF_PLANE_PAIR(...) QEL_DEFINE_TWO_TAP_PLANE_PAIR(LinearF, __VA_ARGS__)

#define QEL_DEFINE_NEAREST_PLANE(Name, T, C)                                                                   \
    namespace qelcutdisp {                                                                                     \
    int Name(const void* src, void* dst, int dstStep, int n, int m, const std::int32_t* rowTable,              \
             const std::int32_t* colTable, int pixelStride) {                                                  \
        return NearestPlane<T, C>(src, dst, dstStep, n, m, rowTable, colTable, pixelStride);                   \
    }                                                                                                          \
    }

#define QEL_DEFINE_NEAREST_COMMON(V)                                                \
    QEL_DEFINE_NEAREST_PLANE(ResizeNearestPlane3ChU8_##V, std::uint8_t, 3)         \
    QEL_DEFINE_NEAREST_PLANE(ResizeNearestPlane3ChU16_##V, std::uint16_t, 3)       \
    QEL_DEFINE_NEAREST_PLANE(ResizeNearestPlane1ChU8_##V, std::uint8_t, 1)         \
    QEL_DEFINE_NEAREST_PLANE(ResizeNearestPlane1ChU16_##V, std::uint16_t, 1)       \
    QEL_DEFINE_NEAREST_PLANE(ResizeNearestPlane1ChF32_##V, float, 1)               \
    QEL_DEFINE_NEAREST_PLANE(ResizeNearestPlane4ChU8_##V, std::uint8_t, 4)         \
    QEL_DEFINE_NEAREST_PLANE(ResizeNearestPlane4ChU16_##V, std::uint16_t, 4)       \
    QEL_DEFINE_NEAREST_PLANE(ResizeNearestPlane4ChF32_##V, float, 4)               \
    QEL_DEFINE_NEAREST_PLANE(ResizeNearestPlane1ChF64_##V, double, 1)              \
    QEL_DEFINE_NEAREST_PLANE(ResizeNearestPlane4ChF64_##V, double, 4)

#define QEL_DEFINE_NEAREST_3CH_FLOAT(V)                                             \
    QEL_DEFINE_NEAREST_PLANE(ResizeNearestPlane3ChF32_##V, float, 3)               \
    QEL_DEFINE_NEAREST_PLANE(ResizeNearestPlane3ChF64_##V, double, 3)

// The four linear families of one set; R3U16, R3F32 and R4F32 name the set (or
// the other set) whose passes serve those rows, CF32 the contiguous float column
// and FW how it takes the row weight (* for a value, empty for the address).
#define QEL_DEFINE_LINEAR_PLANES(V, R3U16, R3F32, R4F32, CF32, FW)                                                   \
    QEL_DEFINE_LINEAR_PLANE_PAIR(V, U8, std::uint8_t, std::int16_t, std::uint16_t, std::int16_t,                     \
                                 ResizeLinearRow1ChU8_##V, WideRow3U8(ResizeLinearRow3ChU8_##V, convex),            \
                                 WideRow4U8(ResizeLinearRow4ChU8_##V, convex),                                        \
                                 ResizeLinearColumnU8_##V, ResizeLinearColumn3Of4U8_##V, *)                          \
    QEL_DEFINE_LINEAR_PLANE_PAIR(V, U16, std::uint16_t, std::uint16_t, std::uint16_t, std::int16_t,                  \
                                 ResizeLinearRow1ChU16_##V, ResizeLinearRow3ChU16_##R3U16, ResizeLinearRow4ChU16_##V, \
                                 ResizeLinearColumnU16_##V, ResizeLinearColumn3Of4U16_##V, *)                        \
    QEL_DEFINE_LINEAR_PLANE_PAIR(V, S16, std::int16_t, std::int16_t, std::uint16_t, std::int16_t,                    \
                                 ResizeLinearRow1ChS16_##V, ResizeLinearRow3ChS16_##V, ResizeLinearRow4ChS16_##V,    \
                                 ResizeLinearColumnS16_##V, ResizeLinearColumn3Of4S16_##V, *)                        \
    QEL_DEFINE_LINEAR_PLANE_PAIR(V, F32, float, float, float, float, ResizeLinearRow1ChF32_##V,                      \
                                 ResizeLinearRow3ChF32_##R3F32, ResizeLinearRow4ChF32_##R4F32,                       \
                                 ResizeLinearColumnF32_##CF32, ResizeLinearColumn3Of4F32_##V, FW)

// The second linear block of one set: row weights by value for every type,
// float weights for 16-bit data; R8 names the set of the 8-bit rows (the
// spare set's are its first-block passes), F32 the float passes' names.
#define QEL_DEFINE_LINEARF_INTEGER_PLANES(V, ROW1U8, ROW3U8, ROW4U8, COL34U8)                                     \
    QEL_DEFINE_LINEARF_PLANE_PAIR(V, U8, std::uint8_t, std::int16_t, std::uint16_t, std::int16_t, ROW1U8, ROW3U8,    \
                                  ROW4U8, ResizeLinearFColumnU8_##V, COL34U8, *)                                    \
    QEL_DEFINE_LINEARF_PLANE_PAIR(V, U16, std::uint16_t, float, float, float, ResizeLinearFRow1ChU16_##V,            \
                                  ResizeLinearFRow3ChU16_##V, ResizeLinearFRow4ChU16_##V, ResizeLinearFColumnU16_##V, \
                                  ResizeLinearFColumn3Of4U16_##V, *)                                                \
    QEL_DEFINE_LINEARF_PLANE_PAIR(V, S16, std::int16_t, float, float, float, ResizeLinearFRow1ChS16_##V,             \
                                  ResizeLinearFRow3ChS16_##V, ResizeLinearFRow4ChS16_##V, ResizeLinearFColumnS16_##V, \
                                  ResizeLinearFColumn3Of4S16_##V, *)
#define QEL_DEFINE_LINEARF_FLOAT_PLANES(V, ROW1F32, ROW3F32, ROW4F32, ROW4F64)                                    \
    QEL_DEFINE_LINEARF_PLANE_PAIR(V, F32, float, float, float, float, ROW1F32, ROW3F32, ROW4F32,                    \
                                  ResizeLinearFColumnF32_##V, ResizeLinearFColumn3Of4F32_##V, *)                    \
    QEL_DEFINE_LINEARF_PLANE_PAIR(V, F64, double, double, double, double, ResizeLinearFRow1ChF64_##V,               \
                                  ResizeLinearFRow3ChF64_##V, ROW4F64, ResizeLinearFColumnF64_##V,                  \
                                  ResizeLinearFColumn3Of4F64_##V, *)

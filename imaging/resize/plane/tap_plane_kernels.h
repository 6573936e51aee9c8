// Four-tap, six-tap and cubic plane kernels of the five kernel sets: separable
// resizes over a ring of filtered rows, with ready weights (four or six per
// destination row and column) or, for the cubic, one fraction per row and
// column. Weights and filtered rows are float, double for 64-bit data.
#pragma once

#include <cstdint>

namespace qelcutdisp {

#define QEL_PLANE_ARGS_Tap4                                                                                  \
    const void *src, void *dst, int srcStep, int dstStep, int n, int m, const std::int32_t *rowTable,        \
        const std::int32_t *colTable, const void *rowWeights, const void *colWeights, void *buf0, void *buf1, \
        void *buf2, void *buf3, int pixelStride, int channels
#define QEL_PLANE_ARGS_Tap6                                                                                  \
    const void *src, void *dst, int srcStep, int dstStep, int n, int m, const std::int32_t *rowTable,        \
        const std::int32_t *colTable, const void *rowWeights, const void *colWeights, void *buf0, void *buf1, \
        void *buf2, void *buf3, void *buf4, void *buf5, int pixelStride, int channels
#define QEL_PLANE_ARGS_Cubic                                                                                 \
    const void *src, void *dst, int srcStep, int dstStep, int n, int m, const std::int32_t *rowTable,        \
        const std::int32_t *colTable, const float *rowWeights, const float *colWeights, void *buf0, void *buf1, \
        void *buf2, void *buf3, int pixelStride, int channels

#define QEL_DECLARE_TAP_PLANE(Family, Layout, Tag, V) int Resize##Family##Plane##Layout##Tag##_##V(QEL_PLANE_ARGS_##Family);
#define QEL_DECLARE_TAP_PLANE_PAIR(Family, Tag, V) \
    QEL_DECLARE_TAP_PLANE(Family, NCh, Tag, V)     \
    QEL_DECLARE_TAP_PLANE(Family, 1Ch, Tag, V)
#define QEL_DECLARE_TAP_PLANES(Family, V)          \
    QEL_DECLARE_TAP_PLANE_PAIR(Family, U8, V)      \
    QEL_DECLARE_TAP_PLANE_PAIR(Family, U16, V)     \
    QEL_DECLARE_TAP_PLANE_PAIR(Family, F32, V)     \
    QEL_DECLARE_TAP_PLANE_PAIR(Family, S16, V)

// Every set holds all its members but set 2's interleaved 64-bit six-tap
// kernel: set 0's serves that slot.
#define QEL_DECLARE_MULTI_TAP_PLANES(V)            \
    QEL_DECLARE_TAP_PLANES(Tap4, V)                \
    QEL_DECLARE_TAP_PLANE_PAIR(Tap4, F64, V)       \
    QEL_DECLARE_TAP_PLANES(Tap6, V)                \
    QEL_DECLARE_TAP_PLANE(Tap6, 1Ch, F64, V)      \
    QEL_DECLARE_TAP_PLANE_PAIR(Cubic, U8, V)      \
    QEL_DECLARE_TAP_PLANE_PAIR(Cubic, U16, V)     \
    QEL_DECLARE_TAP_PLANE_PAIR(Cubic, F32, V)

QEL_DECLARE_MULTI_TAP_PLANES(V0)
QEL_DECLARE_MULTI_TAP_PLANES(V1)
QEL_DECLARE_MULTI_TAP_PLANES(V2)
QEL_DECLARE_MULTI_TAP_PLANES(V3)
QEL_DECLARE_MULTI_TAP_PLANES(VX)
QEL_DECLARE_TAP_PLANE(Tap6, NCh, F64, V0)
QEL_DECLARE_TAP_PLANE(Tap6, NCh, F64, V1)
QEL_DECLARE_TAP_PLANE(Tap6, NCh, F64, V3)
QEL_DECLARE_TAP_PLANE(Tap6, NCh, F64, VX)

#undef QEL_DECLARE_MULTI_TAP_PLANES
#undef QEL_DECLARE_TAP_PLANES
#undef QEL_DECLARE_TAP_PLANE_PAIR
#undef QEL_DECLARE_TAP_PLANE

}  // namespace qelcutdisp

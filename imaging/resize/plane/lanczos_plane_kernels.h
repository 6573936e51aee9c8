// Lanczos plane kernels of the five kernel sets: separable six-tap resizes
// with ready weights over a ring of six filtered rows, the image's edge rows
// and pixels standing in for taps outside it.
#pragma once

#include <cstdint>

namespace qelcutdisp {

#define QEL_PLANE_ARGS_Lanczos                                                                                  \
    const void *src, void *dst, int srcStep, int dstStep, int n, int m, const std::int32_t *rowTable,           \
        const std::int32_t *colTable, const float *rowWeights, const float *colWeights, void *buf0, void *buf1,  \
        void *buf2, void *buf3, void *buf4, void *buf5, int roiX, int roiY, int availWidth, int availHeight,    \
        int modeFlag, int pixelStride, int channels

#define QEL_DECLARE_LANCZOS_PLANES(V)                            \
    int ResizeLanczosPlaneNChU8_##V(QEL_PLANE_ARGS_Lanczos);     \
    int ResizeLanczosPlaneNChU16_##V(QEL_PLANE_ARGS_Lanczos);    \
    int ResizeLanczosPlaneNChF32_##V(QEL_PLANE_ARGS_Lanczos);    \
    int ResizeLanczosPlane1ChU8_##V(QEL_PLANE_ARGS_Lanczos);     \
    int ResizeLanczosPlane1ChU16_##V(QEL_PLANE_ARGS_Lanczos);    \
    int ResizeLanczosPlane1ChF32_##V(QEL_PLANE_ARGS_Lanczos);

QEL_DECLARE_LANCZOS_PLANES(V0)
QEL_DECLARE_LANCZOS_PLANES(V1)
QEL_DECLARE_LANCZOS_PLANES(V2)
QEL_DECLARE_LANCZOS_PLANES(V3)
QEL_DECLARE_LANCZOS_PLANES(VX)

#undef QEL_DECLARE_LANCZOS_PLANES

}  // namespace qelcutdisp

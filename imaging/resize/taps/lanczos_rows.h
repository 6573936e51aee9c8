// Lanczos row passes: six taps around each destination column, the taps that
// fall outside the image folded onto its edge sample; the run of columns with
// all taps inside goes to the six-tap row kernel of the same set.
#pragma once

#include <cstdint>

namespace qelcutdisp {

#define QEL_DECLARE_LANCZOS_ROWS(T, NAME)                                                                       \
    void ResizeLanczosRow1Ch##NAME(const T* src, const std::int32_t* index, const float* weights, float* out,  \
                                   int count, int leftMargin, int availWidth);                                 \
    void ResizeLanczosRow3Ch##NAME(const T* src, int pixelStride, const std::int32_t* index,                   \
                                   const float* weights, float* out, int count, int leftMargin,               \
                                   int availWidth);                                                            \
    void ResizeLanczosRow4Ch##NAME(const T* src, const std::int32_t* index, const float* weights, float* out,  \
                                   int count, int leftMargin, int availWidth);
#define QEL_DECLARE_LANCZOS_SET(V)                    \
    QEL_DECLARE_LANCZOS_ROWS(std::uint8_t, U8_##V)    \
    QEL_DECLARE_LANCZOS_ROWS(std::uint16_t, U16_##V)  \
    QEL_DECLARE_LANCZOS_ROWS(float, F32_##V)

QEL_DECLARE_LANCZOS_SET(V0)
QEL_DECLARE_LANCZOS_SET(V1)
QEL_DECLARE_LANCZOS_SET(V2)
QEL_DECLARE_LANCZOS_SET(V3)
QEL_DECLARE_LANCZOS_SET(VX)

#undef QEL_DECLARE_LANCZOS_SET
#undef QEL_DECLARE_LANCZOS_ROWS

}  // namespace qelcutdisp

// Six-tap filtering of the Lanczos and six-tap resizes: row kernels filter a
// source row into a float row (taps at -2 .. +3 pixels from each centre, no
// rounding), column kernels combine six float rows into a destination row
// (rounded half to even and clamped to the element type).
#pragma once

#include <cstdint>

namespace qelcutdisp {

#define QEL_DECLARE_TAP6_ROW(T, NAME)                                                                          \
    void ResizeTap6Row1Ch##NAME(const T* src, const std::int32_t* index, const float* weights, float* out,    \
                                unsigned count);                                                              \
    void ResizeTap6Row3Ch##NAME(const T* src, unsigned pixelStride, const std::int32_t* index,                \
                                const float* weights, float* out, unsigned count);                            \
    void ResizeTap6Row4Ch##NAME(const T* src, const std::int32_t* index, const float* weights, float* out,    \
                                unsigned count);
#define QEL_DECLARE_TAP6_COLUMN(T, NAME)                                                                       \
    void ResizeTap6Column##NAME(T* dst, unsigned count, const float* weights, const float* r0, const float* r1, \
                                const float* r2, const float* r3, const float* r4, const float* r5);
#define QEL_DECLARE_TAP6_COLUMN_3OF4(T, NAME)                                                                    \
    void ResizeTap6Column3Of4##NAME(T* dst, unsigned count, const float* weights, const float* r0, const float* r1, \
                                    const float* r2, const float* r3, const float* r4, const float* r5);

#define QEL_DECLARE_TAP6_TYPE(T, NAME, V)   \
    QEL_DECLARE_TAP6_ROW(T, NAME##_##V)      \
    QEL_DECLARE_TAP6_COLUMN(T, NAME##_##V)   \
    QEL_DECLARE_TAP6_COLUMN_3OF4(T, NAME##_##V)
#define QEL_DECLARE_TAP6(V)                        \
    QEL_DECLARE_TAP6_TYPE(std::uint8_t, U8, V)      \
    QEL_DECLARE_TAP6_TYPE(std::uint16_t, U16, V)    \
    QEL_DECLARE_TAP6_TYPE(std::int16_t, S16, V)

QEL_DECLARE_TAP6(V0)
QEL_DECLARE_TAP6(V1)
QEL_DECLARE_TAP6(V2)
QEL_DECLARE_TAP6(V3)
QEL_DECLARE_TAP6_TYPE(float, F32, V0)
QEL_DECLARE_TAP6_TYPE(float, F32, V1)
QEL_DECLARE_TAP6_TYPE(float, F32, V2)
QEL_DECLARE_TAP6_TYPE(float, F32, V3)
#undef QEL_DECLARE_TAP6
#undef QEL_DECLARE_TAP6_TYPE
#undef QEL_DECLARE_TAP6_COLUMN_3OF4
#undef QEL_DECLARE_TAP6_COLUMN
#undef QEL_DECLARE_TAP6_ROW

}  // namespace qelcutdisp

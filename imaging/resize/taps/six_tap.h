// Six-tap filtering of the Lanczos and six-tap resizes: row kernels filter a
// source row into a float row, double for 64-bit data (taps at -2 .. +3 pixels
// from each centre, no rounding); column kernels combine six such rows into a
// destination row (integers rounded and clamped to the element type).
#pragma once

#include <cstdint>

namespace qelcutdisp {

#define QEL_DECLARE_TAP6_ROW1(T, W, NAME)                                                                      \
    void ResizeTap6Row1Ch##NAME(const T* src, const std::int32_t* index, const W* weights, W* out, unsigned count);
#define QEL_DECLARE_TAP6_ROW(T, W, NAME)                                                                       \
    QEL_DECLARE_TAP6_ROW1(T, W, NAME)                                                                          \
    void ResizeTap6Row3Ch##NAME(const T* src, unsigned pixelStride, const std::int32_t* index, const W* weights, \
                                W* out, unsigned count);                                                       \
    void ResizeTap6Row4Ch##NAME(const T* src, const std::int32_t* index, const W* weights, W* out, unsigned count);
#define QEL_DECLARE_TAP6_COLUMNS(T, W, NAME)                                                                   \
    void ResizeTap6Column##NAME(T* dst, unsigned count, const W* weights, const W* r0, const W* r1, const W* r2, \
                                const W* r3, const W* r4, const W* r5);                                        \
    void ResizeTap6Column3Of4##NAME(T* dst, unsigned count, const W* weights, const W* r0, const W* r1,         \
                                    const W* r2, const W* r3, const W* r4, const W* r5);

#define QEL_DECLARE_TAP6_TYPE(T, W, NAME, V)   \
    QEL_DECLARE_TAP6_ROW(T, W, NAME##_##V)      \
    QEL_DECLARE_TAP6_COLUMNS(T, W, NAME##_##V)
#define QEL_DECLARE_TAP6(V)                                \
    QEL_DECLARE_TAP6_TYPE(std::uint8_t, float, U8, V)      \
    QEL_DECLARE_TAP6_TYPE(std::uint16_t, float, U16, V)    \
    QEL_DECLARE_TAP6_TYPE(std::int16_t, float, S16, V)     \
    QEL_DECLARE_TAP6_TYPE(float, float, F32, V)

QEL_DECLARE_TAP6(V0)
QEL_DECLARE_TAP6(V1)
QEL_DECLARE_TAP6(V2)
QEL_DECLARE_TAP6(V3)
QEL_DECLARE_TAP6(VX)
// 64-bit data (double weights and rows): set 2 holds only its one-channel row.
QEL_DECLARE_TAP6_TYPE(double, double, F64, V0)
QEL_DECLARE_TAP6_TYPE(double, double, F64, V1)
QEL_DECLARE_TAP6_TYPE(double, double, F64, V3)
QEL_DECLARE_TAP6_TYPE(double, double, F64, VX)
QEL_DECLARE_TAP6_ROW1(double, double, F64_V2)
#undef QEL_DECLARE_TAP6
#undef QEL_DECLARE_TAP6_TYPE
#undef QEL_DECLARE_TAP6_COLUMNS
#undef QEL_DECLARE_TAP6_ROW
#undef QEL_DECLARE_TAP6_ROW1

}  // namespace qelcutdisp

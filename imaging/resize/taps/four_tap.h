// Four-tap row and column passes: rows filter a source row with four ready
// weights per destination column (taps at -1 .. +2 from each index) into a float
// row (double for 64-bit data); columns combine four such rows with the four
// weights of a destination row. Counts of zero or less write nothing.
#pragma once

#include <cstdint>

namespace qelcutdisp {

#define QEL_DECLARE_TAP4_ROW1(T, W, NAME)                                                                        \
    void ResizeTap4Row1Ch##NAME(const T* src, int count, const std::int32_t* index, const W* weights, W* out);
#define QEL_DECLARE_TAP4_ROW3(T, W, NAME)                                                                        \
    void ResizeTap4Row3Ch##NAME(const T* src, int count, int pixelStride, const std::int32_t* index,             \
                                const W* weights, W* out);
#define QEL_DECLARE_TAP4_ROW4(T, W, NAME)                                                                        \
    void ResizeTap4Row4Ch##NAME(const T* src, int count, const std::int32_t* index, const W* weights, W* out);
#define QEL_DECLARE_TAP4_COLUMN(T, W, NAME)                                                                      \
    void ResizeTap4Column##NAME(T* dst, int count, const W* weights, const W* r0, const W* r1, const W* r2,       \
                                const W* r3);
#define QEL_DECLARE_TAP4_COLUMN_3OF4(T, W, NAME)                                                                 \
    void ResizeTap4Column3Of4##NAME(T* dst, int count, const W* weights, const W* r0, const W* r1, const W* r2,   \
                                    const W* r3);
#define QEL_DECLARE_TAP4_TYPE(T, W, NAME)    \
    QEL_DECLARE_TAP4_ROW1(T, W, NAME)        \
    QEL_DECLARE_TAP4_ROW3(T, W, NAME)        \
    QEL_DECLARE_TAP4_ROW4(T, W, NAME)        \
    QEL_DECLARE_TAP4_COLUMN(T, W, NAME)      \
    QEL_DECLARE_TAP4_COLUMN_3OF4(T, W, NAME)
#define QEL_DECLARE_TAP4(V)                                    \
    QEL_DECLARE_TAP4_TYPE(std::uint8_t, float, U8_##V)         \
    QEL_DECLARE_TAP4_TYPE(std::uint16_t, float, U16_##V)       \
    QEL_DECLARE_TAP4_TYPE(std::int16_t, float, S16_##V)        \
    QEL_DECLARE_TAP4_TYPE(float, float, F32_##V)               \
    QEL_DECLARE_TAP4_TYPE(double, double, F64_##V)

QEL_DECLARE_TAP4(V0)
QEL_DECLARE_TAP4(V1)
QEL_DECLARE_TAP4(V3)
QEL_DECLARE_TAP4(VX)

// Set 2's own members: every one-channel row, the 16-bit unsigned passes and
// the 8-bit and 16-bit signed multi-channel rows; set 0's serve the rest.
QEL_DECLARE_TAP4_ROW1(std::uint8_t, float, U8_V2)
QEL_DECLARE_TAP4_ROW3(std::uint8_t, float, U8_V2)
QEL_DECLARE_TAP4_ROW4(std::uint8_t, float, U8_V2)
QEL_DECLARE_TAP4_TYPE(std::uint16_t, float, U16_V2)
QEL_DECLARE_TAP4_ROW1(std::int16_t, float, S16_V2)
QEL_DECLARE_TAP4_ROW3(std::int16_t, float, S16_V2)
QEL_DECLARE_TAP4_ROW4(std::int16_t, float, S16_V2)
QEL_DECLARE_TAP4_ROW1(float, float, F32_V2)
QEL_DECLARE_TAP4_ROW1(double, double, F64_V2)

#undef QEL_DECLARE_TAP4
#undef QEL_DECLARE_TAP4_TYPE
#undef QEL_DECLARE_TAP4_COLUMN_3OF4
#undef QEL_DECLARE_TAP4_COLUMN
#undef QEL_DECLARE_TAP4_ROW4
#undef QEL_DECLARE_TAP4_ROW3
#undef QEL_DECLARE_TAP4_ROW1

}  // namespace qelcutdisp

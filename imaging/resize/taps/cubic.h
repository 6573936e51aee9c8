// Cubic row and column passes: rows interpolate a source row at every
// destination column with the cubic through the samples at index-1 .. index+2
// (evaluated at the column's fraction) into a float row; columns interpolate
// four such rows at the destination row's fraction. Owners run their Body
// member over the whole groups of four and finish the rest one by one.
#pragma once

#include <cstdint>

namespace qelcutdisp {

#define QEL_DECLARE_CUBIC_ROWS(T, NAME)                                                                          \
    void ResizeCubicRow1Ch##NAME(const T* src, int count, const std::int32_t* index, const float* fractions,     \
                                 float* out);                                                                   \
    void ResizeCubicRow3Ch##NAME(const T* src, int count, int pixelStride, const std::int32_t* index,           \
                                 const float* fractions, float* out);                                           \
    void ResizeCubicRow4Ch##NAME(const T* src, int count, const std::int32_t* index, const float* fractions,     \
                                 float* out);
// F is how the column takes the row fraction: by address or by value.
#define QEL_DECLARE_CUBIC_COLUMN(T, NAME, F)                                                                     \
    void ResizeCubicColumn##NAME(T* dst, int count, F fraction, const float* r0, const float* r1,               \
                                 const float* r2, const float* r3);
#define QEL_DECLARE_CUBIC_COLUMN_3OF4(T, NAME, F)                                                                \
    void ResizeCubicColumn3Of4##NAME(T* dst, int count, F fraction, const float* r0, const float* r1,           \
                                     const float* r2, const float* r3);
#define QEL_DECLARE_CUBIC_BODIES(T, NAME)                                                                        \
    void ResizeCubicRowBody1Ch##NAME(const T* src, int count, const std::int32_t* index, const float* fractions, \
                                     float* out);                                                               \
    void ResizeCubicColumnBody##NAME(T* dst, int count, const float* fraction, const float* r0, const float* r1, \
                                     const float* r2, const float* r3);
#define QEL_DECLARE_CUBIC_BODY_3OF4(T, NAME)                                                                     \
    void ResizeCubicColumnBody3Of4##NAME(T* dst, int count, const float* fraction, const float* r0,             \
                                         const float* r1, const float* r2, const float* r3);
#define QEL_DECLARE_CUBIC_INTEGER(T, NAME)                  \
    QEL_DECLARE_CUBIC_ROWS(T, NAME)                         \
    QEL_DECLARE_CUBIC_COLUMN(T, NAME, const float*)         \
    QEL_DECLARE_CUBIC_COLUMN_3OF4(T, NAME, const float*)    \
    QEL_DECLARE_CUBIC_BODIES(T, NAME)                       \
    QEL_DECLARE_CUBIC_BODY_3OF4(T, NAME)
// Sets 0 to 3: 23 members each; the float 3-of-4 column takes the fraction by value.
#define QEL_DECLARE_CUBIC(V)                               \
    QEL_DECLARE_CUBIC_INTEGER(std::uint8_t, U8_##V)        \
    QEL_DECLARE_CUBIC_INTEGER(std::uint16_t, U16_##V)      \
    QEL_DECLARE_CUBIC_ROWS(float, F32_##V)                 \
    QEL_DECLARE_CUBIC_COLUMN(float, F32_##V, const float*) \
    QEL_DECLARE_CUBIC_COLUMN_3OF4(float, F32_##V, float)   \
    QEL_DECLARE_CUBIC_BODIES(float, F32_##V)

QEL_DECLARE_CUBIC(V0)
QEL_DECLARE_CUBIC(V1)
QEL_DECLARE_CUBIC(V2)
QEL_DECLARE_CUBIC(V3)

// The spare set: no bodies, every column takes the fraction by value.
#define QEL_DECLARE_CUBIC_SPARE(T, NAME)     \
    QEL_DECLARE_CUBIC_ROWS(T, NAME)          \
    QEL_DECLARE_CUBIC_COLUMN(T, NAME, float) \
    QEL_DECLARE_CUBIC_COLUMN_3OF4(T, NAME, float)
QEL_DECLARE_CUBIC_SPARE(std::uint8_t, U8_VX)
QEL_DECLARE_CUBIC_SPARE(std::uint16_t, U16_VX)
QEL_DECLARE_CUBIC_SPARE(float, F32_VX)

#undef QEL_DECLARE_CUBIC_SPARE
#undef QEL_DECLARE_CUBIC
#undef QEL_DECLARE_CUBIC_INTEGER
#undef QEL_DECLARE_CUBIC_BODY_3OF4
#undef QEL_DECLARE_CUBIC_BODIES
#undef QEL_DECLARE_CUBIC_COLUMN_3OF4
#undef QEL_DECLARE_CUBIC_COLUMN
#undef QEL_DECLARE_CUBIC_ROWS

}  // namespace qelcutdisp

// Nearest-neighbour and linear plane kernels of the five kernel sets.
#pragma once

#include <cstdint>

namespace qelcutdisp {

// Declares plane-level resize kernels that a caller drives with precomputed tables: rowTable gives
// one source offset per destination row and colTable one per destination column. Nearest kernels
// copy the pixel at the sum of the two offsets, while linear kernels filter two source rows
// horizontally into work buffers and blend them vertically. Steps and offsets count elements of
// the kernel's data type, not bytes. Within a family the signature is identical across types and
// sets, which is why the image pointers are untyped. The 3-channel nearest kernels advance the
// destination by pixelStride; the 1- and 4-channel ones ignore it.
#define QEL_NEAREST_ARGS                                                                                     \
    const void *src, void *dst, int dstStep, int n, int m, const std::int32_t *rowTable,                     \
        const std::int32_t *colTable, int pixelStride
// The second row tap lies srcStep elements after the rowTable offset, so a negative step walks a
// bottom-up image. Weights are untyped because their type follows the kernel: first-block 8-bit
// kernels read 16-bit integers, float kernels read floats. There is one weight per destination row
// but a pair per column. bufA and bufB must be distinct, each holding a filtered row, and their
// contents are overwritten. The 1Ch kernels ignore pixelStride and channels.
#define QEL_LINEAR_ARGS                                                                                      \
    const void *src, void *dst, int srcStep, int dstStep, int n, int m, const std::int32_t *rowTable,        \
        const std::int32_t *colTable, const void *rowWeights, const void *colWeights, void *bufA, void *bufB, \
        int pixelStride, int channels

// Nearest members of sets 0, VX and 1 (sets 2 and 3 hold set 0's); the 3-channel
// F32 and F64 members of sets 0, 2 and 3 are the spare set's.
#define QEL_DECLARE_NEAREST_COMMON(V)                      \
    int ResizeNearestPlane3ChU8_##V(QEL_NEAREST_ARGS);     \
    int ResizeNearestPlane3ChU16_##V(QEL_NEAREST_ARGS);    \
    int ResizeNearestPlane1ChU8_##V(QEL_NEAREST_ARGS);     \
    int ResizeNearestPlane1ChU16_##V(QEL_NEAREST_ARGS);    \
    int ResizeNearestPlane1ChF32_##V(QEL_NEAREST_ARGS);    \
    int ResizeNearestPlane4ChU8_##V(QEL_NEAREST_ARGS);     \
    int ResizeNearestPlane4ChU16_##V(QEL_NEAREST_ARGS);    \
    int ResizeNearestPlane4ChF32_##V(QEL_NEAREST_ARGS);    \
    int ResizeNearestPlane1ChF64_##V(QEL_NEAREST_ARGS);    \
    int ResizeNearestPlane4ChF64_##V(QEL_NEAREST_ARGS);
// Kept apart from the common list because just two sets define these members; declaring them for
// another set would compile, but a use of them would fail to link.
#define QEL_DECLARE_NEAREST_3CH_FLOAT(V)                   \
    int ResizeNearestPlane3ChF32_##V(QEL_NEAREST_ARGS);    \
    int ResizeNearestPlane3ChF64_##V(QEL_NEAREST_ARGS);

// Each expansion pastes the set's tag onto the names, giving for example
// ResizeNearestPlane3ChU8_V0, which must match what that set's translation unit defines.
QEL_DECLARE_NEAREST_COMMON(V0)
QEL_DECLARE_NEAREST_COMMON(VX)
QEL_DECLARE_NEAREST_COMMON(V1)
QEL_DECLARE_NEAREST_3CH_FLOAT(VX)
QEL_DECLARE_NEAREST_3CH_FLOAT(V1)

#define QEL_DECLARE_LINEAR_PLANES(V)                      \
    int ResizeLinearPlaneNChU8_##V(QEL_LINEAR_ARGS);      \
    int ResizeLinearPlaneNChU16_##V(QEL_LINEAR_ARGS);     \
    int ResizeLinearPlaneNChF32_##V(QEL_LINEAR_ARGS);     \
    int ResizeLinearPlaneNChS16_##V(QEL_LINEAR_ARGS);     \
    int ResizeLinearPlane1ChU8_##V(QEL_LINEAR_ARGS);      \
    int ResizeLinearPlane1ChU16_##V(QEL_LINEAR_ARGS);     \
    int ResizeLinearPlane1ChF32_##V(QEL_LINEAR_ARGS);     \
    int ResizeLinearPlane1ChS16_##V(QEL_LINEAR_ARGS);

QEL_DECLARE_LINEAR_PLANES(V0)
QEL_DECLARE_LINEAR_PLANES(VX)
QEL_DECLARE_LINEAR_PLANES(V1)
QEL_DECLARE_LINEAR_PLANES(V2)
QEL_DECLARE_LINEAR_PLANES(V3)

// The second linear block: sets 0, 1 and 3 and the spare set hold every
// member, set 2 its 8- and 16-bit ones (its float slots hold set 0's).
#define QEL_DECLARE_LINEARF_INTEGER_PLANES(V)             \
    int ResizeLinearFPlaneNChU8_##V(QEL_LINEAR_ARGS);     \
    int ResizeLinearFPlaneNChU16_##V(QEL_LINEAR_ARGS);    \
    int ResizeLinearFPlaneNChS16_##V(QEL_LINEAR_ARGS);    \
    int ResizeLinearFPlane1ChU8_##V(QEL_LINEAR_ARGS);     \
    int ResizeLinearFPlane1ChU16_##V(QEL_LINEAR_ARGS);    \
    int ResizeLinearFPlane1ChS16_##V(QEL_LINEAR_ARGS);
#define QEL_DECLARE_LINEARF_FLOAT_PLANES(V)               \
    int ResizeLinearFPlaneNChF32_##V(QEL_LINEAR_ARGS);    \
    int ResizeLinearFPlane1ChF32_##V(QEL_LINEAR_ARGS);    \
    int ResizeLinearFPlaneNChF64_##V(QEL_LINEAR_ARGS);    \
    int ResizeLinearFPlane1ChF64_##V(QEL_LINEAR_ARGS);

QEL_DECLARE_LINEARF_INTEGER_PLANES(V0)
QEL_DECLARE_LINEARF_INTEGER_PLANES(VX)
QEL_DECLARE_LINEARF_INTEGER_PLANES(V1)
QEL_DECLARE_LINEARF_INTEGER_PLANES(V2)
QEL_DECLARE_LINEARF_INTEGER_PLANES(V3)
QEL_DECLARE_LINEARF_FLOAT_PLANES(V0)
QEL_DECLARE_LINEARF_FLOAT_PLANES(VX)
QEL_DECLARE_LINEARF_FLOAT_PLANES(V1)
QEL_DECLARE_LINEARF_FLOAT_PLANES(V3)

#undef QEL_DECLARE_LINEARF_INTEGER_PLANES
#undef QEL_DECLARE_LINEARF_FLOAT_PLANES
#undef QEL_DECLARE_NEAREST_COMMON
#undef QEL_DECLARE_NEAREST_3CH_FLOAT
#undef QEL_DECLARE_LINEAR_PLANES

}  // namespace qelcutdisp

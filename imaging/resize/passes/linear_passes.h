// Row and column passes of the two-tap linear resize, per kernel set. Row passes
// blend the two neighbouring source pixels of every destination column into an
// intermediate row; column passes blend two intermediate rows into a destination
// row. Integer data uses 14-bit fixed-point weights (0x4000 = 1.0).
#pragma once

#include <cstdint>

namespace qelcutdisp {

#define QEL_DECLARE_LINEAR_INT_PASSES(V, T, Tag, B)                                                                 \
    void ResizeLinearRow1Ch##Tag##_##V(const T* src, std::uint32_t dstWidth, const std::int32_t* colOffsets,         \
                                       const std::int16_t* colWeights, B* out);                                     \
    void ResizeLinearRow4Ch##Tag##_##V(const T* src, std::uint32_t dstWidth, const std::int32_t* colOffsets,         \
                                       const std::int16_t* colWeights, B* out);                                     \
    void ResizeLinearColumn##Tag##_##V(T* dst, std::uint32_t count, std::uint16_t w, const B* top, const B* bottom); \
    void ResizeLinearColumn3Of4##Tag##_##V(T* dst, std::uint32_t dstWidth, std::uint16_t w, const B* top,           \
                                           const B* bottom);

#define QEL_DECLARE_LINEAR_ROW3(V, T, Tag, B)                                                                   \
    void ResizeLinearRow3Ch##Tag##_##V(const T* src, std::uint32_t dstWidth, int pixelStep,                      \
                                       const std::int32_t* colOffsets, const std::int16_t* colWeights, B* out);

#define QEL_DECLARE_LINEAR_F32_PASSES(V)                                                                         \
    void ResizeLinearRow1ChF32_##V(const float* src, std::uint32_t dstWidth, const std::int32_t* colOffsets,      \
                                   const float* colWeights, float* out);                                         \
    void ResizeLinearColumn3Of4F32_##V(float* dst, int dstWidth, float w, const float* top, const float* bottom);

#define QEL_DECLARE_LINEAR_F32_ROWS(V)                                                                            \
    void ResizeLinearRow3ChF32_##V(const float* src, int dstWidth, int pixelStep, const std::int32_t* colOffsets,  \
                                   const float* colWeights, float* out);                                          \
    void ResizeLinearRow4ChF32_##V(const float* src, int dstWidth, const std::int32_t* colOffsets,                 \
                                   const float* colWeights, float* out);

#define QEL_DECLARE_LINEAR_SET(V)                                         \
    QEL_DECLARE_LINEAR_INT_PASSES(V, std::uint8_t, U8, std::int16_t)      \
    QEL_DECLARE_LINEAR_INT_PASSES(V, std::uint16_t, U16, std::uint16_t)   \
    QEL_DECLARE_LINEAR_INT_PASSES(V, std::int16_t, S16, std::int16_t)     \
    QEL_DECLARE_LINEAR_ROW3(V, std::uint8_t, U8, std::int16_t)            \
    QEL_DECLARE_LINEAR_ROW3(V, std::int16_t, S16, std::int16_t)           \
    QEL_DECLARE_LINEAR_F32_PASSES(V)

QEL_DECLARE_LINEAR_SET(V0)
QEL_DECLARE_LINEAR_SET(VX)
QEL_DECLARE_LINEAR_SET(V1)
QEL_DECLARE_LINEAR_SET(V2)
QEL_DECLARE_LINEAR_SET(V3)

// The 16-bit unsigned three-channel row pass: sets 2 and 3 use set 0's.
QEL_DECLARE_LINEAR_ROW3(V0, std::uint16_t, U16, std::uint16_t)
QEL_DECLARE_LINEAR_ROW3(VX, std::uint16_t, U16, std::uint16_t)
QEL_DECLARE_LINEAR_ROW3(V1, std::uint16_t, U16, std::uint16_t)

// Float rows of three and four channels: sets 0 and 2 use the spare set's
// three-channel pass, set 2 also set 0's four-channel pass.
QEL_DECLARE_LINEAR_F32_ROWS(VX)
QEL_DECLARE_LINEAR_F32_ROWS(V1)
QEL_DECLARE_LINEAR_F32_ROWS(V3)
void ResizeLinearRow4ChF32_V0(const float* src, int dstWidth, const std::int32_t* colOffsets, const float* colWeights,
                              float* out);

// Float contiguous columns: sets 0 to 3 read the row weight through its address,
// the spare set takes its value.
void ResizeLinearColumnF32_V0(float* dst, std::uint32_t count, const float* w, const float* top, const float* bottom);
void ResizeLinearColumnF32_V1(float* dst, std::uint32_t count, const float* w, const float* top, const float* bottom);
void ResizeLinearColumnF32_V2(float* dst, std::uint32_t count, const float* w, const float* top, const float* bottom);
void ResizeLinearColumnF32_V3(float* dst, std::uint32_t count, const float* w, const float* top, const float* bottom);
void ResizeLinearColumnF32_VX(float* dst, std::uint32_t count, float w, const float* top, const float* bottom);

// The 8-bit four-channel row pass with 32-byte registers, for processors with
// AVX2: the values of every set's ResizeLinearRow4ChU8, two pixels a register.
void ResizeLinearRow4ChU8_Avx2(const std::uint8_t* src, std::uint32_t dstWidth, const std::int32_t* colOffsets,
                               const std::int16_t* colWeights, std::int16_t* out);
// The 8-bit four- and three-channel row passes for weight pairs (16384 - w, w)
// with 0 <= w <= 16384 only, with AVX2: the values of every set's passes.
void ResizeLinearRow4ChU8ConvexAvx2(const std::uint8_t* src, std::uint32_t dstWidth, const std::int32_t* colOffsets,
                                    const std::int16_t* colWeights, std::int16_t* out);
void ResizeLinearRow3ChU8ConvexAvx2(const std::uint8_t* src, std::uint32_t dstWidth, int pixelStep,
                                    const std::int32_t* colOffsets, const std::int16_t* colWeights, std::int16_t* out);
// VectorColumnU8OfBoundedRows with AVX2 (rows within 0..16320, a row weight of
// at most 16384).
void ResizeLinearColumnU8BoundedAvx2(std::uint8_t* dst, std::uint32_t count, std::uint16_t w, const std::int16_t* top,
                                     const std::int16_t* bottom);
using LinearRow4U8Fn = void (*)(const std::uint8_t*, std::uint32_t, const std::int32_t*, const std::int16_t*,
                                std::int16_t*);
using LinearRow3U8Fn = void (*)(const std::uint8_t*, std::uint32_t, int, const std::int32_t*, const std::int16_t*,
                                std::int16_t*);
// The row pass a plane runs for its set's own: an AVX2 one where the wide
// kernels run (CpuWideKernels, read on every call), else the set's own.
// `convex` says that every weight pair is (16384 - w, w) with 0 <= w <= 16384.
LinearRow4U8Fn WideRow4U8(LinearRow4U8Fn own, bool convex);
LinearRow3U8Fn WideRow3U8(LinearRow3U8Fn own, bool convex);
// Both rows' passes and the column pass of rows within 0..16320 in one, for
// weight pairs (16384 - w, w) with 0 <= w <= 16384 and a row weight of at most
// 16384, with AVX2: the same destination row; top and bottom (a row each) are
// left undefined.
void ResizeLinearRowPair4ChU8ConvexAvx2(const std::uint8_t* srcTop, const std::uint8_t* srcBottom, std::uint32_t dstWidth,
                                        const std::int32_t* colOffsets, const std::int16_t* colWeights,
                                        std::uint16_t w, std::uint8_t* dst, std::int16_t* top, std::int16_t* bottom);
// The same for three channels of three bytes.
void ResizeLinearRowPair3ChU8ConvexAvx2(const std::uint8_t* srcTop, const std::uint8_t* srcBottom, std::uint32_t dstWidth,
                                        const std::int32_t* colOffsets, const std::int16_t* colWeights,
                                        std::uint16_t w, std::uint8_t* dst, std::int16_t* top, std::int16_t* bottom);
using LinearRowPairU8Fn = void (*)(const std::uint8_t*, const std::uint8_t*, std::uint32_t, const std::int32_t*,
                                   const std::int16_t*, std::uint16_t, std::uint8_t*, std::int16_t*, std::int16_t*);
// The fused pass of 3 or 4 channels where the wide kernels run, else null.
LinearRowPairU8Fn WideRowPairU8(int channels);
using LinearColumnU8Fn = void (*)(std::uint8_t*, std::uint32_t, std::uint16_t, const std::int16_t*,
                                  const std::int16_t*);
// The column pass of bounded rows: the AVX2 one where the wide kernels run, else null.
LinearColumnU8Fn WideBoundedColumnU8();

#undef QEL_DECLARE_LINEAR_SET
#undef QEL_DECLARE_LINEAR_INT_PASSES
#undef QEL_DECLARE_LINEAR_ROW3
#undef QEL_DECLARE_LINEAR_F32_PASSES
#undef QEL_DECLARE_LINEAR_F32_ROWS

}  // namespace qelcutdisp

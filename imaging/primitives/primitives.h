// The image primitives: one dispatch entry per primitive, which passes its
// arguments to the variant entry that CpuVariantIndex selects, and the four
// variant entries of each.
#pragma once

#include <cstdint>

#include "core/prim_types.h"
#include "resize/resize_stages.h"

namespace qelcutdisp {

// Slot (0 to 5) of every dispatch table: slots 0 and 1 lead to variant 0, 2 and 3
// to variant 1, 4 to variant 2, 5 to variant 3. Chosen when the library loads
// (primitives/variant_choice.h).
extern int CpuVariantIndex;
// 1 when the kernels with 32-byte registers run (primitives/variant_choice.h),
// else 0. Chosen when the library loads; read on every call, so that tests can
// run either side.
extern int CpuWideKernels;

#define QEL_PRIMITIVE_SIGNATURES(V)                                                                               \
    PrimStatus AlphaComposeConst##V(const std::uint8_t* src1, int src1Step, std::uint8_t alpha1,                   \
                                    const std::uint8_t* src2, int src2Step, std::uint8_t alpha2, std::uint8_t* dst, \
                                    int dstStep, RoiSize roi, int mode);                                          \
    PrimStatus ThresholdBound##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi, \
                                 std::uint8_t value);                                                             \
    PrimStatus ResizeAboutCenter4##V(const std::uint8_t* src, RoiSize srcSize, int srcStep, const RoiRect* srcRect, \
                                     std::uint8_t* dst, int dstStep, RoiSize dstSize, double xFactor,             \
                                     double yFactor, double xCenter, double yCenter, int interpolation);          \
    PrimStatus ResizeAboutCenter3##V(const std::uint8_t* src, RoiSize srcSize, int srcStep, const RoiRect* srcRect, \
                                     std::uint8_t* dst, int dstStep, RoiSize dstSize, double xFactor,             \
                                     double yFactor, double xCenter, double yCenter, int interpolation);          \
    PrimStatus CopyPixels3##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi);  \
    PrimStatus Expand3To4##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi);   \
    PrimStatus Reduce4To3##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi);   \
    PrimStatus ConvertRgbToYuv422##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep,         \
                                     RoiSize roi);                                                                \
    PrimStatus ConvertYuv422ToRgb##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep,         \
                                     RoiSize roi);                                                                \
    PrimStatus ConvertRgbaToYuv422##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep,        \
                                      RoiSize roi);                                                               \
    PrimStatus ConvertRgbToYuv420##V(const std::uint8_t* src, int srcStep, std::uint8_t* const planes[3],          \
                                     const int steps[3], RoiSize roi);                                            \
    PrimStatus ConvertYuv420ToRgb##V(const std::uint8_t* const planes[3], const int steps[3], std::uint8_t* dst,   \
                                     int dstStep, RoiSize roi);

// The centre resizes with an observer of the regions they read and write (see
// ResizeObserver): the library's own route for exports that prepare only the
// source pixels a resize reads; the same pixels as the entries above.
#define QEL_OBSERVED_RESIZE_SIGNATURES(V)                                                                          \
    PrimStatus ResizeAboutCenter4Observed##V(const std::uint8_t* src, RoiSize srcSize, int srcStep,                  \
                                             const RoiRect* srcRect, std::uint8_t* dst, int dstStep, RoiSize dstSize, \
                                             double xFactor, double yFactor, double xCenter, double yCenter,          \
                                             int interpolation, const ResizeObserver* observer);                      \
    PrimStatus ResizeAboutCenter3Observed##V(const std::uint8_t* src, RoiSize srcSize, int srcStep,                  \
                                             const RoiRect* srcRect, std::uint8_t* dst, int dstStep, RoiSize dstSize, \
                                             double xFactor, double yFactor, double xCenter, double yCenter,          \
                                             int interpolation, const ResizeObserver* observer);

// The dispatch entries.
QEL_PRIMITIVE_SIGNATURES()
// The variant entries.
QEL_PRIMITIVE_SIGNATURES(_V0)
QEL_PRIMITIVE_SIGNATURES(_V1)
QEL_PRIMITIVE_SIGNATURES(_V2)
QEL_PRIMITIVE_SIGNATURES(_V3)
QEL_OBSERVED_RESIZE_SIGNATURES()
QEL_OBSERVED_RESIZE_SIGNATURES(_V0)
QEL_OBSERVED_RESIZE_SIGNATURES(_V1)
QEL_OBSERVED_RESIZE_SIGNATURES(_V2)
QEL_OBSERVED_RESIZE_SIGNATURES(_V3)
#undef QEL_PRIMITIVE_SIGNATURES
#undef QEL_OBSERVED_RESIZE_SIGNATURES

}  // namespace qelcutdisp

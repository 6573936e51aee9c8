// Threshold body (bounding 8-bit elements by one value) and the threshold bound
// row kernels of every layout and element type.
#pragma once

#include <cstdint>

#include "core/prim_types.h"

namespace qelcutdisp {

// Bounds image elements by a threshold, from above or from below, through the same ten functions
// for each of the variants V0 to V3. ThresholdBoundWithOp checks its arguments, turns the
// comparison code into the greater flag (4 gives 1, 0 gives 0, other codes are refused) and passes
// the region to the 8-bit single-channel rows of its own variant. The row kernels return no
// status, so their callers must pass valid pointers. Single integer thresholds come by value;
// float and per-channel ones come by pointer.
enum : int { kCompareLess = 0, kCompareGreater = 4 };

// Every row kernel takes (src, srcStep, dst, dstStep, width in pixels, height,
// threshold argument, greater); a non-zero greater bounds from above.
#define QEL_DECLARE_THRESHOLD(V)                                                                                   \
    PrimStatus ThresholdBoundWithOp_##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep,       \
                                        RoiSize roiSize, std::uint8_t value, int comparison);                      \
    void ThresholdBoundRows_##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int width,   \
                                int height, int threshold, int greater);                                           \
    void ThresholdBoundRows3ChU8_##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep,         \
                                     int width, int height, const std::uint8_t* thresholds, int greater);          \
    void ThresholdBoundRowsAc4U8_##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep,         \
                                     int width, int height, const std::uint8_t* thresholds, int greater);          \
    void ThresholdBoundRows1ChS16_##V(const std::int16_t* src, int srcStep, std::int16_t* dst, int dstStep,        \
                                      int width, int height, int threshold, int greater);                          \
    void ThresholdBoundRows3ChS16_##V(const std::int16_t* src, int srcStep, std::int16_t* dst, int dstStep,        \
                                      int width, int height, const std::int16_t* thresholds, int greater);         \
    void ThresholdBoundRowsAc4S16_##V(const std::int16_t* src, int srcStep, std::int16_t* dst, int dstStep,        \
                                      int width, int height, const std::int16_t* thresholds, int greater);         \
    void ThresholdBoundRows1ChF32_##V(const float* src, int srcStep, float* dst, int dstStep, int width,           \
                                      int height, const float* threshold, int greater);                            \
    void ThresholdBoundRows3ChF32_##V(const float* src, int srcStep, float* dst, int dstStep, int width,           \
                                      int height, const float* thresholds, int greater);                           \
    void ThresholdBoundRowsAc4F32_##V(const float* src, int srcStep, float* dst, int dstStep, int width,           \
                                      int height, const float* thresholds, int greater);

// Each suffix needs one translation unit that expands QEL_DEFINE_THRESHOLD with it, or calls to
// that variant fail to link. Steps count bytes for every element type, because the walk advances
// byte pointers: a 3-channel 16-bit row of 10 pixels takes 10 * 3 * 2 = 60 bytes, so rows stay
// apart only with a step of 60 or more.
QEL_DECLARE_THRESHOLD(V0)
QEL_DECLARE_THRESHOLD(V1)
QEL_DECLARE_THRESHOLD(V2)
QEL_DECLARE_THRESHOLD(V3)
#undef QEL_DECLARE_THRESHOLD

}  // namespace qelcutdisp

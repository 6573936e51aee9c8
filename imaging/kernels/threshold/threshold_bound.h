// Threshold body (bounding 8-bit elements by one value) and its row kernels.
#pragma once

#include <cstdint>

#include "core/prim_types.h"

namespace qelcutdisp {

enum : int { kCompareLess = 0, kCompareGreater = 4 };

#define QEL_DECLARE_THRESHOLD(V)                                                                                 \
    PrimStatus ThresholdBoundWithOp_##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep,     \
                                        RoiSize roiSize, std::uint8_t value, int comparison);                    \
    void ThresholdBoundRows_##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int width, \
                                int height, int threshold, int greater);

QEL_DECLARE_THRESHOLD(V0)
QEL_DECLARE_THRESHOLD(V1)
QEL_DECLARE_THRESHOLD(V2)
QEL_DECLARE_THRESHOLD(V3)
#undef QEL_DECLARE_THRESHOLD

}  // namespace qelcutdisp

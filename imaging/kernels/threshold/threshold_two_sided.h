// Two-sided threshold row kernels: an element above the upper threshold of its
// channel takes one value, an element below the lower threshold another.
#pragma once

#include <cstdint>

namespace qelcutdisp {

// (src, srcStep, dst, dstStep, width in pixels, height, then the upper threshold,
// its value, the lower threshold and its value of every processed channel).
#define QEL_DECLARE_TWO_SIDED(T, ARG, NAME)                                                                     \
    void NAME(const T* src, int srcStep, T* dst, int dstStep, int width, int height, ARG thresholdGt,          \
              ARG valueGt, ARG thresholdLt, ARG valueLt);
#define QEL_DECLARE_TWO_SIDED_ROWS(V)                                                                           \
    QEL_DECLARE_TWO_SIDED(std::uint8_t, int, ThresholdTwoSidedRows1ChU8_##V)                                    \
    QEL_DECLARE_TWO_SIDED(std::uint8_t, const std::uint8_t*, ThresholdTwoSidedRows3ChU8_##V)                    \
    QEL_DECLARE_TWO_SIDED(std::uint8_t, const std::uint8_t*, ThresholdTwoSidedRowsAc4U8_##V)                    \
    QEL_DECLARE_TWO_SIDED(std::int16_t, int, ThresholdTwoSidedRows1ChS16_##V)                                   \
    QEL_DECLARE_TWO_SIDED(std::int16_t, const std::int16_t*, ThresholdTwoSidedRows3ChS16_##V)                   \
    QEL_DECLARE_TWO_SIDED(std::int16_t, const std::int16_t*, ThresholdTwoSidedRowsAc4S16_##V)                   \
    QEL_DECLARE_TWO_SIDED(float, const float*, ThresholdTwoSidedRows1ChF32_##V)                                 \
    QEL_DECLARE_TWO_SIDED(float, const float*, ThresholdTwoSidedRows3ChF32_##V)                                 \
    QEL_DECLARE_TWO_SIDED(float, const float*, ThresholdTwoSidedRowsAc4F32_##V)

QEL_DECLARE_TWO_SIDED_ROWS(V0)
QEL_DECLARE_TWO_SIDED_ROWS(V1)
QEL_DECLARE_TWO_SIDED_ROWS(V2)
QEL_DECLARE_TWO_SIDED_ROWS(V3)
#undef QEL_DECLARE_TWO_SIDED_ROWS
#undef QEL_DECLARE_TWO_SIDED

}  // namespace qelcutdisp

// Threshold-with-value row kernels: every channel value beyond its threshold
// (strictly above for the greater test, strictly below for the less test) is
// replaced by the channel's value, for 8-bit, 16-bit signed and float data.
#pragma once

#include <cstdint>

namespace qelcutdisp {

// (src, srcStep, dst, dstStep, width in pixels, height, thresholds, values[, greater]).
#define QEL_DECLARE_VALUE(T, ARG, NAME) \
    void NAME(const T* src, int srcStep, T* dst, int dstStep, int width, int height, ARG threshold, ARG value, int greater);
#define QEL_DECLARE_VALUE_4CH(T, NAME) \
    void NAME(const T* src, int srcStep, T* dst, int dstStep, int width, int height, const T* thresholds, const T* values);
#define QEL_DECLARE_VALUE_ROWS(V)                                                                 \
    QEL_DECLARE_VALUE(std::uint8_t, std::uint8_t, ThresholdValueRows1ChU8_##V)                    \
    QEL_DECLARE_VALUE(std::uint8_t, const std::uint8_t*, ThresholdValueRows3ChU8_##V)             \
    QEL_DECLARE_VALUE(std::uint8_t, const std::uint8_t*, ThresholdValueRowsAc4U8_##V)             \
    QEL_DECLARE_VALUE_4CH(std::uint8_t, ThresholdValueGtRows4ChU8_##V)                            \
    QEL_DECLARE_VALUE_4CH(std::uint8_t, ThresholdValueLtRows4ChU8_##V)                            \
    QEL_DECLARE_VALUE(std::int16_t, std::int16_t, ThresholdValueRows1ChS16_##V)                   \
    QEL_DECLARE_VALUE(std::int16_t, const std::int16_t*, ThresholdValueRows3ChS16_##V)            \
    QEL_DECLARE_VALUE(std::int16_t, const std::int16_t*, ThresholdValueRowsAc4S16_##V)            \
    QEL_DECLARE_VALUE_4CH(std::int16_t, ThresholdValueGtRows4ChS16_##V)                           \
    QEL_DECLARE_VALUE_4CH(std::int16_t, ThresholdValueLtRows4ChS16_##V)                           \
    QEL_DECLARE_VALUE(float, const float*, ThresholdValueRows1ChF32_##V)                          \
    QEL_DECLARE_VALUE(float, const float*, ThresholdValueRows3ChF32_##V)                          \
    QEL_DECLARE_VALUE(float, const float*, ThresholdValueRowsAc4F32_##V)                          \
    QEL_DECLARE_VALUE_4CH(float, ThresholdValueGtRows4ChF32_##V)                                  \
    QEL_DECLARE_VALUE_4CH(float, ThresholdValueLtRows4ChF32_##V)

QEL_DECLARE_VALUE_ROWS(V0)
QEL_DECLARE_VALUE_ROWS(V1)
QEL_DECLARE_VALUE_ROWS(V2)
QEL_DECLARE_VALUE_ROWS(V3)
#undef QEL_DECLARE_VALUE_ROWS
#undef QEL_DECLARE_VALUE_4CH
#undef QEL_DECLARE_VALUE

}  // namespace qelcutdisp

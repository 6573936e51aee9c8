// Super-sampling kernels: a region reduced by area averaging, each destination
// pixel the weighted sum of the source pixels under its block times areaScale.
// srcHeight is the number of region rows that may be read: rows a block would
// take beyond it count as zero instead of being read past the region.
#pragma once

#include <cstdint>

#include "core/prim_types.h"

namespace qelcutdisp {

#define QEL_DECLARE_SUPER_SAMPLE(T, NAME)                                                                          \
    PrimStatus NAME(const T* src, T* dst, int srcStep, int dstStep, int srcWidth, int dstWidth, int dstHeight,     \
                    double xRatio, double yRatio, double areaScale, int ratioCase, int srcHeight);
#define QEL_DECLARE_SUPER_SAMPLE_3CH(T, NAME)                                                                      \
    PrimStatus NAME(const T* src, T* dst, int srcStep, int dstStep, int srcWidth, int dstWidth, int dstHeight,     \
                    double xRatio, double yRatio, double areaScale, int pixelStride, int ratioCase, int srcHeight);
#define QEL_DECLARE_SUPER_SAMPLES(V)                                                      \
    QEL_DECLARE_SUPER_SAMPLE(std::uint8_t, ResizeSuperSample1ChU8_##V)                    \
    QEL_DECLARE_SUPER_SAMPLE(std::uint8_t, ResizeSuperSample4ChU8_##V)                    \
    QEL_DECLARE_SUPER_SAMPLE_3CH(std::uint8_t, ResizeSuperSample3ChU8_##V)                \
    QEL_DECLARE_SUPER_SAMPLE(std::uint16_t, ResizeSuperSample1ChU16_##V)                  \
    QEL_DECLARE_SUPER_SAMPLE(std::uint16_t, ResizeSuperSample4ChU16_##V)                  \
    QEL_DECLARE_SUPER_SAMPLE_3CH(std::uint16_t, ResizeSuperSample3ChU16_##V)              \
    QEL_DECLARE_SUPER_SAMPLE(float, ResizeSuperSample1ChF32_##V)                          \
    QEL_DECLARE_SUPER_SAMPLE(float, ResizeSuperSample4ChF32_##V)                          \
    QEL_DECLARE_SUPER_SAMPLE_3CH(float, ResizeSuperSample3ChF32_##V)

QEL_DECLARE_SUPER_SAMPLES(V0)
QEL_DECLARE_SUPER_SAMPLES(V1)
QEL_DECLARE_SUPER_SAMPLES(V2)
QEL_DECLARE_SUPER_SAMPLES(V3)
#undef QEL_DECLARE_SUPER_SAMPLES
#undef QEL_DECLARE_SUPER_SAMPLE_3CH
#undef QEL_DECLARE_SUPER_SAMPLE

}  // namespace qelcutdisp

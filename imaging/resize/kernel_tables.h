// The kernel sets of the resize drivers: 72 slots per set, chosen by method,
// layout and data type; and the sampled Lanczos function.
#pragma once

#include <cstdint>

namespace qelcutdisp {

// Plane-kernel argument lists, by slot group. Steps and offsets count elements.
using NearestPlaneFn = int (*)(const void* src, void* dst, int dstStep, int n, int m, const std::int32_t* rowTable,
                               const std::int32_t* colTable, int pixelStride);
using LinearPlaneFn = int (*)(const void* src, void* dst, int srcStep, int dstStep, int n, int m,
                              const std::int32_t* rowTable, const std::int32_t* colTable, const void* rowWeights,
                              const void* colWeights, void* bufA, void* bufB, int pixelStride, int channels);
using CubicPlaneFn = int (*)(const void* src, void* dst, int srcStep, int dstStep, int n, int m,
                             const std::int32_t* rowTable, const std::int32_t* colTable, const float* rowFractions,
                             const float* colFractions, void* bufA, void* bufB, void* bufC, void* bufD,
                             int pixelStride, int channels);
using Tap4PlaneFn = int (*)(const void* src, void* dst, int srcStep, int dstStep, int n, int m,
                            const std::int32_t* rowTable, const std::int32_t* colTable, const void* rowWeights,
                            const void* colWeights, void* bufA, void* bufB, void* bufC, void* bufD, int pixelStride,
                            int channels);
using Tap6PlaneFn = int (*)(const void* src, void* dst, int srcStep, int dstStep, int n, int m,
                            const std::int32_t* rowTable, const std::int32_t* colTable, const void* rowWeights,
                            const void* colWeights, void* bufA, void* bufB, void* bufC, void* bufD, void* bufE,
                            void* bufF, int pixelStride, int channels);
using LanczosPlaneFn = int (*)(const void* src, void* dst, int srcStep, int dstStep, int n, int m,
                               const std::int32_t* rowTable, const std::int32_t* colTable, const float* rowWeights,
                               const float* colWeights, void* bufA, void* bufB, void* bufC, void* bufD, void* bufE,
                               void* bufF, int roiX, int roiY, int availWidth, int availHeight, int verticalEnlarge,
                               int pixelStride, int channels);

enum ResizeKernelSetIndex { kKernelSetV0, kKernelSetV1, kKernelSetV2, kKernelSetV3, kKernelSetVX, kKernelSetCount };

constexpr int kResizeKernelSlots = 72;

// One set: the slots grouped by argument list. Empty slots (15, 34-35, 46-47,
// 70-71) are null.
struct ResizeKernelSet {
    NearestPlaneFn nearest[15];  // slots 0-14
    LinearPlaneFn linear[8];     // 16-23
    LinearPlaneFn linearF[10];   // 24-33, second linear block
    Tap4PlaneFn tap4[10];        // 36-45
    Tap6PlaneFn tap6[10];        // 48-57
    CubicPlaneFn cubic[6];       // 58-63
    LanczosPlaneFn lanczos[6];   // 64-69
};

extern const ResizeKernelSet ResizeKernelTables[kKernelSetCount];

// The kernel in a slot as a plain address (null for an empty slot or a slot
// number outside 0-71), for tests and for the driver's null check.
const void* ResizeKernelSlot(ResizeKernelSetIndex set, int slot);

// Lanczos function of order 3 sampled at x = i / 100, i = 0 to 300, and a
// final 0 that the interpolation at x = 3 reads beside entry 300.
constexpr int kLanczosTableEntries = 302;
extern const float ResizeLanczosTable[kLanczosTableEntries];

}  // namespace qelcutdisp

// Primitive entries of variant 1.
#include "kernels/copy/channel_convert.h"
#include "kernels/copy/copy_pixels3.h"
#include "kernels/threshold/threshold_bound.h"
#include "primitives/entries_impl.h"

namespace qelcutdisp {

namespace {
// Names the variant's kernels for the entry templates, which reach them as K:: members. It holds
// no data per object and is used only as a template argument.
struct KernelsV1 {
    // The order is a contract with the lookup by mode % 6: 0 Over, 1 In, 2 Out, 3 Atop, 4 Xor, 5
    // Plus. Swapping two names would compile and silently compose with the wrong operation.
    static constexpr AlphaComposeConstRowFn kComposeRows[6] = {
        AlphaComposeConstRowOver_V1, AlphaComposeConstRowIn_V1,  AlphaComposeConstRowOut_V1,
        AlphaComposeConstRowAtop_V1, AlphaComposeConstRowXor_V1, AlphaComposeConstRowPlus_V1};
    static constexpr auto Geometry = ResizeAboutCenterGeometry_V1;
    static constexpr auto Driver = ResizeDriver_V1;
};
}  // namespace

// All checks and the row loop come from the shared template; only the row kernels are this
// variant's.
PrimStatus AlphaComposeConst_V1(const std::uint8_t* src1, int src1Step, std::uint8_t alpha1, const std::uint8_t* src2,
                                int src2Step, std::uint8_t alpha2, std::uint8_t* dst, int dstStep, RoiSize roi,
                                int mode) {
    return AlphaComposeConstEntry<KernelsV1>(src1, src1Step, alpha1, src2, src2Step, alpha2, dst, dstStep, roi, mode);
}

PrimStatus ThresholdBound_V1(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi,
                             std::uint8_t value) {
    // The comparison is fixed to kCompareGreater here; callers of the entry cannot choose it.
    // Argument checks are left to the called function.
    return ThresholdBoundWithOp_V1(src, srcStep, dst, dstStep, roi, value, kCompareGreater);
}

PrimStatus ResizeAboutCenter4_V1(const std::uint8_t* src, RoiSize srcSize, int srcStep, const RoiRect* srcRect,
                                 std::uint8_t* dst, int dstStep, RoiSize dstSize, double xFactor, double yFactor,
                                 double xCenter, double yCenter, int interpolation) {
    // The 4 is the channel count, which sets the byte offset of the destination origin. No
    // observer is passed, so the template's null default selects the unobserved path.
    return ResizeAboutCenterEntry<KernelsV1, 4>(src, srcSize, srcStep, srcRect, dst, dstStep, dstSize, xFactor,
                                                yFactor, xCenter, yCenter, interpolation);
}

PrimStatus ResizeAboutCenter3_V1(const std::uint8_t* src, RoiSize srcSize, int srcStep, const RoiRect* srcRect,
                                 std::uint8_t* dst, int dstStep, RoiSize dstSize, double xFactor, double yFactor,
                                 double xCenter, double yCenter, int interpolation) {
    // Differs from the entry above only in the count of 3 bytes per pixel.
    return ResizeAboutCenterEntry<KernelsV1, 3>(src, srcSize, srcStep, srcRect, dst, dstStep, dstSize, xFactor,
                                                yFactor, xCenter, yCenter, interpolation);
}

PrimStatus CopyPixels3_V1(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi) {
    if (const PrimStatus s = CheckCopyArgs(src, dst, roi)) return s;
    // The row kernel takes its width in bytes, hence the factor 3: 100 pixels become 300. The two
    // conversions below pass pixels instead, because their source and destination pixels differ in
    // size.
    CopyPixels3Rows_V1(src, srcStep, dst, dstStep, roi.width * 3, roi.height);
    return kStsOk;
}

PrimStatus Expand3To4_V1(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi) {
    // The kernel returns no status, so every failure has to be caught here, before it runs.
    if (const PrimStatus s = CheckCopyArgs(src, dst, roi)) return s;
    Expand3To4Rows_V1(src, srcStep, dst, dstStep, roi.width, roi.height);
    return kStsOk;
}

PrimStatus Reduce4To3_V1(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi) {
    if (const PrimStatus s = CheckCopyArgs(src, dst, roi)) return s;
    // One call covers the whole rectangle; stepping between rows is left to the kernel, which gets
    // both steps and the height.
    Reduce4To3Rows_V1(src, srcStep, dst, dstStep, roi.width, roi.height);
    return kStsOk;
}

}  // namespace qelcutdisp

// Primitive entries of variant 0.
#include "core/simd_isa.h"
#include "kernels/copy/copy_pixels3.h"
#include "kernels/threshold/threshold_bound.h"
#include "primitives/entries_impl.h"

namespace qelcutdisp {

namespace {
struct KernelsV0 {
    static constexpr AlphaComposeConstRowFn kComposeRows[6] = {
        AlphaComposeConstRowOver_V0, AlphaComposeConstRowIn_V0,  AlphaComposeConstRowOut_V0,
        AlphaComposeConstRowAtop_V0, AlphaComposeConstRowXor_V0, AlphaComposeConstRowPlus_V0};
    static constexpr auto Geometry = ResizeAboutCenterGeometry_V0;
    static constexpr auto Driver = ResizeDriver_V0;
};
}  // namespace

PrimStatus AlphaComposeConst_V0(const std::uint8_t* src1, int src1Step, std::uint8_t alpha1, const std::uint8_t* src2,
                                int src2Step, std::uint8_t alpha2, std::uint8_t* dst, int dstStep, RoiSize roi,
                                int mode) {
    return AlphaComposeConstEntry<KernelsV0>(src1, src1Step, alpha1, src2, src2Step, alpha2, dst, dstStep, roi, mode);
}

PrimStatus ThresholdBound_V0(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi,
                             std::uint8_t value) {
    return ThresholdBoundWithOp_V0(src, srcStep, dst, dstStep, roi, value, kCompareGreater);
}

PrimStatus ResizeAboutCenter4_V0(const std::uint8_t* src, RoiSize srcSize, int srcStep, const RoiRect* srcRect,
                                 std::uint8_t* dst, int dstStep, RoiSize dstSize, double xFactor, double yFactor,
                                 double xCenter, double yCenter, int interpolation) {
    return ResizeAboutCenterEntry<KernelsV0, 4>(src, srcSize, srcStep, srcRect, dst, dstStep, dstSize, xFactor,
                                                yFactor, xCenter, yCenter, interpolation);
}

PrimStatus ResizeAboutCenter3_V0(const std::uint8_t* src, RoiSize srcSize, int srcStep, const RoiRect* srcRect,
                                 std::uint8_t* dst, int dstStep, RoiSize dstSize, double xFactor, double yFactor,
                                 double xCenter, double yCenter, int interpolation) {
    return ResizeAboutCenterEntry<KernelsV0, 3>(src, srcSize, srcStep, srcRect, dst, dstStep, dstSize, xFactor,
                                                yFactor, xCenter, yCenter, interpolation);
}

// One run for a contiguous image, else one run per row; streaming stores when
// the whole rectangle exceeds 1 MiB.
PrimStatus CopyPixels3_V0(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi) {
    if (const PrimStatus s = CheckCopyArgs(src, dst, roi)) return s;
    const int rowBytes = roi.width * 3;
    const int total = rowBytes * roi.height;
    const std::uint32_t streaming = total > 1048576 ? 1 : 0;
    if (srcStep == rowBytes && dstStep == rowBytes) {
        CopyPixels3Span_V0(src, dst, static_cast<std::uint32_t>(total), streaming);
        return kStsOk;
    }
    for (int y = 0; y < roi.height; ++y, src += srcStep, dst += dstStep)
        CopyPixels3Span_V0(src, dst, static_cast<std::uint32_t>(rowBytes), streaming);
    return kStsOk;
}

// Bytes 0 to 2 of every pixel; the destination's 4th byte is never written.
PrimStatus Expand3To4_V0(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi) {
    if (const PrimStatus s = CheckCopyArgs(src, dst, roi)) return s;
    for (int y = 0; y < roi.height; ++y, src += srcStep, dst += dstStep) {
        for (int i = 0; i < roi.width; ++i) {
            dst[4 * i] = src[3 * i];
            dst[4 * i + 1] = src[3 * i + 1];
            dst[4 * i + 2] = src[3 * i + 2];
        }
    }
    return kStsOk;
}

// Bytes 0 to 2 of every pixel, four pixels at a time with SSE2 while a pixel
// follows (whose bytes the group's two trailing zero bytes land on).
PrimStatus Reduce4To3_V0(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi) {
    if (const PrimStatus s = CheckCopyArgs(src, dst, roi)) return s;
    for (int y = 0; y < roi.height; ++y, src += srcStep, dst += dstStep) {
        int i = 0;
        for (; roi.width - i > 4; i += 4)
            IsaSse2::Store4To3Loose(dst + 3 * i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i)));
        for (; i < roi.width; ++i) {
            dst[3 * i] = src[4 * i];
            dst[3 * i + 1] = src[4 * i + 1];
            dst[3 * i + 2] = src[4 * i + 2];
        }
    }
    return kStsOk;
}

}  // namespace qelcutdisp

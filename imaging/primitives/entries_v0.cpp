// Primitive entries of variant 0.
#include "core/simd_isa.h"
#include "kernels/copy/copy_pixels3.h"
#include "kernels/copy/reduce4to3_run.h"
#include "kernels/threshold/threshold_bound.h"
#include "primitives/entries_impl.h"

QEL_DEFINE_COMMON_ENTRIES(V0)

namespace qelcutdisp {

namespace {

// n bytes through the span kernel, in runs it can count (below 2 GiB, whole
// 64-byte blocks but the last).
void CopyRun(const std::uint8_t* src, std::uint8_t* dst, std::int64_t n, std::uint32_t streaming, CopySpan span) {
    constexpr std::int64_t kLongestRun = 0x7FFFFFC0;
    while (n > 0) {
        const std::int64_t run = n < kLongestRun ? n : kLongestRun;
        span(src, dst, static_cast<std::uint32_t>(run), streaming);
        src += run;
        dst += run;
        n -= run;
    }
}

}  // namespace

// One run for a contiguous image, else one run per row; streaming stores when
// the whole rectangle exceeds 1 MiB. Sizes are counted in 64 bits, as the resize
// driver counts its buffers: a rectangle past 2 GiB is copied whole.
PrimStatus CopyPixels3_V0(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi) {
    return CopyPixels3With_V0(src, srcStep, dst, dstStep, roi, CopyPixels3Span_V0);
}

PrimStatus CopyPixels3With_V0(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi,
                              CopySpan span) {
    if (const PrimStatus s = CheckCopyArgs(src, dst, roi)) return s;
    const std::int64_t rowBytes = static_cast<std::int64_t>(roi.width) * 3;
    const std::int64_t total = rowBytes * roi.height;
    const std::uint32_t streaming = total > 1048576 ? 1 : 0;
    if (srcStep == rowBytes && dstStep == rowBytes) {
        CopyRun(src, dst, total, streaming, span);
        return kStsOk;
    }
    for (int y = 0; y < roi.height; ++y, src += srcStep, dst += dstStep) CopyRun(src, dst, rowBytes, streaming, span);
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
// follows (whose bytes the group's two trailing zero bytes land on); sixteen at
// a time in the body of the run, whose many small stores bound the speed.
void Reduce4To3Run_Sse2(const std::uint8_t* src, std::uint8_t* dst, std::ptrdiff_t pixels) {
    std::ptrdiff_t i = 0;
    for (; pixels - i > 16; i += 16) {
        const __m128i* px = reinterpret_cast<const __m128i*>(src + 4 * i);
        const __m128i p0 = _mm_loadu_si128(px), p1 = _mm_loadu_si128(px + 1);
        const __m128i p2 = _mm_loadu_si128(px + 2), p3 = _mm_loadu_si128(px + 3);
        IsaSse2::Store4To3Loose(dst + 3 * i, p0);
        IsaSse2::Store4To3Loose(dst + 3 * i + 12, p1);
        IsaSse2::Store4To3Loose(dst + 3 * i + 24, p2);
        IsaSse2::Store4To3Loose(dst + 3 * i + 36, p3);
    }
    for (; pixels - i > 4; i += 4)
        IsaSse2::Store4To3Loose(dst + 3 * i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i)));
    for (; i < pixels; ++i) {
        dst[3 * i] = src[4 * i];
        dst[3 * i + 1] = src[4 * i + 1];
        dst[3 * i + 2] = src[4 * i + 2];
    }
}

// Runs with 32-byte registers where the wide kernels run; a contiguous
// rectangle as one run, so that rows leave no short tails.
PrimStatus Reduce4To3_V0(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi) {
    if (const PrimStatus s = CheckCopyArgs(src, dst, roi)) return s;
    const Reduce4To3RunFn run = CpuWideKernels ? Reduce4To3Run_Avx2 : Reduce4To3Run_Sse2;
    const std::ptrdiff_t width = roi.width;
    if (srcStep == 4 * width && dstStep == 3 * width) {
        run(src, dst, width * roi.height);
        return kStsOk;
    }
    for (int y = 0; y < roi.height; ++y, src += srcStep, dst += dstStep) run(src, dst, width);
    return kStsOk;
}

}  // namespace qelcutdisp

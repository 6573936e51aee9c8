// The variant entries of the seven primitives of this layer: argument checks in
// their fixed order, then the kernels and stages of the entry's own variant,
// which the traits K name. Include only from a variant's translation unit.
#pragma once

#include "kernels/alpha/compose_const.h"
#include "kernels/threshold/threshold_bound.h"
#include "primitives/primitives.h"
#include "resize/resize_stages.h"

namespace qelcutdisp {
namespace {

// Composes row by row with one kernel taken from K. The template sits in an unnamed namespace, so
// each variant's file gets its own copy and none is shared between variants.
template <class K>
PrimStatus AlphaComposeConstEntry(const std::uint8_t* src1, int src1Step, std::uint8_t alpha1,
                                  const std::uint8_t* src2, int src2Step, std::uint8_t alpha2, std::uint8_t* dst,
                                  int dstStep, RoiSize roi, int mode) {
    // The order decides which error wins: a null pointer together with an empty rectangle reports
    // the null pointer.
    if (!src1 || !src2 || !dst) return kStsNullPtrErr;
    // Zero and negative sizes are errors, not empty work, so the row kernel never sees a width
    // below 1.
    if (roi.width < 1 || roi.height < 1) return kStsSizeErr;
    // This must come before the table lookup: -1 % 6 is -1 in C++, which would index before the
    // first row.
    if (mode < 0 || mode > 11) return kStsAlphaModeErr;
    // The twelve modes are six operations in two halves. Mode 8 gives 8 % 6 = 2, the Out row, the
    // same as mode 2.
    const AlphaComposeConstRowFn row = K::kComposeRows[mode % 6];
    // The upper half, modes 6 to 11, runs the same rows with the premultiplied flag set: mode 8
    // passes 1, mode 2 passes 0.
    const int premultiplied = mode >= 6 ? 1 : 0;
    // Each row address is computed afresh from y. The cast makes the product pointer-sized: row
    // 40000 at a step of 60000 is 2,400,000,000 bytes in, past the range of a 32-bit int.
    for (int y = 0; y < roi.height; ++y)
        row(src1 + static_cast<std::ptrdiff_t>(y) * src1Step, alpha1, src2 + static_cast<std::ptrdiff_t>(y) * src2Step,
            alpha2, dst + static_cast<std::ptrdiff_t>(y) * dstStep, roi.width, premultiplied);
    return kStsOk;
}

// An observer of the driver whose written rectangle it moves from the driver's
// origin to the destination rectangle's place in the destination image.
struct PlacedObserver {
    // Borrowed, not owned: the caller's observer has to stay alive for the whole resize.
    const ResizeObserver* outer;
    // Offset of the destination rectangle within the destination image, in pixels and rows, not
    // bytes.
    int x, y;
    // Static so that it fits a plain callback pointer; the object comes back through context,
    // which must therefore be the address of a PlacedObserver.
    static void Regions(void* context, const RoiRect& read, const RoiRect& written) {
        const PlacedObserver* self = static_cast<const PlacedObserver*>(context);
        // Only the position moves, the size stays. With x = 10 and y = 5, a written rectangle at
        // (0, 16) of 100 by 8 is reported at (10, 21), still 100 by 8. The read rectangle is
        // passed on unmoved.
        const RoiRect placed = {written.x + self->x, written.y + self->y, written.width, written.height};
        // The outer observer gets its own context back, not this object. Its regions callback is
        // called without a test, so an observer must supply one, whereas rows is optional.
        self->outer->regions(self->outer->context, read, placed);
    }
    // Both ends shift by y alone, so the number of rows reported is unchanged: 0 to 8 becomes 5 to
    // 13 when y is 5.
    static void Rows(void* context, int y0, int y1) {
        const PlacedObserver* self = static_cast<const PlacedObserver*>(context);
        self->outer->rows(self->outer->context, y0 + self->y, y1 + self->y);
    }
};

// Geometry first works out which part of the destination is covered and from where in the source,
// then one of four drivers fills it: super-sampling or general, each plain or observed. Channels
// is a compile-time constant used for the byte offset and as both channel counts of the driver.
template <class K, int Channels>
PrimStatus ResizeAboutCenterEntry(const std::uint8_t* src, RoiSize srcSize, int srcStep, const RoiRect* srcRect,
                                  std::uint8_t* dst, int dstStep, RoiSize dstSize, double xFactor, double yFactor,
                                  double xCenter, double yCenter, int interpolation,
                                  const ResizeObserver* observer = nullptr) {
    // These two are tested here because this function uses them itself: srcRect is copied and dst
    // is offset. src is only handed on to the driver.
    if (!dst) return kStsNullPtrErr;
    if (!srcRect) return kStsNullPtrErr;
    RoiRect rect = *srcRect;  // the caller's record is never changed
    // Outputs of the geometry call. They hold no value until it succeeds, so nothing may read them
    // before the status test.
    RoiRect dstRect, mapped;
    double xFraction, yFraction;
    // Receives the copied rectangle by address and fills in the destination rectangle, the source
    // rectangle for the driver and the two fractions that only the general drivers take.
    const PrimStatus g = K::Geometry(srcSize, &rect, dstSize, xFactor, yFactor, xCenter, yCenter, &dstRect, &mapped,
                                     &xFraction, &yFraction);
    // Any status other than kStsOk ends the call here, before a pixel is written or the observer
    // is called.
    if (g != kStsOk) return g;
    // The drivers write relative to the covered rectangle, so its top-left pixel becomes their
    // origin. With dstRect at (10, 5), a step of 400 and 4 channels, that is 5 * 400 + 10 * 4 =
    // 2040 bytes past dst.
    std::uint8_t* origin = dst + static_cast<std::ptrdiff_t>(dstRect.y) * dstStep +
                           static_cast<std::ptrdiff_t>(dstRect.x) * Channels;
    const RoiSize dstRectSize = {dstRect.width, dstRect.height};
    // Super-sampling has its own driver only when neither axis enlarges. Factors 0.5 and 1.0 go
    // there; 0.5 and 1.2 fall through to the general driver, with interpolation still
    // kInterSuperSample.
    if (interpolation == kInterSuperSample && xFactor <= 1.0 && yFactor <= 1.0) {
        if (!observer)
            return K::SuperSampleDriver(src, srcSize, srcStep, &mapped, origin, dstStep, dstRectSize, xFactor, yFactor,
                                        Channels, Channels, kResize8u, 0);
        // The adapter lives on this stack frame and inner points at it, so the driver may use the
        // observer only until it returns.
        PlacedObserver placed = {observer, dstRect.x, dstRect.y};
        // Only the regions callback is hooked up on this path; the caller's rows callback is not
        // forwarded.
        const ResizeObserver inner = {&placed, PlacedObserver::Regions};
        return K::ObservedSuperSampleDriver(src, srcSize, srcStep, &mapped, origin, dstStep, dstRectSize, xFactor,
                                            yFactor, Channels, Channels, kResize8u, 0, &inner);
    }
    // Without an observer the plain driver is called and no adapter is built. Unlike the
    // super-sampling call, it also takes the fractions and the interpolation mode.
    if (!observer)
        return K::Driver(src, srcSize.width, srcSize.height, srcStep, &mapped, origin, dstStep, dstRectSize, xFactor,
                         yFactor, xFraction, yFraction, Channels, Channels, kResize8u, 0, interpolation, 1);
    // Same lifetime rule as above: placed has to outlive the driver call, which it does as a local
    // of this frame.
    PlacedObserver placed = {observer, dstRect.x, dstRect.y};
    // Rows is passed on only when the caller gave one, since PlacedObserver::Rows calls the outer
    // pointer without testing it.
    const ResizeObserver inner = {&placed, PlacedObserver::Regions, observer->rows ? PlacedObserver::Rows : nullptr};
    return K::ObservedDriver(src, srcSize.width, srcSize.height, srcStep, &mapped, origin, dstStep, dstRectSize,
                             xFactor, yFactor, xFraction, yFraction, Channels, Channels, kResize8u, 0, interpolation,
                             1, &inner);
}

// Callers write if (s = ...) return s, so this relies on kStsOk being zero and every error being
// nonzero. Null pointers are reported ahead of bad sizes, as in the compose entry.
inline PrimStatus CheckCopyArgs(const void* src, const void* dst, RoiSize roi) {
    if (!src || !dst) return kStsNullPtrErr;
    if (roi.width < 1 || roi.height < 1) return kStsSizeErr;
    return kStsOk;
}

}  // namespace
}  // namespace qelcutdisp

// The entries that every variant builds the same way over its own kernels.
#define QEL_DEFINE_COMMON_ENTRIES(V)                                                                                  \
    namespace qelcutdisp {                                                                                            \
    namespace {                                                                                                       \
    struct Kernels##V {                                                                                               \
        static constexpr AlphaComposeConstRowFn kComposeRows[6] = {                                                   \
            AlphaComposeConstRowOver_##V, AlphaComposeConstRowIn_##V,  AlphaComposeConstRowOut_##V,                  \
            AlphaComposeConstRowAtop_##V, AlphaComposeConstRowXor_##V, AlphaComposeConstRowPlus_##V};                \
        static constexpr auto Geometry = ResizeAboutCenterGeometry_##V;                                               \
        static constexpr auto Driver = ResizeDriver_##V;                                                              \
        static constexpr auto ObservedDriver = ResizeDriverObserved_##V;                                              \
        static constexpr auto SuperSampleDriver = ResizeSuperSampleDriver_##V;                                        \
        static constexpr auto ObservedSuperSampleDriver = ResizeSuperSampleDriverObserved_##V;                        \
    };                                                                                                                \
    }                                                                                                                 \
    PrimStatus AlphaComposeConst_##V(const std::uint8_t* src1, int src1Step, std::uint8_t alpha1,                     \
                                     const std::uint8_t* src2, int src2Step, std::uint8_t alpha2, std::uint8_t* dst,  \
                                     int dstStep, RoiSize roi, int mode) {                                            \
        return AlphaComposeConstEntry<Kernels##V>(src1, src1Step, alpha1, src2, src2Step, alpha2, dst, dstStep, roi,  \
                                                  mode);                                                              \
    }                                                                                                                 \
    PrimStatus ThresholdBound_##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi,  \
                                  std::uint8_t value) {                                                               \
        return ThresholdBoundWithOp_##V(src, srcStep, dst, dstStep, roi, value, kCompareGreater);                     \
    }                                                                                                                 \
    PrimStatus ResizeAboutCenter4_##V(const std::uint8_t* src, RoiSize srcSize, int srcStep, const RoiRect* srcRect,  \
                                      std::uint8_t* dst, int dstStep, RoiSize dstSize, double xFactor,                \
                                      double yFactor, double xCenter, double yCenter, int interpolation) {            \
        return ResizeAboutCenterEntry<Kernels##V, 4>(src, srcSize, srcStep, srcRect, dst, dstStep, dstSize, xFactor,  \
                                                     yFactor, xCenter, yCenter, interpolation);                       \
    }                                                                                                                 \
    PrimStatus ResizeAboutCenter3_##V(const std::uint8_t* src, RoiSize srcSize, int srcStep, const RoiRect* srcRect,  \
                                      std::uint8_t* dst, int dstStep, RoiSize dstSize, double xFactor,                \
                                      double yFactor, double xCenter, double yCenter, int interpolation) {            \
        return ResizeAboutCenterEntry<Kernels##V, 3>(src, srcSize, srcStep, srcRect, dst, dstStep, dstSize, xFactor,  \
                                                     yFactor, xCenter, yCenter, interpolation);                       \
    }                                                                                                                 \
    QEL_DEFINE_OBSERVED_RESIZE(V, 4)                                                                                  \
    QEL_DEFINE_OBSERVED_RESIZE(V, 3)                                                                                  \
    }

// The observed centre resize of C channels of one variant.
#define QEL_DEFINE_OBSERVED_RESIZE(V, C)                                                                              \
    PrimStatus ResizeAboutCenter##C##Observed_##V(const std::uint8_t* src, RoiSize srcSize, int srcStep,              \
                                                  const RoiRect* srcRect, std::uint8_t* dst, int dstStep,             \
                                                  RoiSize dstSize, double xFactor, double yFactor, double xCenter,    \
                                                  double yCenter, int interpolation,                                  \
                                                  const ResizeObserver* observer) {                                   \
        return ResizeAboutCenterEntry<Kernels##V, C>(src, srcSize, srcStep, srcRect, dst, dstStep, dstSize, xFactor,  \
                                                     yFactor, xCenter, yCenter, interpolation, observer);             \
    }

// The channel-conversion entries of variants 1 to 3: their row kernels take the
// whole rectangle.
#define QEL_DEFINE_CHANNEL_ENTRIES(V)                                                                                 \
    namespace qelcutdisp {                                                                                            \
    PrimStatus Expand3To4_##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi) {   \
        if (const PrimStatus s = CheckCopyArgs(src, dst, roi)) return s;                                              \
        Expand3To4Rows_##V(src, srcStep, dst, dstStep, roi.width, roi.height);                                        \
        return kStsOk;                                                                                                \
    }                                                                                                                 \
    PrimStatus Reduce4To3_##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi) {   \
        if (const PrimStatus s = CheckCopyArgs(src, dst, roi)) return s;                                              \
        Reduce4To3Rows_##V(src, srcStep, dst, dstStep, roi.width, roi.height);                                        \
        return kStsOk;                                                                                                \
    }                                                                                                                 \
    }

// Threshold body and the bound row kernels, one template for every variant,
// layout and element type. Include only from a variant's translation unit.
#pragma once

#include "kernels/threshold/threshold_bound.h"
#include "kernels/threshold/threshold_walk.h"

namespace qelcutdisp {
namespace {

// Bounded from above: an element above its channel's threshold becomes the
// threshold; from below: one below it does.
template <class T, Layout L, bool Greater>
struct BoundOp {
    // One 16-byte threshold vector per phase. For 8-bit k3Ch thresholds 10, 20, 30, at[0] starts
    // 10, 20, 30, 10 and at[1] starts 20, 30, 10, 20. In kAc4 the lane of channel 3 holds zero;
    // its result is dropped when the walk stores the pixel.
    ChannelPattern<T, L> t;
    // The phase must be the channel of the first element in x, or elements meet another channel's
    // threshold. The walk moves it only for k3Ch: after 16 one-byte elements phase 0 becomes 16 %
    // 3 = 1. Short pieces fill only the low lanes; the others are computed too but not stored.
    __m128i Apply(__m128i x, int phase) const {
        // With threshold 100, bounding from above turns 130 into 100 and keeps 90; from below, 90
        // becomes 100 and 130 stays. The element must stay the first operand: with the two
        // swapped, a float NaN element would pass through instead of becoming the threshold.
        return Greater ? Lanes<T>::Min(x, t.at[phase]) : Lanes<T>::Max(x, t.at[phase]);
    }
};

// 8-bit rows align the destination, 16-bit and float rows the source (floats to
// 32 bytes); 4-channel pixels align the destination on their own grid.
template <class T, Layout L>
using BoundPlan = WalkPlan<sizeof(T) == 1 || L == Layout::kAc4, (sizeof(T) == 4 && L != Layout::kAc4) ? 32 : 16, 32>;

// Turns the run-time greater flag into a compile-time choice of BoundOp and walks the region with
// it. thresholds must point to one number for k1Ch and to three for k3Ch and kAc4, whose fourth is
// not read. src and dst may be the same image with equal steps, since each piece is loaded before
// its result is stored at the same offset.
template <class T, Layout L>
void BoundRegion(const T* src, int srcStep, T* dst, int dstStep, int width, int height, const T* thresholds,
                 int greater) {
    // Built once per call and before ThresholdRegion looks at the size, so thresholds is read even
    // when width or height is below 1.
    const ChannelPattern<T, L> pattern(thresholds);
    // The direction is tested once here, not for every vector. The walk keeps only a reference to
    // the operation; the temporary BoundOp lives until the call returns, which is long enough.
    if (greater)
        ThresholdRegion<T, L, BoundPlan<T, L>>(src, srcStep, dst, dstStep, width, height, BoundOp<T, L, true>{pattern});
    else
        ThresholdRegion<T, L, BoundPlan<T, L>>(src, srcStep, dst, dstStep, width, height, BoundOp<T, L, false>{pattern});
}

// Argument checks in front of an 8-bit single-channel row kernel, given as a template argument so
// that each variant calls its own. The first failing check decides the status, in the order
// pointers, size, steps, comparison, and dst is untouched on every error. A null src with a width
// of 0 therefore reports kStsNullPtrErr.
template <void (*Rows)(const std::uint8_t*, int, std::uint8_t*, int, int, int, int, int)>
PrimStatus ThresholdBody(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi,
                         std::uint8_t value, int comparison) {
    if (!src || !dst) return kStsNullPtrErr;
    // An empty region is an error here, while the row kernels called directly accept it and do
    // nothing.
    if (roi.width < 1 || roi.height < 1) return kStsSizeErr;
    // Zero and negative steps are refused, so rows reached through this function always go up in
    // memory.
    if (srcStep < 1 || dstStep < 1) return kStsStepErr;
    int greater;
    // The code can't be passed on as the flag: the rows treat any non-zero value as greater, so a
    // code such as 2 would bound from above instead of being reported.
    if (comparison == kCompareGreater)
        greater = 1;
    else if (comparison == kCompareLess)
        greater = 0;
    else
        return kStsComparisonErr;
    // value widens to int and the row kernel narrows it back to 8 bits, so 0 to 255 arrive
    // unchanged.
    Rows(src, srcStep, dst, dstStep, roi.width, roi.height, value, greater);
    // The row kernel returns nothing, so once the checks pass the status is always kStsOk.
    return kStsOk;
}

}  // namespace
}  // namespace qelcutdisp

// The single thresholds passed by value keep their low 8 or 16 bits.
#define QEL_DEFINE_THRESHOLD(V)                                                                                   \
    namespace qelcutdisp {                                                                                        \
    void ThresholdBoundRows_##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int width,  \
                                int height, int threshold, int greater) {                                         \
        const std::uint8_t t = static_cast<std::uint8_t>(threshold);                                              \
        BoundRegion<std::uint8_t, Layout::k1Ch>(src, srcStep, dst, dstStep, width, height, &t, greater);          \
    }                                                                                                             \
    void ThresholdBoundRows3ChU8_##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep,        \
                                     int width, int height, const std::uint8_t* thresholds, int greater) {        \
        BoundRegion<std::uint8_t, Layout::k3Ch>(src, srcStep, dst, dstStep, width, height, thresholds, greater);  \
    }                                                                                                             \
    void ThresholdBoundRowsAc4U8_##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep,        \
                                     int width, int height, const std::uint8_t* thresholds, int greater) {        \
        BoundRegion<std::uint8_t, Layout::kAc4>(src, srcStep, dst, dstStep, width, height, thresholds, greater);  \
    }                                                                                                             \
    void ThresholdBoundRows1ChS16_##V(const std::int16_t* src, int srcStep, std::int16_t* dst, int dstStep,       \
                                      int width, int height, int threshold, int greater) {                        \
        const std::int16_t t = static_cast<std::int16_t>(threshold);                                              \
        BoundRegion<std::int16_t, Layout::k1Ch>(src, srcStep, dst, dstStep, width, height, &t, greater);          \
    }                                                                                                             \
    void ThresholdBoundRows3ChS16_##V(const std::int16_t* src, int srcStep, std::int16_t* dst, int dstStep,       \
                                      int width, int height, const std::int16_t* thresholds, int greater) {       \
        BoundRegion<std::int16_t, Layout::k3Ch>(src, srcStep, dst, dstStep, width, height, thresholds, greater);  \
    }                                                                                                             \
    void ThresholdBoundRowsAc4S16_##V(const std::int16_t* src, int srcStep, std::int16_t* dst, int dstStep,       \
                                      int width, int height, const std::int16_t* thresholds, int greater) {       \
        BoundRegion<std::int16_t, Layout::kAc4>(src, srcStep, dst, dstStep, width, height, thresholds, greater);  \
    }                                                                                                             \
    void ThresholdBoundRows1ChF32_##V(const float* src, int srcStep, float* dst, int dstStep, int width,          \
                                      int height, const float* threshold, int greater) {                          \
        BoundRegion<float, Layout::k1Ch>(src, srcStep, dst, dstStep, width, height, threshold, greater);          \
    }                                                                                                             \
    void ThresholdBoundRows3ChF32_##V(const float* src, int srcStep, float* dst, int dstStep, int width,          \
                                      int height, const float* thresholds, int greater) {                         \
        BoundRegion<float, Layout::k3Ch>(src, srcStep, dst, dstStep, width, height, thresholds, greater);         \
    }                                                                                                             \
    void ThresholdBoundRowsAc4F32_##V(const float* src, int srcStep, float* dst, int dstStep, int width,          \
                                      int height, const float* thresholds, int greater) {                         \
        BoundRegion<float, Layout::kAc4>(src, srcStep, dst, dstStep, width, height, thresholds, greater);         \
    }                                                                                                             \
    PrimStatus ThresholdBoundWithOp_##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep,      \
                                        RoiSize roi, std::uint8_t value, int comparison) {                        \
        return ThresholdBody<ThresholdBoundRows_##V>(src, srcStep, dst, dstStep, roi, value, comparison);         \
    }                                                                                                             \
    }

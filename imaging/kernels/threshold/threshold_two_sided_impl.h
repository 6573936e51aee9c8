// Two-sided threshold kernels, one template for every variant, layout and
// element type. Include only from a variant's translation unit.
#pragma once

#include "kernels/threshold/threshold_two_sided.h"
#include "kernels/threshold/threshold_walk.h"

namespace qelcutdisp {
namespace {

// The greater test holds where tGt < x, the less test unless tLt <= x (so a NaN
// element or lower threshold makes it hold). Where both hold the result is the
// bitwise OR of the two values; where neither does, the element itself.
template <class T, Layout L>
struct TwoSidedOp {
    ChannelPattern<T, L> tGt, vGt, tLt, vLt;
    __m128i Apply(__m128i x, int phase) const {
        const auto gt = Lanes<T>::Gt(x, tGt.at[phase]);
        const auto notLt = Lanes<T>::Ge(x, tLt.at[phase]);
        const __m128i replaced = _mm_or_si128(gt.Where(vGt.at[phase]), notLt.WhereNot(vLt.at[phase]));
        return _mm_or_si128(replaced, gt.WhereNot(notLt.Where(x)));
    }
};

// 8-bit rows and 4-channel pixels align the destination, the other rows the
// source; one vector a step.
template <class T, Layout L>
using TwoSidedPlan = WalkPlan<sizeof(T) == 1 || L == Layout::kAc4, 16, 16>;

template <class T, Layout L>
void TwoSidedRegion(const T* src, int srcStep, T* dst, int dstStep, int width, int height, const T* thresholdsGt,
                    const T* valuesGt, const T* thresholdsLt, const T* valuesLt) {
    const TwoSidedOp<T, L> op{ChannelPattern<T, L>(thresholdsGt), ChannelPattern<T, L>(valuesGt),
                              ChannelPattern<T, L>(thresholdsLt), ChannelPattern<T, L>(valuesLt)};
    ThresholdRegion<T, L, TwoSidedPlan<T, L>>(src, srcStep, dst, dstStep, width, height, op);
}

// The 1-channel integer kernels take their four numbers by value, low bits used.
template <class T>
void TwoSidedRegion1Ch(const T* src, int srcStep, T* dst, int dstStep, int width, int height, int tGt, int vGt,
                       int tLt, int vLt) {
    const T t1 = static_cast<T>(tGt), v1 = static_cast<T>(vGt), t2 = static_cast<T>(tLt), v2 = static_cast<T>(vLt);
    TwoSidedRegion<T, Layout::k1Ch>(src, srcStep, dst, dstStep, width, height, &t1, &v1, &t2, &v2);
}

}  // namespace
}  // namespace qelcutdisp

#define QEL_DEFINE_TWO_SIDED(T, ARG, NAME, FN)                                                                  \
    void NAME(const T* src, int srcStep, T* dst, int dstStep, int width, int height, ARG thresholdGt,          \
              ARG valueGt, ARG thresholdLt, ARG valueLt) {                                                      \
        FN(src, srcStep, dst, dstStep, width, height, thresholdGt, valueGt, thresholdLt, valueLt);             \
    }

#define QEL_DEFINE_TWO_SIDED_ROWS(V)                                                                            \
    namespace qelcutdisp {                                                                                      \
    QEL_DEFINE_TWO_SIDED(std::uint8_t, int, ThresholdTwoSidedRows1ChU8_##V, TwoSidedRegion1Ch<std::uint8_t>)    \
    QEL_DEFINE_TWO_SIDED(std::uint8_t, const std::uint8_t*, ThresholdTwoSidedRows3ChU8_##V,                     \
                         (TwoSidedRegion<std::uint8_t, Layout::k3Ch>))                                          \
    QEL_DEFINE_TWO_SIDED(std::uint8_t, const std::uint8_t*, ThresholdTwoSidedRowsAc4U8_##V,                     \
                         (TwoSidedRegion<std::uint8_t, Layout::kAc4>))                                          \
    QEL_DEFINE_TWO_SIDED(std::int16_t, int, ThresholdTwoSidedRows1ChS16_##V, TwoSidedRegion1Ch<std::int16_t>)   \
    QEL_DEFINE_TWO_SIDED(std::int16_t, const std::int16_t*, ThresholdTwoSidedRows3ChS16_##V,                    \
                         (TwoSidedRegion<std::int16_t, Layout::k3Ch>))                                          \
    QEL_DEFINE_TWO_SIDED(std::int16_t, const std::int16_t*, ThresholdTwoSidedRowsAc4S16_##V,                    \
                         (TwoSidedRegion<std::int16_t, Layout::kAc4>))                                          \
    QEL_DEFINE_TWO_SIDED(float, const float*, ThresholdTwoSidedRows1ChF32_##V, (TwoSidedRegion<float, Layout::k1Ch>)) \
    QEL_DEFINE_TWO_SIDED(float, const float*, ThresholdTwoSidedRows3ChF32_##V, (TwoSidedRegion<float, Layout::k3Ch>)) \
    QEL_DEFINE_TWO_SIDED(float, const float*, ThresholdTwoSidedRowsAc4F32_##V, (TwoSidedRegion<float, Layout::kAc4>)) \
    }

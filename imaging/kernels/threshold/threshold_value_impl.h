// Threshold-with-value kernels, one template for every variant, layout and
// element type. Include only from a variant's translation unit.
#pragma once

#include "kernels/threshold/threshold_value.h"
#include "kernels/threshold/threshold_walk.h"

namespace qelcutdisp {
namespace {

// Greater test: the value where t < x, else x (a NaN is kept). Less test: x
// where t <= x, else the value (a NaN is replaced). With every value zero (the
// to-zero thresholds) the choice is one AND.
template <class T, Layout L, bool Greater, bool ZeroValues>
struct ValueOp {
    ChannelPattern<T, L> t, v;
    __m128i Apply(__m128i x, int phase) const {
        if (Greater) {
            const auto gt = Lanes<T>::Gt(x, t.at[phase]);
            return ZeroValues ? gt.WhereNot(x) : gt.Choose(v.at[phase], x);
        }
        const auto ge = Lanes<T>::Ge(x, t.at[phase]);
        return ZeroValues ? ge.Where(x) : ge.Choose(x, v.at[phase]);
    }
};

// 8-bit rows of one or three channels and the Ac4 rows of integers align the
// destination; the rest the source (floats of one or three channels, and float
// Ac4 pixels, to 32 bytes; float 4Ch pixels need no head). Float Ac4 pixels
// prefetch their source 96 bytes ahead.
template <class T, Layout L>
using ValuePlan =
    WalkPlan<(sizeof(T) == 1 && L != Layout::k4Ch) || (sizeof(T) < 4 && L == Layout::kAc4),
             (sizeof(T) == 4 && L != Layout::k4Ch) ? 32 : 16, 32, (sizeof(T) == 4 && L == Layout::kAc4) ? 96 : 0>;

template <class T, Layout L, bool Greater>
void ValueRegionWith(const T* src, int srcStep, T* dst, int dstStep, int width, int height, const T* thresholds,
                     const T* values) {
    const ChannelPattern<T, L> t(thresholds), v(values);
    // Every channel's value appears in the first pattern (bit patterns: -0.0 is not zero).
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(v.at[0], _mm_setzero_si128())) == 0xFFFF)
        ThresholdRegion<T, L, ValuePlan<T, L>>(src, srcStep, dst, dstStep, width, height,
                                               ValueOp<T, L, Greater, true>{t, v});
    else
        ThresholdRegion<T, L, ValuePlan<T, L>>(src, srcStep, dst, dstStep, width, height,
                                               ValueOp<T, L, Greater, false>{t, v});
}

template <class T, Layout L>
void ValueRegion(const T* src, int srcStep, T* dst, int dstStep, int width, int height, const T* thresholds,
                 const T* values, int greater) {
    if (greater)
        ValueRegionWith<T, L, true>(src, srcStep, dst, dstStep, width, height, thresholds, values);
    else
        ValueRegionWith<T, L, false>(src, srcStep, dst, dstStep, width, height, thresholds, values);
}

// The 1-channel integer kernels take their threshold and value by value.
template <class T>
void ValueRegion1Ch(const T* src, int srcStep, T* dst, int dstStep, int width, int height, T threshold, T value,
                    int greater) {
    ValueRegion<T, Layout::k1Ch>(src, srcStep, dst, dstStep, width, height, &threshold, &value, greater);
}

}  // namespace
}  // namespace qelcutdisp

#define QEL_DEFINE_VALUE(T, ARG, NAME, FN)                                                                      \
    void NAME(const T* src, int srcStep, T* dst, int dstStep, int width, int height, ARG threshold, ARG value,  \
              int greater) {                                                                                    \
        FN(src, srcStep, dst, dstStep, width, height, threshold, value, greater);                               \
    }
#define QEL_DEFINE_VALUE_4CH(T, NAME, GREATER)                                                                  \
    void NAME(const T* src, int srcStep, T* dst, int dstStep, int width, int height, const T* thresholds,      \
              const T* values) {                                                                                \
        ValueRegionWith<T, Layout::k4Ch, GREATER>(src, srcStep, dst, dstStep, width, height, thresholds, values); \
    }
#define QEL_DEFINE_VALUE_TYPE(T, ARG1, ONE, SUFFIX, V)                                                          \
    QEL_DEFINE_VALUE(T, ARG1, ThresholdValueRows1Ch##SUFFIX##_##V, ONE)                                         \
    QEL_DEFINE_VALUE(T, const T*, ThresholdValueRows3Ch##SUFFIX##_##V, (ValueRegion<T, Layout::k3Ch>))          \
    QEL_DEFINE_VALUE(T, const T*, ThresholdValueRowsAc4##SUFFIX##_##V, (ValueRegion<T, Layout::kAc4>))          \
    QEL_DEFINE_VALUE_4CH(T, ThresholdValueGtRows4Ch##SUFFIX##_##V, true)                                        \
    QEL_DEFINE_VALUE_4CH(T, ThresholdValueLtRows4Ch##SUFFIX##_##V, false)

#define QEL_DEFINE_VALUE_ROWS(V)                                                                                \
    namespace qelcutdisp {                                                                                      \
    QEL_DEFINE_VALUE_TYPE(std::uint8_t, std::uint8_t, ValueRegion1Ch<std::uint8_t>, U8, V)                      \
    QEL_DEFINE_VALUE_TYPE(std::int16_t, std::int16_t, ValueRegion1Ch<std::int16_t>, S16, V)                     \
    QEL_DEFINE_VALUE_TYPE(float, const float*, (ValueRegion<float, Layout::k1Ch>), F32, V)                      \
    }

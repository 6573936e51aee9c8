// Threshold-with-value kernels, one template for every variant, layout and
// element type. Include only from a variant's translation unit.
#pragma once

#include "kernels/threshold/threshold_value.h"
#include "kernels/threshold/threshold_walk.h"

namespace qelcutdisp {
namespace {

// Greater test: the value where t < x, else x (a NaN is kept). Less test: x
// where t <= x, else the value (a NaN is replaced).
template <class T, Layout L, bool Greater>
struct ValueOp {
    ChannelPattern<T, L> t, v;
    __m128i Apply(__m128i x, int phase) const {
        if (Greater) return Lanes<T>::Gt(x, t.at[phase]).Choose(v.at[phase], x);
        return Lanes<T>::Ge(x, t.at[phase]).Choose(x, v.at[phase]);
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
    const ValueOp<T, L, Greater> op{ChannelPattern<T, L>(thresholds), ChannelPattern<T, L>(values)};
    ThresholdRegion<T, L, ValuePlan<T, L>>(src, srcStep, dst, dstStep, width, height, op);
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

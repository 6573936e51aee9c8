// Threshold body and row kernel, one template for every variant.
// Include only from a variant's translation unit.
#pragma once

#include "core/simd_isa.h"
#include "kernels/threshold/threshold_bound.h"

namespace qelcutdisp {
namespace {

template <bool Greater>
inline __m128i Bound16(__m128i x, __m128i t) {
    return Greater ? _mm_min_epu8(x, t) : _mm_max_epu8(x, t);
}

template <bool Greater>
inline std::uint8_t Bound1(std::uint8_t s, std::uint8_t t) {
    return Greater ? (s < t ? s : t) : (s > t ? s : t);
}

// Head to a 16-byte aligned destination, 32 elements a step, then pieces of
// 16, 8, 4, 2 and 1; nothing outside the row is read or written.
template <bool Greater>
inline void BoundRow(const std::uint8_t* s, std::uint8_t* d, int width, std::uint8_t t) {
    const __m128i vt = _mm_set1_epi8(static_cast<char>(t));
    int i = 0;
    while (i < width && (reinterpret_cast<std::uintptr_t>(d + i) & 15) != 0) {
        d[i] = Bound1<Greater>(s[i], t);
        ++i;
    }
    if (i == width) return;
    const bool alignedSrc = (reinterpret_cast<std::uintptr_t>(s + i) & 15) == 0;
    for (; width - i >= 32; i += 32) {
        __m128i a, b;
        if (alignedSrc) {
            a = _mm_load_si128(reinterpret_cast<const __m128i*>(s + i));
            b = _mm_load_si128(reinterpret_cast<const __m128i*>(s + i + 16));
        } else {
            a = _mm_lddqu_si128(reinterpret_cast<const __m128i*>(s + i));
            b = _mm_lddqu_si128(reinterpret_cast<const __m128i*>(s + i + 16));
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(d + i), Bound16<Greater>(a, vt));
        _mm_store_si128(reinterpret_cast<__m128i*>(d + i + 16), Bound16<Greater>(b, vt));
    }
    if (width - i >= 16) {
        _mm_store_si128(reinterpret_cast<__m128i*>(d + i),
                        Bound16<Greater>(_mm_lddqu_si128(reinterpret_cast<const __m128i*>(s + i)), vt));
        i += 16;
    }
    if (width - i >= 8) {
        const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), Bound16<Greater>(x, vt));
        i += 8;
    }
    if (width - i >= 4) {
        StoreU32(d + i, Bound16<Greater>(LoadU32(s + i), vt));
        i += 4;
    }
    for (; i < width; ++i) d[i] = Bound1<Greater>(s[i], t);
}

template <class Isa>
void ThresholdRows(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int width, int height,
                   int threshold, int greater) {
    const std::uint8_t t = static_cast<std::uint8_t>(threshold);
    for (int y = 0; y < height; ++y, src += srcStep, dst += dstStep) {
        if (greater)
            BoundRow<true>(src, dst, width, t);
        else
            BoundRow<false>(src, dst, width, t);
    }
}

template <void (*Rows)(const std::uint8_t*, int, std::uint8_t*, int, int, int, int, int)>
PrimStatus ThresholdBody(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi,
                         std::uint8_t value, int comparison) {
    if (!src || !dst) return kStsNullPtrErr;
    if (roi.width < 1 || roi.height < 1) return kStsSizeErr;
    if (srcStep < 1 || dstStep < 1) return kStsStepErr;
    int greater;
    if (comparison == kCompareGreater)
        greater = 1;
    else if (comparison == kCompareLess)
        greater = 0;
    else
        return kStsComparisonErr;
    Rows(src, srcStep, dst, dstStep, roi.width, roi.height, value, greater);
    return kStsOk;
}

}  // namespace
}  // namespace qelcutdisp

#define QEL_DEFINE_THRESHOLD(V, Isa)                                                                              \
    namespace qelcutdisp {                                                                                        \
    void ThresholdBoundRows_##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int width,  \
                                int height, int threshold, int greater) {                                         \
        ThresholdRows<Isa>(src, srcStep, dst, dstStep, width, height, threshold, greater);                        \
    }                                                                                                             \
    PrimStatus ThresholdBoundWithOp_##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep,      \
                                        RoiSize roi, std::uint8_t value, int comparison) {                        \
        return ThresholdBody<ThresholdBoundRows_##V>(src, srcStep, dst, dstStep, roi, value, comparison);         \
    }                                                                                                             \
    }

// Arithmetic shared by every alpha kernel: the truncating product x*y/255, the
// saturated sum and the premultiplied formulas of the six composition modes, on
// one element and on 16 bytes. Include only from a variant's translation unit.
#pragma once

#include "core/simd_isa.h"

namespace qelcutdisp {
namespace {

enum ComposeMode { kOver, kIn, kOut, kAtop, kXor, kPlus };

// x*y/255 truncated, as (p + (p >> 8) + 1) >> 8: equal to the quotient for all bytes.
inline int Div255(int x, int y) {
    const int p = x * y;
    return (p + (p >> 8) + 1) >> 8;
}

inline int Sat255(int v) { return v > 255 ? 255 : v; }

// In and out take only the alpha of the second source.
template <int Mode>
constexpr bool ReadsSrc2() {
    return Mode != kIn && Mode != kOut;
}

// The premultiplied formula of a mode on one element. x1 and x2 are the sources
// (or the sources already weighted by their alphas); na1 = 255 - a1, a2 and
// na2 = 255 - a2 are the factors the mode multiplies by.
template <int Mode>
inline std::uint8_t ComposeElement(int x1, int x2, int na1, int a2, int na2) {
    switch (Mode) {
        case kOver: return static_cast<std::uint8_t>(Sat255(x1 + Div255(x2, na1)));
        case kIn: return static_cast<std::uint8_t>(Div255(x1, a2));
        case kOut: return static_cast<std::uint8_t>(Div255(x1, na2));
        case kAtop: return static_cast<std::uint8_t>(Sat255(Div255(x1, a2) + Div255(x2, na1)));
        case kXor: return static_cast<std::uint8_t>(Sat255(Div255(x1, na2) + Div255(x2, na1)));
        default: return static_cast<std::uint8_t>(Sat255(x1 + x2));
    }
}

// The division step on 16-bit lanes holding products: p + 1 + (p >> 8).
inline __m128i RoundDiv255(__m128i p) {
    return _mm_add_epi16(p, _mm_add_epi16(_mm_srli_epi16(p, 8), _mm_set1_epi16(1)));
}

// x*a/255 on 16 bytes; a16 holds one factor in every 16-bit lane.
inline __m128i MulDiv255(__m128i x, __m128i a16) {
    const __m128i pe = RoundDiv255(_mm_mullo_epi16(_mm_and_si128(x, _mm_set1_epi16(0x00FF)), a16));
    const __m128i po = RoundDiv255(_mm_mullo_epi16(_mm_srli_epi16(x, 8), a16));
    return _mm_or_si128(_mm_srli_epi16(pe, 8), _mm_and_si128(po, _mm_set1_epi16(static_cast<short>(0xFF00))));
}

// x*y/255 byte by byte: both factors split into even and odd bytes.
inline __m128i MulDiv255Bytes(__m128i x, __m128i y) {
    const __m128i low = _mm_set1_epi16(0x00FF);
    const __m128i pe = RoundDiv255(_mm_mullo_epi16(_mm_and_si128(x, low), _mm_and_si128(y, low)));
    const __m128i po = RoundDiv255(_mm_mullo_epi16(_mm_srli_epi16(x, 8), _mm_srli_epi16(y, 8)));
    return _mm_or_si128(_mm_srli_epi16(pe, 8), _mm_and_si128(po, _mm_set1_epi16(static_cast<short>(0xFF00))));
}

inline __m128i Complement(__m128i x) { return _mm_xor_si128(x, _mm_set1_epi32(-1)); }

// The two division products as the factor forms of ComposeVector.
struct LaneFactors {
    __m128i operator()(__m128i x, __m128i a16) const { return MulDiv255(x, a16); }
};
struct ByteFactors {
    __m128i operator()(__m128i x, __m128i y) const { return MulDiv255Bytes(x, y); }
};

// The premultiplied formula of a mode on 16 bytes; Mul is the factor form
// (LaneFactors: one factor in 16-bit lanes; ByteFactors: one factor per byte).
template <int Mode, class Mul>
inline __m128i ComposeVector(__m128i x1, __m128i x2, __m128i na1, __m128i a2, __m128i na2) {
    const Mul mul;
    switch (Mode) {
        case kOver: return _mm_adds_epu8(x1, mul(x2, na1));
        case kIn: return mul(x1, a2);
        case kOut: return mul(x1, na2);
        case kAtop: return _mm_adds_epu8(mul(x1, a2), mul(x2, na1));
        case kXor: return _mm_adds_epu8(mul(x1, na2), mul(x2, na1));
        default: return _mm_adds_epu8(x1, x2);
    }
}

}  // namespace
}  // namespace qelcutdisp

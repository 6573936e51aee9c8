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

// The quotient of 16-bit lanes holding products p = x*y of two bytes:
// ((p + 1) * 257) >> 16, which equals (p + (p >> 8) + 1) >> 8 for every such
// product (the test tables check all of them) in one multiply instead of two
// shifts and two adds.
inline __m128i Quotient255(__m128i p) {
    return _mm_mulhi_epu16(_mm_add_epi16(p, _mm_set1_epi16(1)), _mm_set1_epi16(257));
}

// x*f/255 on 16 bytes: the even bytes (16-bit lanes masked with 0x00FF) times
// the even factors, the odd bytes (lanes shifted right by 8) times the odd
// factors, each in 16-bit lanes; the quotients merged back into bytes.
inline __m128i MulDiv255Split(__m128i x, __m128i evenFactors, __m128i oddFactors) {
    const __m128i qe = Quotient255(_mm_mullo_epi16(_mm_and_si128(x, _mm_set1_epi16(0x00FF)), evenFactors));
    const __m128i qo = Quotient255(_mm_mullo_epi16(_mm_srli_epi16(x, 8), oddFactors));
    return _mm_or_si128(qe, _mm_slli_epi16(qo, 8));
}

// The factor forms a division product takes:
// one factor for every byte, in 16-bit lanes (a constant alpha, or an alpha
// that covers all four bytes of its pixel);
struct LaneFactor {
    __m128i f;
    LaneFactor Complement() const { return {_mm_xor_si128(f, _mm_set1_epi16(0x00FF))}; }
};
// the factors of the even and of the odd bytes, in 16-bit lanes (multipliers
// that differ in byte 3 of a pixel);
struct SplitFactor {
    __m128i even, odd;
    SplitFactor Complement() const {
        const __m128i m = _mm_set1_epi16(0x00FF);
        return {_mm_xor_si128(even, m), _mm_xor_si128(odd, m)};
    }
};
// one factor per byte, as bytes (rows of alphas).
struct ByteFactor {
    __m128i f;
    ByteFactor Complement() const { return {_mm_xor_si128(f, _mm_set1_epi32(-1))}; }
};

inline __m128i MulDiv255(__m128i x, LaneFactor a) { return MulDiv255Split(x, a.f, a.f); }
inline __m128i MulDiv255(__m128i x, SplitFactor a) { return MulDiv255Split(x, a.even, a.odd); }
inline __m128i MulDiv255(__m128i x, ByteFactor a) {
    return MulDiv255Split(x, _mm_and_si128(a.f, _mm_set1_epi16(0x00FF)), _mm_srli_epi16(a.f, 8));
}

// The multiplier (a, a, a, 255) of 4-byte pixels whose alphas stand in 16-bit
// lanes: byte 3 comes out of a product unchanged.
inline SplitFactor PixelWeights(__m128i alphaWords) {
    return {alphaWords, _mm_or_si128(alphaWords, _mm_set1_epi32(0x00FF0000))};
}

// The multiplier (a, a, a, 0): byte 3 of a product is 0.
inline SplitFactor PixelColourFactor(__m128i alphaWords) {
    return {alphaWords, _mm_and_si128(alphaWords, _mm_set1_epi32(0x0000FFFF))};
}

// The premultiplied formula of a mode on 16 bytes, for any factor form.
template <int Mode, class Factor>
inline __m128i ComposeVector(__m128i x1, __m128i x2, const Factor& na1, const Factor& a2, const Factor& na2) {
    switch (Mode) {
        case kOver: return _mm_adds_epu8(x1, MulDiv255(x2, na1));
        case kIn: return MulDiv255(x1, a2);
        case kOut: return MulDiv255(x1, na2);
        case kAtop: return _mm_adds_epu8(MulDiv255(x1, a2), MulDiv255(x2, na1));
        case kXor: return _mm_adds_epu8(MulDiv255(x1, na2), MulDiv255(x2, na1));
        default: return _mm_adds_epu8(x1, x2);
    }
}

}  // namespace
}  // namespace qelcutdisp

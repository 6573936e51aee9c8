// Premultiplication, one template for every variant: the layout (4-byte pixels
// or single bytes) and where the alpha comes from (the pixel's own byte 3, a
// constant, a row of alphas) are the parameters; every product is x*a/255
// truncated. Include only from a variant's translation unit.
#pragma once

#include "kernels/alpha/alpha_math.h"
#include "kernels/alpha/alpha_walk.h"

namespace qelcutdisp {
namespace {

// Alpha sources of 4-byte pixels: the multiplier of a block and the byte-3 bits
// or-ed into the product.
template <class Isa>
struct OwnAlpha {  // (a, a, a, 255): byte 3 comes out as a
    SplitFactor Multiplier(__m128i pixels) const { return PixelWeights(Isa::AlphaWords(pixels)); }
    __m128i AlphaBits() const { return _mm_setzero_si128(); }
};

struct ConstAlpha4 {  // (alpha, alpha, alpha, 0), then byte 3 set to alpha
    SplitFactor multiplier;
    __m128i alphaBits;
    explicit ConstAlpha4(std::uint8_t alpha)
        : multiplier(PixelColourFactor(_mm_set1_epi16(alpha))),
          alphaBits(_mm_set1_epi32(static_cast<int>(alpha * 0x01000000u))) {}
    SplitFactor Multiplier(__m128i) const { return multiplier; }
    __m128i AlphaBits() const { return alphaBits; }
};

template <class Alpha>
struct PixelPremulOp {
    static constexpr bool kPixels = true;
    const std::uint8_t* s;
    Alpha alpha;

    bool SourcesAligned(std::ptrdiff_t i) const { return Aligned16(s + 4 * i); }
    void Prefetch(std::ptrdiff_t) const {}
    template <class Load, class>
    __m128i Block(std::ptrdiff_t i) const {
        const __m128i x = Load::At(s + 4 * i);
        return _mm_or_si128(MulDiv255(x, alpha.Multiplier(x)), alpha.AlphaBits());
    }
};

// Single bytes by a constant alpha.
struct ConstPlanePremulOp {
    static constexpr bool kPixels = false;
    const std::uint8_t* s;
    int a;
    LaneFactor a16;

    std::uint8_t One(std::ptrdiff_t i) const { return static_cast<std::uint8_t>(Div255(s[i], a)); }
    bool SourcesAligned(std::ptrdiff_t i) const { return Aligned16(s + i); }
    void Prefetch(std::ptrdiff_t) const {}
    template <class Load>
    __m128i Block(std::ptrdiff_t i) const {
        return MulDiv255(Load::At(s + i), a16);
    }
};

// Single bytes by a row of alphas.
struct RowPlanePremulOp {
    static constexpr bool kPixels = false;
    const std::uint8_t *s, *a;

    std::uint8_t One(std::ptrdiff_t i) const { return static_cast<std::uint8_t>(Div255(s[i], a[i])); }
    bool SourcesAligned(std::ptrdiff_t i) const { return Aligned16(s + i) && Aligned16(a + i); }
    void Prefetch(std::ptrdiff_t) const {}
    template <class Load>
    __m128i Block(std::ptrdiff_t i) const {
        return MulDiv255(Load::At(s + i), ByteFactor{Load::At(a + i)});
    }
};

}  // namespace
}  // namespace qelcutdisp

#define QEL_DEFINE_PREMULTIPLY(V, ISA)                                                                          \
    namespace qelcutdisp {                                                                                      \
    void AlphaPremul4ChRow_##V(const std::uint8_t* src, std::uint8_t* dst, std::int64_t length) {              \
        WalkRow(dst, length, PixelPremulOp<OwnAlpha<ISA>>{src, {}});                                            \
    }                                                                                                           \
    void AlphaPremulConst4ChRow_##V(const std::uint8_t* src, std::uint8_t* dst, std::uint8_t alpha,           \
                                    std::int64_t length) {                                                      \
        WalkRow(dst, length, PixelPremulOp<ConstAlpha4>{src, ConstAlpha4(alpha)});                              \
    }                                                                                                           \
    void AlphaPremulConstPlaneRow_##V(const std::uint8_t* src, std::uint8_t* dst, std::uint8_t alpha,         \
                                      std::int64_t length) {                                                    \
        WalkRow(dst, length, ConstPlanePremulOp{src, alpha, {_mm_set1_epi16(alpha)}});                            \
    }                                                                                                           \
    void AlphaPremulPlaneRow_##V(const std::uint8_t* src, const std::uint8_t* alpha, std::uint8_t* dst,       \
                                 std::int64_t length) {                                                         \
        WalkRow(dst, length, RowPlanePremulOp{src, alpha});                                                     \
    }                                                                                                           \
    }

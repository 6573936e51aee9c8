// Composition of 4-byte pixels by their own alphas, one template for every
// variant and mode. Each term is a source pixel times one or two 4-byte
// multipliers spread from the alpha bytes into 16-bit lanes (the variant's Isa
// spreads them), so the alpha byte is composed with the colour bytes and atop
// keeps a2 exactly.
// Include only from a variant's translation unit.
#pragma once

#include "kernels/alpha/alpha_math.h"
#include "kernels/alpha/alpha_walk.h"

namespace qelcutdisp {
namespace {

template <class Isa, int Mode, bool Prem>
struct PixelComposeOp {
    static constexpr bool kPixels = true;
    const std::uint8_t *s1, *s2;

    bool SourcesAligned(std::ptrdiff_t i) const { return Aligned16(s1 + 4 * i) && Aligned16(s2 + 4 * i); }
    void Prefetch(std::ptrdiff_t i) const {
        Prefetch128(s1 + 4 * i);
        Prefetch128(s2 + 4 * i);
    }
    template <class Load, class>
    __m128i Block(std::ptrdiff_t i) const {
        const __m128i p1 = Load::At(s1 + 4 * i), p2 = Load::At(s2 + 4 * i);
        const __m128i w1 = Isa::AlphaWords(p1), w2 = Isa::AlphaWords(p2);
        __m128i x1 = p1, x2 = p2;
        if (!Prem) {  // each source times (a, a, a, 255): its alpha byte stays a
            x1 = MulDiv255(p1, PixelWeights(w1));
            if (ReadsSrc2<Mode>()) x2 = MulDiv255(p2, PixelWeights(w2));
        }
        if constexpr (Mode == kAtop) {
            // (a2, a2, a2, 0) and its counterpart (255 - a1, ..., 255): the
            // first term has alpha 0, the second a2, so the result alpha is a2.
            const SplitFactor a2 = PixelColourFactor(w2);
            return ComposeVector<Mode>(x1, x2, PixelColourFactor(w1).Complement(), a2, a2);
        } else {
            const LaneFactor a1{w1}, a2{w2};
            return ComposeVector<Mode>(x1, x2, a1.Complement(), a2, a2.Complement());
        }
    }
};

template <class Isa, int Mode>
void ComposePixelRow(const std::uint8_t* s1, const std::uint8_t* s2, std::uint8_t* d, std::int64_t length,
                     int premultiplied) {
    if (premultiplied == 1)
        WalkRow(d, length, PixelComposeOp<Isa, Mode, true>{s1, s2});
    else
        WalkRow(d, length, PixelComposeOp<Isa, Mode, false>{s1, s2});
}

}  // namespace
}  // namespace qelcutdisp

#define QEL_DEFINE_COMPOSE_PIXEL_ROW(NAME, ISA, MODE)                                                           \
    void NAME(const std::uint8_t* s1, const std::uint8_t* s2, std::uint8_t* d, std::int64_t length,            \
              int premultiplied) {                                                                              \
        ComposePixelRow<ISA, MODE>(s1, s2, d, length, premultiplied);                                           \
    }

#define QEL_DEFINE_COMPOSE_PIXEL_ROWS(V, ISA)                                                                   \
    namespace qelcutdisp {                                                                                      \
    QEL_DEFINE_COMPOSE_PIXEL_ROW(AlphaCompose4ChRowOver_##V, ISA, kOver)                                        \
    QEL_DEFINE_COMPOSE_PIXEL_ROW(AlphaCompose4ChRowIn_##V, ISA, kIn)                                            \
    QEL_DEFINE_COMPOSE_PIXEL_ROW(AlphaCompose4ChRowOut_##V, ISA, kOut)                                          \
    QEL_DEFINE_COMPOSE_PIXEL_ROW(AlphaCompose4ChRowAtop_##V, ISA, kAtop)                                        \
    QEL_DEFINE_COMPOSE_PIXEL_ROW(AlphaCompose4ChRowXor_##V, ISA, kXor)                                          \
    QEL_DEFINE_COMPOSE_PIXEL_ROW(AlphaCompose4ChRowPlus_##V, ISA, kPlus)                                        \
    }

// The six constant-alpha composition modes, one template for every variant and
// both layouts: rows of single bytes, and 4-byte pixels whose destination alpha
// byte is kept. Include only from a variant's translation unit.
#pragma once

#include "kernels/alpha/alpha_math.h"
#include "kernels/alpha/alpha_walk.h"

namespace qelcutdisp {
namespace {

// The constant alphas of one call, as numbers and broadcast to 16-bit lanes.
struct ConstAlphas {
    int a1, a2;
    LaneFactor va1, va2;
    ConstAlphas(int alpha1, int alpha2)
        : a1(alpha1 & 0xFF), a2(alpha2 & 0xFF), va1{_mm_set1_epi16(static_cast<short>(a1))},
          va2{_mm_set1_epi16(static_cast<short>(a2))} {}

    // 16 bytes composed; the non-premultiplied form weights the sources first.
    template <int Mode, bool Prem>
    __m128i Compose(__m128i x1, __m128i x2) const {
        if (!Prem) {
            x1 = MulDiv255(x1, va1);
            x2 = MulDiv255(x2, va2);
        }
        return ComposeVector<Mode>(x1, x2, va1.Complement(), va2, va2.Complement());
    }
};

// Rows of single bytes.
template <int Mode, bool Prem>
struct ConstPlaneOp {
    static constexpr bool kPixels = false;
    const std::uint8_t *s1, *s2;
    const std::uint8_t* d;
    ConstAlphas k;

    std::uint8_t One(std::ptrdiff_t i) const {
        int x1 = s1[i], x2 = ReadsSrc2<Mode>() ? s2[i] : 0;
        if (!Prem) {
            x1 = Div255(x1, k.a1);
            x2 = Div255(x2, k.a2);
        }
        return ComposeElement<Mode>(x1, x2, 255 - k.a1, k.a2, 255 - k.a2);
    }
    bool SourcesAligned(std::ptrdiff_t i) const { return Aligned16(s1 + i) && (!ReadsSrc2<Mode>() || Aligned16(s2 + i)); }
    void Prefetch(std::ptrdiff_t i) const {
        Prefetch128(s1 + i);
        if (ReadsSrc2<Mode>()) Prefetch128(s2 + i);
    }
    template <class Load>
    __m128i Block(std::ptrdiff_t i) const {
        const __m128i x2 = ReadsSrc2<Mode>() ? Load::At(s2 + i) : _mm_setzero_si128();
        return k.Compose<Mode, Prem>(Load::At(s1 + i), x2);
    }
};

// 4-byte pixels: bytes 0 to 2 composed, byte 3 of the destination read and kept.
template <int Mode, bool Prem>
struct ConstAc4Op {
    static constexpr bool kPixels = true;
    const std::uint8_t *s1, *s2;
    const std::uint8_t* d;
    ConstAlphas k;

    bool SourcesAligned(std::ptrdiff_t i) const {
        return Aligned16(s1 + 4 * i) && (!ReadsSrc2<Mode>() || Aligned16(s2 + 4 * i));
    }
    void Prefetch(std::ptrdiff_t) const {}
    template <class Load, class DstLoad>
    __m128i Block(std::ptrdiff_t i) const {
        const __m128i x2 = ReadsSrc2<Mode>() ? Load::At(s2 + 4 * i) : _mm_setzero_si128();
        const __m128i composed = k.Compose<Mode, Prem>(Load::At(s1 + 4 * i), x2);
        const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        return _mm_or_si128(_mm_andnot_si128(alphaBytes, composed), _mm_and_si128(DstLoad::At(d + 4 * i), alphaBytes));
    }
};

// Layout is ConstPlaneOp (single bytes) or ConstAc4Op (4-byte pixels); the
// form is chosen once per call.
template <template <int, bool> class Layout, int Mode>
void ComposeConstRow(const std::uint8_t* s1, int alpha1, const std::uint8_t* s2, int alpha2, std::uint8_t* d,
                     int length, int premultiplied) {
    const ConstAlphas k(alpha1, alpha2);
    if (premultiplied == 1)
        WalkRow(d, length, Layout<Mode, true>{s1, s2, d, k});
    else
        WalkRow(d, length, Layout<Mode, false>{s1, s2, d, k});
}

}  // namespace
}  // namespace qelcutdisp

// Defines the named row kernels of one layout and variant.
#define QEL_DEFINE_COMPOSE_CONST_ROWS(PREFIX, LAYOUT, V)                                                          \
    QEL_DEFINE_COMPOSE_CONST_ROW(PREFIX##Over_##V, LAYOUT, kOver)                                                 \
    QEL_DEFINE_COMPOSE_CONST_ROW(PREFIX##In_##V, LAYOUT, kIn)                                                     \
    QEL_DEFINE_COMPOSE_CONST_ROW(PREFIX##Out_##V, LAYOUT, kOut)                                                   \
    QEL_DEFINE_COMPOSE_CONST_ROW(PREFIX##Atop_##V, LAYOUT, kAtop)                                                 \
    QEL_DEFINE_COMPOSE_CONST_ROW(PREFIX##Xor_##V, LAYOUT, kXor)                                                   \
    QEL_DEFINE_COMPOSE_CONST_ROW(PREFIX##Plus_##V, LAYOUT, kPlus)

#define QEL_DEFINE_COMPOSE_CONST_ROW(NAME, LAYOUT, MODE)                                                          \
    namespace qelcutdisp {                                                                                        \
    void NAME(const std::uint8_t* s1, int a1, const std::uint8_t* s2, int a2, std::uint8_t* d, int length,        \
              int premultiplied) {                                                                                \
        ComposeConstRow<LAYOUT, MODE>(s1, a1, s2, a2, d, length, premultiplied);                                  \
    }                                                                                                             \
    }

// Both layouts of one variant: the plane rows and the rows of 4-byte pixels
// with a kept alpha byte.
#define QEL_DEFINE_COMPOSE_ROWS(V)                                                                                \
    QEL_DEFINE_COMPOSE_CONST_ROWS(AlphaComposeConstRow, ConstPlaneOp, V)                                          \
    QEL_DEFINE_COMPOSE_CONST_ROWS(AlphaComposeConstAc4Row, ConstAc4Op, V)

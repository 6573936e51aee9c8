// Composition of single-byte rows with per-element alphas taken from two alpha
// rows, one template for every variant and mode. The result alpha of a mode is
// the premultiplied composition of the alpha rows with themselves as alphas,
// except atop, whose result alpha is a2 itself.
// Include only from a variant's translation unit.
#pragma once

#include "kernels/alpha/alpha_math.h"
#include "kernels/alpha/alpha_walk.h"

namespace qelcutdisp {
namespace {

// A row the chosen form does not use is never read (it may be null).
template <int Mode, bool Prem, bool WithPrefetch>
struct PlaneComposeOp {
    static constexpr bool kPixels = false;
    // These flags must match the factors the mode really uses, because an alpha row marked unread
    // is replaced by zeros. Without premultiplication both alphas are needed in every mode, since
    // they weight the sources first.
    static constexpr bool kReadsA1 = !Prem || Mode == kOver || Mode == kAtop || Mode == kXor;
    static constexpr bool kReadsS2 = ReadsSrc2<Mode>();
    static constexpr bool kReadsA2 = !Prem || Mode == kIn || Mode == kOut || Mode == kAtop || Mode == kXor;
    // Filled by position from ComposePlaneRow and ComposeAlphaRow. All four share one type, so a
    // changed order would still compile and swap rows.
    const std::uint8_t *s1, *a1, *s2, *a2;

    // Scalar counterpart of Block for a single element. In the non-premultiplied form a source of
    // 200 with alpha 128 is first weighted to 200*128/255 = 100, and the complement passed on is
    // 127.
    std::uint8_t One(std::ptrdiff_t i) const {
        const int al1 = kReadsA1 ? a1[i] : 0, al2 = kReadsA2 ? a2[i] : 0;
        int x1 = s1[i], x2 = kReadsS2 ? s2[i] : 0;
        if (!Prem) {
            x1 = Div255(x1, al1);
            x2 = Div255(x2, al2);
        }
        return ComposeElement<Mode>(x1, x2, 255 - al1, al2, 255 - al2);
    }
    // Only rows this form reads take part, so an unused row cannot rule out aligned loads; one
    // misaligned row in use is enough to do so.
    bool SourcesAligned(std::ptrdiff_t i) const {
        return Aligned16(s1 + i) && (!kReadsA1 || Aligned16(a1 + i)) && (!kReadsS2 || Aligned16(s2 + i)) &&
               (!kReadsA2 || Aligned16(a2 + i));
    }
    void Prefetch(std::ptrdiff_t i) const {
        if (!WithPrefetch) return;
        Prefetch128(s1 + i);
        // ComposeAlphaRow passes the same row as source and alpha; the comparison avoids
        // requesting the same address twice.
        if (kReadsA1 && a1 != s1) Prefetch128(a1 + i);
        if (kReadsS2) Prefetch128(s2 + i);
        if (kReadsA2 && a2 != s2) Prefetch128(a2 + i);
    }
    template <class Load>
    __m128i Block(std::ptrdiff_t i) const {
        const __m128i zero = _mm_setzero_si128();
        // The load sits inside the conditional, so the pointer of an unused row is not
        // dereferenced, and zero stands in for its alphas.
        const ByteFactor al1{kReadsA1 ? Load::At(a1 + i) : zero}, al2{kReadsA2 ? Load::At(a2 + i) : zero};
        __m128i x1 = Load::At(s1 + i), x2 = kReadsS2 ? Load::At(s2 + i) : zero;
        if (!Prem) {
            x1 = MulDiv255(x1, al1);
            x2 = MulDiv255(x2, al2);
        }
        return ComposeVector<Mode>(x1, x2, al1.Complement(), al2, al2.Complement());
    }
};

// Atop's result alpha: a copy of the second alpha row.
struct AlphaCopyOp {
    static constexpr bool kPixels = false;
    const std::uint8_t* a2;

    std::uint8_t One(std::ptrdiff_t i) const { return a2[i]; }
    bool SourcesAligned(std::ptrdiff_t i) const { return Aligned16(a2 + i); }
    void Prefetch(std::ptrdiff_t i) const { Prefetch128(a2 + i); }
    template <class Load>
    __m128i Block(std::ptrdiff_t i) const {
        return Load::At(a2 + i);
    }
};

template <int Mode>
void ComposePlaneRow(const std::uint8_t* s1, const std::uint8_t* a1, const std::uint8_t* s2, const std::uint8_t* a2,
                     std::uint8_t* d, int length, int premultiplied) {
    // Only the exact value 1 selects the premultiplied form; 0, 2 or -1 all weight the sources by
    // their alphas.
    if (premultiplied == 1)
        WalkRow(d, length, PlaneComposeOp<Mode, true, false>{s1, a1, s2, a2});
    else
        WalkRow(d, length, PlaneComposeOp<Mode, false, false>{s1, a1, s2, a2});
}

// Each alpha row serves as source and as its own alpha. For in, a1 = 128 and a2 = 100 give
// 128*100/255 = 50.
template <int Mode>
void ComposeAlphaRow(const std::uint8_t* a1, const std::uint8_t* a2, std::uint8_t* d, std::int64_t length) {
    // Copying keeps a2 exact, where summing two truncated products can lose one: a1 = 128 and a2 =
    // 200 would give 100 + 99 = 199. The a1 row is not read here.
    if (Mode == kAtop)
        WalkRow(d, length, AlphaCopyOp{a2});
    else
        WalkRow(d, length, PlaneComposeOp<Mode, true, true>{a1, a1, a2, a2});
}

}  // namespace
}  // namespace qelcutdisp

// NAME becomes part of the function name and MODE is the template argument. The signatures must
// stay equal to those in compose_plane.h, or the definitions become overloads and the declared
// kernels stay undefined.
#define QEL_DEFINE_COMPOSE_PLANE(NAME, MODE, V)                                                                  \
    void AlphaComposePlaneRow##NAME##_##V(const std::uint8_t* s1, const std::uint8_t* a1, const std::uint8_t* s2, \
                                          const std::uint8_t* a2, std::uint8_t* d, int length, int premultiplied) { \
        ComposePlaneRow<MODE>(s1, a1, s2, a2, d, length, premultiplied);                                         \
    }                                                                                                            \
    void AlphaComposeAlphaRow##NAME##_##V(const std::uint8_t* a1, const std::uint8_t* a2, std::uint8_t* d,       \
                                          std::int64_t length) {                                                 \
        ComposeAlphaRow<MODE>(a1, a2, d, length);                                                                \
    }

// Opens the namespace itself, so use it at global scope. The templates behind it have internal
// linkage, which gives each variant's translation unit its own instantiations.
#define QEL_DEFINE_COMPOSE_PLANE_ROWS(V)           \
    namespace qelcutdisp {                         \
    QEL_DEFINE_COMPOSE_PLANE(Over, kOver, V)       \
    QEL_DEFINE_COMPOSE_PLANE(In, kIn, V)           \
    QEL_DEFINE_COMPOSE_PLANE(Out, kOut, V)         \
    QEL_DEFINE_COMPOSE_PLANE(Atop, kAtop, V)       \
    QEL_DEFINE_COMPOSE_PLANE(Xor, kXor, V)         \
    QEL_DEFINE_COMPOSE_PLANE(Plus, kPlus, V)       \
    }

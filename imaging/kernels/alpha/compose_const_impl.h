// The six constant-alpha composition modes, one template for every variant.
// Include only from a variant's translation unit.
#pragma once

#include "core/simd_isa.h"

namespace qelcutdisp {
namespace {

enum ComposeMode { kOver, kIn, kOut, kAtop, kXor, kPlus };

// x*y/255 truncated, as (p + (p >> 8) + 1) >> 8.
inline int Div255(int x, int y) {
    const int p = x * y;
    return (p + (p >> 8) + 1) >> 8;
}

inline int Sat255(int v) { return v > 255 ? 255 : v; }

// One element: the premultiplied formula on x1 and x2, which are the sources
// themselves (premultiplied) or the sources weighted by their alphas.
template <int Mode>
inline std::uint8_t ComposeElement(int x1, int x2, int a1, int a2) {
    switch (Mode) {
        case kOver: return static_cast<std::uint8_t>(Sat255(x1 + Div255(x2, 255 - a1)));
        case kIn: return static_cast<std::uint8_t>(Div255(x1, a2));
        case kOut: return static_cast<std::uint8_t>(Div255(x1, 255 - a2));
        case kAtop: return static_cast<std::uint8_t>(Sat255(Div255(x1, a2) + Div255(x2, 255 - a1)));
        case kXor: return static_cast<std::uint8_t>(Sat255(Div255(x1, 255 - a2) + Div255(x2, 255 - a1)));
        default: return static_cast<std::uint8_t>(Sat255(x1 + x2));
    }
}

template <int Mode>
constexpr bool ReadsSrc2() {
    return Mode != kIn && Mode != kOut;
}

template <int Mode>
inline std::uint8_t ComposeScalar(const std::uint8_t* s1, const std::uint8_t* s2, int i, int a1, int a2, bool prem) {
    int x1 = s1[i];
    int x2 = ReadsSrc2<Mode>() ? s2[i] : 0;
    if (!prem) {
        x1 = Div255(x1, a1);
        x2 = Div255(x2, a2);
    }
    return ComposeElement<Mode>(x1, x2, a1, a2);
}

// x*a/255 on 16 bytes; a holds the same byte in every lane.
inline __m128i MulDiv255(__m128i x, __m128i a16) {
    const __m128i lowMask = _mm_set1_epi16(0x00FF), highMask = _mm_set1_epi16(static_cast<short>(0xFF00));
    const __m128i one = _mm_set1_epi16(1);
    __m128i pe = _mm_mullo_epi16(_mm_and_si128(x, lowMask), a16);
    __m128i po = _mm_mullo_epi16(_mm_srli_epi16(x, 8), a16);
    pe = _mm_add_epi16(pe, _mm_add_epi16(_mm_srli_epi16(pe, 8), one));
    po = _mm_add_epi16(po, _mm_add_epi16(_mm_srli_epi16(po, 8), one));
    return _mm_or_si128(_mm_srli_epi16(pe, 8), _mm_and_si128(po, highMask));
}

template <int Mode>
inline __m128i ComposeVector(__m128i x1, __m128i x2, __m128i na1, __m128i a2, __m128i na2) {
    switch (Mode) {
        case kOver: return _mm_adds_epu8(x1, MulDiv255(x2, na1));
        case kIn: return MulDiv255(x1, a2);
        case kOut: return MulDiv255(x1, na2);
        case kAtop: return _mm_adds_epu8(MulDiv255(x1, a2), MulDiv255(x2, na1));
        case kXor: return _mm_adds_epu8(MulDiv255(x1, na2), MulDiv255(x2, na1));
        default: return _mm_adds_epu8(x1, x2);
    }
}

template <class Isa, int Mode, bool Aligned>
inline void ComposeBody(const std::uint8_t* s1, const std::uint8_t* s2, std::uint8_t* d, int count, int a1, int a2,
                        bool prem) {
    // Alphas in 16-bit lanes; 255 - a as the complement of the broadcast byte.
    const __m128i va1 = _mm_set1_epi16(static_cast<short>(a1)), va2 = _mm_set1_epi16(static_cast<short>(a2));
    const __m128i vna1 = _mm_set1_epi16(static_cast<short>(255 - a1)), vna2 = _mm_set1_epi16(static_cast<short>(255 - a2));
    for (int i = 0; i < count; i += 16) {
        _mm_prefetch(reinterpret_cast<const char*>(s1 + i + 128), _MM_HINT_T0);
        __m128i x1 = Aligned ? _mm_load_si128(reinterpret_cast<const __m128i*>(s1 + i))
                             : _mm_loadu_si128(reinterpret_cast<const __m128i*>(s1 + i));
        __m128i x2 = _mm_setzero_si128();
        if (ReadsSrc2<Mode>()) {
            _mm_prefetch(reinterpret_cast<const char*>(s2 + i + 128), _MM_HINT_T0);
            x2 = Aligned ? _mm_load_si128(reinterpret_cast<const __m128i*>(s2 + i))
                         : _mm_loadu_si128(reinterpret_cast<const __m128i*>(s2 + i));
        }
        if (!prem) {
            x1 = MulDiv255(x1, va1);
            x2 = MulDiv255(x2, va2);
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(d + i), ComposeVector<Mode>(x1, x2, vna1, va2, vna2));
    }
}

// Scalar head up to a 16-byte aligned destination, 16 elements a step, scalar tail.
template <class Isa, int Mode>
void ComposeConstRow(const std::uint8_t* s1, int alpha1, const std::uint8_t* s2, int alpha2, std::uint8_t* d,
                     int length, int premultiplied) {
    if (length <= 0) return;
    const int a1 = alpha1 & 0xFF, a2 = alpha2 & 0xFF;
    const bool prem = premultiplied == 1;
    int i = 0;
    while (i < length && (reinterpret_cast<std::uintptr_t>(d + i) & 15) != 0) {
        d[i] = ComposeScalar<Mode>(s1, s2, i, a1, a2, prem);
        ++i;
    }
    const int body = (length - i) & ~15;
    if (body > 0) {
        bool aligned = (reinterpret_cast<std::uintptr_t>(s1 + i) & 15) == 0;
        if (ReadsSrc2<Mode>()) aligned = aligned && (reinterpret_cast<std::uintptr_t>(s2 + i) & 15) == 0;
        if (aligned)
            ComposeBody<Isa, Mode, true>(s1 + i, s2 + i, d + i, body, a1, a2, prem);
        else
            ComposeBody<Isa, Mode, false>(s1 + i, s2 + i, d + i, body, a1, a2, prem);
        i += body;
    }
    for (; i < length; ++i) d[i] = ComposeScalar<Mode>(s1, s2, i, a1, a2, prem);
}

}  // namespace
}  // namespace qelcutdisp

// Defines the six named row kernels of one variant over the policy Isa.
#define QEL_DEFINE_COMPOSE_ROWS(V, Isa)                                                                              \
    namespace qelcutdisp {                                                                                           \
    void AlphaComposeConstRowOver_##V(const std::uint8_t* a, int b, const std::uint8_t* c, int d, std::uint8_t* e,   \
                                      int f, int g) { ComposeConstRow<Isa, kOver>(a, b, c, d, e, f, g); }             \
    void AlphaComposeConstRowIn_##V(const std::uint8_t* a, int b, const std::uint8_t* c, int d, std::uint8_t* e,     \
                                    int f, int g) { ComposeConstRow<Isa, kIn>(a, b, c, d, e, f, g); }                 \
    void AlphaComposeConstRowOut_##V(const std::uint8_t* a, int b, const std::uint8_t* c, int d, std::uint8_t* e,    \
                                     int f, int g) { ComposeConstRow<Isa, kOut>(a, b, c, d, e, f, g); }               \
    void AlphaComposeConstRowAtop_##V(const std::uint8_t* a, int b, const std::uint8_t* c, int d, std::uint8_t* e,   \
                                      int f, int g) { ComposeConstRow<Isa, kAtop>(a, b, c, d, e, f, g); }             \
    void AlphaComposeConstRowXor_##V(const std::uint8_t* a, int b, const std::uint8_t* c, int d, std::uint8_t* e,    \
                                     int f, int g) { ComposeConstRow<Isa, kXor>(a, b, c, d, e, f, g); }               \
    void AlphaComposeConstRowPlus_##V(const std::uint8_t* a, int b, const std::uint8_t* c, int d, std::uint8_t* e,   \
                                      int f, int g) { ComposeConstRow<Isa, kPlus>(a, b, c, d, e, f, g); }             \
    }

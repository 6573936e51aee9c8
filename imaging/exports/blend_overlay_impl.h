// The overlay loop, fused over whole rows: the bytes are those of one
// AlphaComposeConst call (mode 0, alpha2 255) per partly transparent pixel.
// Include only from a register width's translation unit.
//
// Sixteen pixels to each 16-byte lane, worked on in the picture's own 3-byte
// layout so that no lane is spent on a fourth byte: the overlay's colours are
// packed to 48 bytes and its alphas spread to match. Alphas below 5 become 0 and
// alphas above 250 become 255, which the blend formula turns into "keep the
// picture byte" (D(0) + D(255 * d) = d) and "take the overlay byte" exactly.
// With 32-byte registers the upper lane holds the next sixteen pixels; every
// step stays within its lane.
#pragma once

#include <cstddef>
#include <cstring>

#include "core/simd_isa.h"
#include "core/simd_lanes.h"
#include "exports/blend_overlay.h"

namespace qelcutdisp {
namespace {

// Sixteen pixels of each lane: the operations on one register width.
struct Lanes128 : SimdLanes128 {
    static constexpr int kPixels = 16;
    static V Overlay(const std::uint8_t* o, int k) { return _mm_loadu_si128(reinterpret_cast<const V*>(o + 16 * k)); }
    static V Picture(const std::uint8_t* d, int k) { return _mm_loadu_si128(reinterpret_cast<const V*>(d + 16 * k)); }
    static void Store(std::uint8_t* d, int k, V v) { _mm_storeu_si128(reinterpret_cast<V*>(d + 16 * k), v); }

    // Four 4-byte pixels as their 12 colour bytes in the low 12 bytes (the rest zero).
    static V Pack4To3(V x) {
        const V lo = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
        const V hi = _mm_set_epi32(0x0000FFFF, static_cast<int>(0xFF000000), 0x0000FFFF, static_cast<int>(0xFF000000));
        const V q = _mm_or_si128(_mm_and_si128(x, lo), _mm_and_si128(_mm_srli_epi64(x, 8), hi));  // 6 + 6 bytes
        return _mm_or_si128(_mm_move_epi64(q), _mm_slli_si128(_mm_srli_si128(q, 8), 6));
    }

    // Alphas a0..a7 (16-bit lanes) spread over the 24 lanes of eight 3-byte
    // pixels: part 0 a0 a0 a0 a1 a1 a1 a2 a2, part 1 a2 a3 a3 a3 a4 a4 a4 a5,
    // part 2 a5 a5 a6 a6 a6 a7 a7 a7.
    template <int Part> static V SpreadAlpha(V a) {
        if (Part == 0)
            return _mm_shufflehi_epi16(
                _mm_shufflelo_epi16(_mm_shuffle_epi32(a, _MM_SHUFFLE(1, 0, 0, 0)), _MM_SHUFFLE(1, 0, 0, 0)),
                _MM_SHUFFLE(2, 2, 1, 1));
        if (Part == 1)
            return _mm_shufflehi_epi16(
                _mm_shufflelo_epi16(_mm_shuffle_epi32(a, _MM_SHUFFLE(2, 2, 1, 1)), _MM_SHUFFLE(1, 1, 1, 0)),
                _MM_SHUFFLE(1, 0, 0, 0));
        return _mm_shufflehi_epi16(
            _mm_shufflelo_epi16(_mm_shuffle_epi32(a, _MM_SHUFFLE(3, 3, 3, 2)), _MM_SHUFFLE(2, 2, 1, 1)),
            _MM_SHUFFLE(1, 1, 1, 0));
    }
};

#if defined(__AVX2__)
// Thirty-two pixels: pixels 0-15 in the lower lanes, 16-31 in the upper.
struct Lanes256 : SimdLanes256 {
    static constexpr int kPixels = 32;
    static V Overlay(const std::uint8_t* o, int k) { return Halves(o + 16 * k, o + 64 + 16 * k); }
    static V Picture(const std::uint8_t* d, int k) { return Halves(d + 16 * k, d + 48 + 16 * k); }
    static void Store(std::uint8_t* d, int k, V v) { StoreHalves(d + 16 * k, d + 48 + 16 * k, v); }

    static V Pack4To3(V x) {
        return _mm256_shuffle_epi8(x, Splat(_mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -128, -128, -128, -128)));
    }

    // The 16-bit lanes of Lanes128::SpreadAlpha, as byte pairs picked by one shuffle.
    template <int Part> static V SpreadAlpha(V a) {
        const __m128i pick = Part == 0   ? _mm_setr_epi8(0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 4, 5, 4, 5)
                             : Part == 1 ? _mm_setr_epi8(4, 5, 6, 7, 6, 7, 6, 7, 8, 9, 8, 9, 8, 9, 10, 11)
                                         : _mm_setr_epi8(10, 11, 10, 11, 12, 13, 12, 13, 12, 13, 14, 15, 14, 15, 14, 15);
        return _mm256_shuffle_epi8(a, Splat(pick));
    }
};
#endif

// p / 255 truncated for products p of two bytes: (p * 0x8081) >> 23 is exact
// there (the exhaustive overlay tests hold it to the primitive's formula).
template <class L>
inline typename L::V Div255(typename L::V p) {
    return L::template Srl16<7>(L::MulHiU16(p, L::Splat(_mm_set1_epi16(static_cast<short>(0x8081)))));
}

// D(A * s) + D((255 - A) * d) on 16-bit lanes.
template <class L>
inline typename L::V Blend(typename L::V s, typename L::V d, typename L::V a) {
    const typename L::V na = L::Sub16(L::Splat(_mm_set1_epi16(255)), a);
    return L::Add16(Div255<L>(L::MulLo16(s, a)), Div255<L>(L::MulLo16(d, na)));
}

// One group of overlay pixels (4 bytes each, at o) onto as many picture pixels (3 bytes each, at d).
template <class L>
__attribute__((always_inline)) inline void BlendGroup(const std::uint8_t* o, std::uint8_t* d) {
    using V = typename L::V;
    const V o0 = L::Overlay(o, 0), o1 = L::Overlay(o, 1), o2 = L::Overlay(o, 2), o3 = L::Overlay(o, 3);
    const V alpha = L::PackUS16(L::PackS32(L::template Srl32<24>(o0), L::template Srl32<24>(o1)),
                                L::PackS32(L::template Srl32<24>(o2), L::template Srl32<24>(o3)));
    const V keep = L::CmpEq8(L::MinU8(alpha, L::Splat(_mm_set1_epi8(4))), alpha);
    if (L::All(keep)) return;  // all nearly transparent
    const V take = L::CmpEq8(L::MaxU8(alpha, L::Splat(_mm_set1_epi8(static_cast<char>(251)))), alpha);
    const V t0 = L::Pack4To3(o0), t1 = L::Pack4To3(o1), t2 = L::Pack4To3(o2), t3 = L::Pack4To3(o3);
    const V c0 = L::Or(t0, L::template ShlBytes<12>(t1));
    const V c1 = L::Or(L::template ShrBytes<4>(t1), L::template ShlBytes<8>(t2));
    const V c2 = L::Or(L::template ShrBytes<8>(t2), L::template ShlBytes<4>(t3));
    if (L::All(take)) {  // all nearly opaque
        L::Store(d, 0, c0);
        L::Store(d, 1, c1);
        L::Store(d, 2, c2);
        return;
    }
    const V zero = L::Zero();
    const V a = L::Or(L::AndNot(keep, alpha), take);
    const V aLo = L::UnpackLo8(a, zero), aHi = L::UnpackHi8(a, zero);
    const V d0 = L::Picture(d, 0), d1 = L::Picture(d, 1), d2 = L::Picture(d, 2);
    const V r0 = L::PackUS16(
        Blend<L>(L::UnpackLo8(c0, zero), L::UnpackLo8(d0, zero), L::template SpreadAlpha<0>(aLo)),
        Blend<L>(L::UnpackHi8(c0, zero), L::UnpackHi8(d0, zero), L::template SpreadAlpha<1>(aLo)));
    const V r1 = L::PackUS16(
        Blend<L>(L::UnpackLo8(c1, zero), L::UnpackLo8(d1, zero), L::template SpreadAlpha<2>(aLo)),
        Blend<L>(L::UnpackHi8(c1, zero), L::UnpackHi8(d1, zero), L::template SpreadAlpha<0>(aHi)));
    const V r2 = L::PackUS16(
        Blend<L>(L::UnpackLo8(c2, zero), L::UnpackLo8(d2, zero), L::template SpreadAlpha<1>(aHi)),
        Blend<L>(L::UnpackHi8(c2, zero), L::UnpackHi8(d2, zero), L::template SpreadAlpha<2>(aHi)));
    L::Store(d, 0, r0);
    L::Store(d, 1, r1);
    L::Store(d, 2, r2);
}

// Whole groups in place (with 32-byte registers, a last half group of sixteen
// in 16-byte lanes); the last pixels through a padded copy (transparent overlay
// pixels after them), so that nothing outside the row is read or written.
template <class L>
void BlendRow(const std::uint8_t* o, std::uint8_t* d, int width) {
    constexpr int kSmall = Lanes128::kPixels;
    int i = 0;
    for (; width - i >= L::kPixels; i += L::kPixels) BlendGroup<L>(o + 4 * i, d + 3 * i);
    if (L::kPixels > kSmall && width - i >= kSmall) {
        BlendGroup<Lanes128>(o + 4 * i, d + 3 * i);
        i += kSmall;
    }
    const int rest = width - i;
    if (rest == 0) return;
    std::uint8_t overlay[4 * kSmall] = {}, picture[3 * kSmall] = {};
    std::memcpy(overlay, o + 4 * i, static_cast<std::size_t>(4 * rest));
    std::memcpy(picture, d + 3 * i, static_cast<std::size_t>(3 * rest));
    BlendGroup<Lanes128>(overlay, picture);
    std::memcpy(d + 3 * i, picture, static_cast<std::size_t>(3 * rest));
}

}  // namespace
}  // namespace qelcutdisp

// The overlay loop, fused over whole rows: the bytes are those of one
// AlphaComposeConst call (mode 0, alpha2 255) per partly transparent pixel.
//
// Sixteen pixels a step, worked on in the picture's own 3-byte layout so that
// no lane is spent on a fourth byte: the overlay's colours are packed to 48
// bytes and its alphas spread to match. Alphas below 5 become 0 and alphas above
// 250 become 255, which the blend formula turns into "keep the picture byte"
// (D(0) + D(255 * d) = d) and "take the overlay byte" exactly.
#include "exports/blend_overlay.h"

#include <cstddef>
#include <cstring>

#include "core/simd_isa.h"

namespace qelcutdisp {

namespace {

constexpr int kGroup = 16;

// p / 255 truncated for products p of two bytes: (p * 0x8081) >> 23 is exact
// there (the exhaustive overlay tests hold it to the primitive's formula).
inline __m128i Div255x8(__m128i p) {
    return _mm_srli_epi16(_mm_mulhi_epu16(p, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// D(A * s) + D((255 - A) * d) on eight 16-bit lanes.
inline __m128i Blend8(__m128i s, __m128i d, __m128i a) {
    const __m128i na = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(Div255x8(_mm_mullo_epi16(s, a)), Div255x8(_mm_mullo_epi16(d, na)));
}

// Four 4-byte pixels as their 12 colour bytes in the low 12 bytes (the rest zero).
inline __m128i Pack4To3(__m128i x) {
    const __m128i lo = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
    const __m128i hi = _mm_set_epi32(0x0000FFFF, static_cast<int>(0xFF000000), 0x0000FFFF, static_cast<int>(0xFF000000));
    const __m128i q = _mm_or_si128(_mm_and_si128(x, lo), _mm_and_si128(_mm_srli_epi64(x, 8), hi));  // 6 + 6 bytes
    return _mm_or_si128(_mm_move_epi64(q), _mm_slli_si128(_mm_srli_si128(q, 8), 6));
}

// Alphas a0..a7 (16-bit lanes) spread over the 24 lanes of eight 3-byte pixels.
inline __m128i SpreadAlpha0(__m128i a) {  // a0 a0 a0 a1 a1 a1 a2 a2
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_shuffle_epi32(a, _MM_SHUFFLE(1, 0, 0, 0)), _MM_SHUFFLE(1, 0, 0, 0)),
                               _MM_SHUFFLE(2, 2, 1, 1));
}
inline __m128i SpreadAlpha1(__m128i a) {  // a2 a3 a3 a3 a4 a4 a4 a5
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_shuffle_epi32(a, _MM_SHUFFLE(2, 2, 1, 1)), _MM_SHUFFLE(1, 1, 1, 0)),
                               _MM_SHUFFLE(1, 0, 0, 0));
}
inline __m128i SpreadAlpha2(__m128i a) {  // a5 a5 a6 a6 a6 a7 a7 a7
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_shuffle_epi32(a, _MM_SHUFFLE(3, 3, 3, 2)), _MM_SHUFFLE(2, 2, 1, 1)),
                               _MM_SHUFFLE(1, 1, 1, 0));
}

// Sixteen overlay pixels (64 bytes at o) onto sixteen picture pixels (48 bytes at d).
__attribute__((always_inline)) inline void BlendGroup(const std::uint8_t* o, std::uint8_t* d) {
    const __m128i o0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o));
    const __m128i o1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + 16));
    const __m128i o2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + 32));
    const __m128i o3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + 48));
    const __m128i alpha = _mm_packus_epi16(_mm_packs_epi32(_mm_srli_epi32(o0, 24), _mm_srli_epi32(o1, 24)),
                                           _mm_packs_epi32(_mm_srli_epi32(o2, 24), _mm_srli_epi32(o3, 24)));
    const __m128i keep = _mm_cmpeq_epi8(_mm_min_epu8(alpha, _mm_set1_epi8(4)), alpha);
    if (_mm_movemask_epi8(keep) == 0xFFFF) return;  // all nearly transparent
    const __m128i take = _mm_cmpeq_epi8(_mm_max_epu8(alpha, _mm_set1_epi8(static_cast<char>(251))), alpha);
    const __m128i t0 = Pack4To3(o0), t1 = Pack4To3(o1), t2 = Pack4To3(o2), t3 = Pack4To3(o3);
    const __m128i c0 = _mm_or_si128(t0, _mm_slli_si128(t1, 12));
    const __m128i c1 = _mm_or_si128(_mm_srli_si128(t1, 4), _mm_slli_si128(t2, 8));
    const __m128i c2 = _mm_or_si128(_mm_srli_si128(t2, 8), _mm_slli_si128(t3, 4));
    __m128i* out = reinterpret_cast<__m128i*>(d);
    if (_mm_movemask_epi8(take) == 0xFFFF) {  // all nearly opaque
        _mm_storeu_si128(out, c0);
        _mm_storeu_si128(out + 1, c1);
        _mm_storeu_si128(out + 2, c2);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_or_si128(_mm_andnot_si128(keep, alpha), take);
    const __m128i aLo = _mm_unpacklo_epi8(a, zero), aHi = _mm_unpackhi_epi8(a, zero);
    const __m128i d0 = _mm_loadu_si128(out), d1 = _mm_loadu_si128(out + 1), d2 = _mm_loadu_si128(out + 2);
    const __m128i r0 = _mm_packus_epi16(Blend8(_mm_unpacklo_epi8(c0, zero), _mm_unpacklo_epi8(d0, zero), SpreadAlpha0(aLo)),
                                        Blend8(_mm_unpackhi_epi8(c0, zero), _mm_unpackhi_epi8(d0, zero), SpreadAlpha1(aLo)));
    const __m128i r1 = _mm_packus_epi16(Blend8(_mm_unpacklo_epi8(c1, zero), _mm_unpacklo_epi8(d1, zero), SpreadAlpha2(aLo)),
                                        Blend8(_mm_unpackhi_epi8(c1, zero), _mm_unpackhi_epi8(d1, zero), SpreadAlpha0(aHi)));
    const __m128i r2 = _mm_packus_epi16(Blend8(_mm_unpacklo_epi8(c2, zero), _mm_unpacklo_epi8(d2, zero), SpreadAlpha1(aHi)),
                                        Blend8(_mm_unpackhi_epi8(c2, zero), _mm_unpackhi_epi8(d2, zero), SpreadAlpha2(aHi)));
    _mm_storeu_si128(out, r0);
    _mm_storeu_si128(out + 1, r1);
    _mm_storeu_si128(out + 2, r2);
}

// Whole groups in place; the last pixels through a padded copy (transparent
// overlay pixels after them), so that nothing outside the row is read or written.
void BlendRow(const std::uint8_t* o, std::uint8_t* d, int width) {
    int i = 0;
    for (; width - i >= kGroup; i += kGroup) BlendGroup(o + 4 * i, d + 3 * i);
    const int rest = width - i;
    if (rest == 0) return;
    std::uint8_t overlay[4 * kGroup] = {}, picture[3 * kGroup] = {};
    std::memcpy(overlay, o + 4 * i, static_cast<std::size_t>(4 * rest));
    std::memcpy(picture, d + 3 * i, static_cast<std::size_t>(3 * rest));
    BlendGroup(overlay, picture);
    std::memcpy(d + 3 * i, picture, static_cast<std::size_t>(3 * rest));
}

}  // namespace

void BlendOverlay(const std::uint8_t* overlay, int x, int y, int width, int height, std::uint8_t* image,
                  int imageWidth) {
    if (height <= 0 || width <= 0) return;
    const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(imageWidth) * 3;
    std::uint8_t* row = image + static_cast<std::ptrdiff_t>(y) * rowBytes + static_cast<std::ptrdiff_t>(x) * 3;
    for (int r = 0; r < height; ++r, row += rowBytes, overlay += static_cast<std::ptrdiff_t>(width) * 4)
        BlendRow(overlay, row, width);
}

}  // namespace qelcutdisp

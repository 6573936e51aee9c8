// The overlay loop, fused over whole rows: the bytes are those of one
// AlphaComposeConst call (mode 0, alpha2 255) per partly transparent pixel.
#include "exports/blend_overlay.h"

#include <cstddef>

#include "core/simd_isa.h"

namespace qelcutdisp {

namespace {

inline int Div255(int p) { return (p + (p >> 8) + 1) >> 8; }

inline void BlendPixel(const std::uint8_t* o, std::uint8_t* d) {
    const int a = o[3];
    if (a < 5) return;
    if (a > 250) {
        d[0] = o[0], d[1] = o[1], d[2] = o[2];
        return;
    }
    for (int c = 0; c < 3; ++c)
        d[c] = static_cast<std::uint8_t>(Div255(a * o[c]) + Div255((255 - a) * d[c]));
}

// p / 255 truncated for products p of two bytes: (p * 0x8081) >> 23 is exact
// there (the exhaustive overlay tests hold it to the primitive's formula).
inline __m128i Div255x8(__m128i p) {
    return _mm_srli_epi16(_mm_mulhi_epu16(p, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Two overlay pixels and two picture pixels in 16-bit lanes (B, G, R, x each).
inline __m128i Blend2(__m128i o16, __m128i d16) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(o16, 0xFF), 0xFF);
    const __m128i na = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(Div255x8(_mm_mullo_epi16(o16, a)), Div255x8(_mm_mullo_epi16(d16, na)));
}

// Four pixels: overlay o (4-byte), picture d (as 4-byte pixels with a zero 4th byte).
inline __m128i Blend4(__m128i o, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i blended = _mm_packus_epi16(Blend2(_mm_unpacklo_epi8(o, zero), _mm_unpacklo_epi8(d, zero)),
                                             Blend2(_mm_unpackhi_epi8(o, zero), _mm_unpackhi_epi8(d, zero)));
    const __m128i alpha = _mm_srli_epi32(o, 24);
    const __m128i keep = _mm_cmplt_epi32(alpha, _mm_set1_epi32(5));
    const __m128i take = _mm_cmpgt_epi32(alpha, _mm_set1_epi32(250));
    __m128i r = _mm_or_si128(_mm_and_si128(take, o), _mm_andnot_si128(take, blended));
    return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, r));
}

// Four pixels at a time: groups of only transparent or only opaque pixels take
// no arithmetic; the picture's 12 bytes are read and written exactly.
void BlendRow(const std::uint8_t* o, std::uint8_t* d, int width) {
    int i = 0;
    for (; i + 4 <= width; i += 4) {
        const __m128i overlay = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + 4 * i));
        const __m128i alpha = _mm_srli_epi32(overlay, 24);
        if (_mm_movemask_epi8(_mm_cmplt_epi32(alpha, _mm_set1_epi32(5))) == 0xFFFF) continue;
        const bool opaque = _mm_movemask_epi8(_mm_cmpgt_epi32(alpha, _mm_set1_epi32(250))) == 0xFFFF;
        const __m128i px = IsaSse2::Pack4To3(opaque ? overlay : Blend4(overlay, IsaSse2::Load3To4(d + 3 * i)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 3 * i), px);
        StoreU32(d + 3 * i + 8, _mm_srli_si128(px, 8));
    }
    for (; i < width; ++i) BlendPixel(o + 4 * i, d + 3 * i);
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

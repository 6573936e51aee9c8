// Vector blocks of the colour conversions: 16-bit lanes, eight to a register,
// computing exactly the block formulas of yuv_formulas.h. Include only from a
// variant's translation unit.
#pragma once

#include "color/yuv_encode422_lanes.h"
#include "color/yuv_formulas.h"
#include "core/simd_isa.h"

namespace qelcutdisp {
namespace {

inline __m128i Const16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }

// B, G and R of eight 4-byte pixels (two registers) in 16-bit lanes.
struct Bgr16 {
    __m128i b, g, r;
};

inline Bgr16 SplitPixels(__m128i p0, __m128i p1) {
    const __m128i m = _mm_set1_epi32(0xFF);
    return {_mm_packs_epi32(_mm_and_si128(p0, m), _mm_and_si128(p1, m)),
            _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(p0, 8), m), _mm_and_si128(_mm_srli_epi32(p1, 8), m)),
            _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(p0, 16), m), _mm_and_si128(_mm_srli_epi32(p1, 16), m))};
}

// (c * x) >> s for x << (16 - s) below 65536: the high half of an unsigned product.
template <int Shift>
inline __m128i MulShift(__m128i x, int c) {
    return _mm_mulhi_epu16(_mm_slli_epi16(x, 16 - Shift), Const16(c));
}

inline __m128i LumaBlock8(const Bgr16& p) {
    __m128i y = _mm_add_epi16(MulShift<8>(p.r, 8422), MulShift<8>(p.g, 16515));
    y = _mm_add_epi16(_mm_add_epi16(y, MulShift<8>(p.b, 3212)), Const16(2112));
    return _mm_srli_epi16(y, 7);
}

// Sums of adjacent lanes of a and of b, as eight 16-bit lanes.
inline __m128i PairSums16(__m128i a, __m128i b) {
    const __m128i one = Const16(1);
    return _mm_packs_epi32(_mm_madd_epi16(a, one), _mm_madd_epi16(b, one));
}

// 4:2:2 (Bias 8200, shift 6) and 4:2:0 (Bias 16400, shift 7) chroma of sums.
template <int Bias, int Shift>
inline void ChromaBlock(__m128i sb, __m128i sg, __m128i sr, __m128i& u, __m128i& v) {
    u = _mm_sub_epi16(_mm_sub_epi16(MulShift<11>(sb, 28770), MulShift<11>(sr, 9699)), MulShift<11>(sg, 19071));
    v = _mm_sub_epi16(_mm_sub_epi16(MulShift<11>(sr, 28770), MulShift<11>(sg, 24117)), MulShift<11>(sb, 4653));
    u = _mm_srai_epi16(_mm_add_epi16(u, Const16(Bias)), Shift);
    v = _mm_srai_epi16(_mm_add_epi16(v, Const16(Bias)), Shift);
}

// 16 pixels (four registers of 4-byte pixels) to 32 bytes of 4:2:2 (out0: pairs 0-3, out1: pairs 4-7).
inline void Encode422x16(__m128i p0, __m128i p1, __m128i p2, __m128i p3, __m128i& out0, __m128i& out1) {
    Encode422Lanes<SimdLanes128>::Encode16(p0, p1, p2, p3, out0, out1);
}

inline void Encode422x16(__m128i p0, __m128i p1, __m128i p2, __m128i p3, std::uint8_t* dst) {
    __m128i a, b;
    Encode422x16(p0, p1, p2, p3, a, b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), b);
}

// 8 pixels to 16 bytes of 4:2:2.
inline void Encode422x8(__m128i p0, __m128i p1, std::uint8_t* dst) {
    __m128i a, b;
    Encode422x16(p0, p1, _mm_setzero_si128(), _mm_setzero_si128(), a, b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), a);
}

// 8 pixels of each of two rows (a0, a1 and b0, b1) to 8 Y bytes per row and
// 4 U and 4 V bytes; Pixels is 8 or 4 (then a1 and b1 are ignored).
template <int Pixels>
inline void Encode420(__m128i a0, __m128i a1, __m128i b0, __m128i b1, std::uint8_t* y0, std::uint8_t* y1,
                      std::uint8_t* uOut, std::uint8_t* vOut) {
    const __m128i zero = _mm_setzero_si128();
    if (Pixels == 4) a1 = b1 = zero;
    const Bgr16 ra = SplitPixels(a0, a1), rb = SplitPixels(b0, b1);
    const __m128i ya = _mm_packus_epi16(LumaBlock8(ra), zero), yb = _mm_packus_epi16(LumaBlock8(rb), zero);
    __m128i u, v;
    ChromaBlock<16400, 7>(PairSums16(_mm_add_epi16(ra.b, rb.b), zero), PairSums16(_mm_add_epi16(ra.g, rb.g), zero),
                          PairSums16(_mm_add_epi16(ra.r, rb.r), zero), u, v);
    const __m128i u8 = _mm_packus_epi16(u, zero), v8 = _mm_packus_epi16(v, zero);
    if (Pixels == 8) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(y0), ya);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(y1), yb);
        StoreU32(uOut, u8);
        StoreU32(vOut, v8);
    } else {
        StoreU32(y0, ya);
        StoreU32(y1, yb);
        const std::uint16_t uu = static_cast<std::uint16_t>(_mm_cvtsi128_si32(u8));
        const std::uint16_t vv = static_cast<std::uint16_t>(_mm_cvtsi128_si32(v8));
        std::memcpy(uOut, &uu, 2);
        std::memcpy(vOut, &vv, 2);
    }
}

struct DecodedBgr {
    __m128i b, g, r;  // 16-bit lanes, not yet clamped
};

// The block formula on eight pixels with their own Y, U and V in 16-bit lanes.
inline DecodedBgr DecodeBlock8(__m128i y, __m128i u, __m128i v) {
    const __m128i yy = _mm_slli_epi16(_mm_sub_epi16(y, Const16(16)), 7);
    const __m128i uu = _mm_slli_epi16(_mm_sub_epi16(u, Const16(128)), 7);
    const __m128i vv = _mm_slli_epi16(_mm_sub_epi16(v, Const16(128)), 7);
    const __m128i t = _mm_add_epi16(_mm_mulhi_epi16(yy, Const16(9535)), Const16(8));
    return {_mm_srai_epi16(_mm_add_epi16(t, _mm_mulhi_epi16(uu, Const16(16523))), 4),
            _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_mulhi_epi16(uu, Const16(-3211))),
                                         _mm_mulhi_epi16(vv, Const16(-6660))),
                           4),
            _mm_srai_epi16(_mm_add_epi16(t, _mm_mulhi_epi16(vv, Const16(13074))), 4)};
}

// The no-bias formula of the aligned 4:2:0 kernel of variants 1 to 3, with the
// coefficients truncated from their stored doubles when the kernel starts.
struct AlignedDecodeCoefficients {
    int y, ub, vr, ug, vg;
};

inline DecodedBgr DecodeBlock8NoBias(__m128i y, __m128i u, __m128i v, const AlignedDecodeCoefficients& c) {
    const __m128i yy = _mm_slli_epi16(_mm_sub_epi16(y, Const16(16)), 7);
    const __m128i uu = _mm_slli_epi16(_mm_sub_epi16(u, Const16(128)), 7);
    const __m128i vv = _mm_slli_epi16(_mm_sub_epi16(v, Const16(128)), 7);
    const __m128i t = _mm_mulhi_epi16(yy, Const16(c.y));
    const __m128i g = _mm_add_epi16(_mm_mulhi_epi16(uu, Const16(c.ug)), _mm_mulhi_epi16(vv, Const16(c.vg)));
    return {_mm_srai_epi16(_mm_add_epi16(t, _mm_mulhi_epi16(uu, Const16(c.ub))), 3),
            _mm_srai_epi16(_mm_sub_epi16(t, g), 3),
            _mm_srai_epi16(_mm_add_epi16(t, _mm_mulhi_epi16(vv, Const16(c.vr))), 3)};
}

// Eight decoded pixels clamped and stored as 24 bytes of 3-byte pixels.
template <class Isa>
inline void StoreBgr8(const DecodedBgr& p, std::uint8_t* dst) {
    const __m128i b = _mm_packus_epi16(p.b, p.b), g = _mm_packus_epi16(p.g, p.g), r = _mm_packus_epi16(p.r, p.r);
    const __m128i bg = _mm_unpacklo_epi8(b, g);
    const __m128i r0 = _mm_unpacklo_epi8(r, _mm_setzero_si128());
    const __m128i lo = Isa::Pack4To3(_mm_unpacklo_epi16(bg, r0));
    const __m128i hi = Isa::Pack4To3(_mm_unpackhi_epi16(bg, r0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(lo, _mm_slli_si128(hi, 12)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 16), _mm_srli_si128(hi, 4));
}

// Eight pixels of 4:2:2 (16 bytes): Y in 16-bit lanes, each pair's U and V in both lanes of the pair.
inline void Split422(__m128i x, __m128i& y, __m128i& u, __m128i& v) {
    y = _mm_and_si128(x, Const16(0xFF));
    const __m128i uv = _mm_srli_epi16(x, 8);
    const __m128i uLow = _mm_and_si128(uv, _mm_set1_epi32(0xFFFF));
    const __m128i vLow = _mm_srli_epi32(uv, 16);
    u = _mm_or_si128(uLow, _mm_slli_epi32(uLow, 16));
    v = _mm_or_si128(vLow, _mm_slli_epi32(vLow, 16));
}

}  // namespace
}  // namespace qelcutdisp

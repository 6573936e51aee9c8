// AVX2 helpers for the per-pixel loops that resample or blend B, G, R, A pixels
// eight at a time (the kit is built for AVX2).
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace facekit {
namespace simd {

// a + (b - a) * w / 256 on the 16-bit lanes (values 0-255, weights 0-256), rounded.
inline __m256i Lerp16(__m256i a, __m256i b, __m256i w) {
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
    const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(a, inverse), _mm256_mullo_epi16(b, w));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

// Both 16-bit halves of each 32-bit lane set to the lane's low 16 bits.
inline __m256i Spread16(__m256i v) { return _mm256_or_si256(v, _mm256_slli_epi32(v, 16)); }

// Eight pairs of neighbouring pixels, base[offset[i]] and base[offset[i] + 1],
// sorted into the left pixels and the right ones. Plain 64-bit loads: the
// hardware gathers are slow on processors with the gather-sampling mitigation.
inline void Pairs8(const uint32_t* base, __m256i offset, __m256i& left, __m256i& right) {
    alignas(32) int at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), offset);
    __m128i q[4];
    for (int k = 0; k < 4; ++k) {
        q[k] = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + at[2 * k])),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + at[2 * k + 1])));
    }
    // q[k] holds pixels 2k and 2k + 1, each with its right neighbour.
    const __m256 low = _mm256_castsi256_ps(_mm256_set_m128i(q[2], q[0]));
    const __m256 high = _mm256_castsi256_ps(_mm256_set_m128i(q[3], q[1]));
    left = _mm256_castps_si256(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
    right = _mm256_castps_si256(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
}

// Eight bilinear samples of a picture of 32-bit pixels: for lane i the top-left
// source pixel is base[offset[i]], the next row `stride` pixels on; fx, fy are
// the weights of the right and lower neighbours (0-256).
inline __m256i Bilinear8(const uint32_t* base, int stride, __m256i offset, __m256i fx, __m256i fy) {
    __m256i p00, p01, p10, p11;
    Pairs8(base, offset, p00, p01);
    Pairs8(base, _mm256_add_epi32(offset, _mm256_set1_epi32(stride)), p10, p11);
    const __m256i mask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i wx = Spread16(fx), wy = Spread16(fy);
    // Channels 0 and 2, then 1 and 3, each in 16-bit lanes.
    const __m256i even = Lerp16(Lerp16(_mm256_and_si256(p00, mask), _mm256_and_si256(p01, mask), wx),
                                Lerp16(_mm256_and_si256(p10, mask), _mm256_and_si256(p11, mask), wx), wy);
    const __m256i odd = Lerp16(
        Lerp16(_mm256_and_si256(_mm256_srli_epi32(p00, 8), mask), _mm256_and_si256(_mm256_srli_epi32(p01, 8), mask), wx),
        Lerp16(_mm256_and_si256(_mm256_srli_epi32(p10, 8), mask), _mm256_and_si256(_mm256_srli_epi32(p11, 8), mask), wx),
        wy);
    return _mm256_or_si256(even, _mm256_slli_epi32(odd, 8));
}

// Splits pixel positions (16.16 fixed point, already clamped to the picture)
// into the top-left pixel's offset and the 8-bit weights.
inline void Split8(__m256i x, __m256i y, int stride, __m256i& offset, __m256i& fx, __m256i& fy) {
    const __m256i ix = _mm256_srli_epi32(x, 16), iy = _mm256_srli_epi32(y, 16);
    offset = _mm256_add_epi32(_mm256_mullo_epi32(iy, _mm256_set1_epi32(stride)), ix);
    const __m256i low = _mm256_set1_epi32(255);
    fx = _mm256_and_si256(_mm256_srli_epi32(x, 8), low);
    fy = _mm256_and_si256(_mm256_srli_epi32(y, 8), low);
}

// x / 255 on 16-bit lanes (x up to 255 * 255), rounded.
inline __m256i Divide255(__m256i x) {
    const __m256i r = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(r, _mm256_srli_epi16(r, 8)), 8);
}

// Premultiplied pixels over the destination, with the opacity (0-256) applied
// to them first; the destination keeps its fourth byte.
inline __m256i Over8(__m256i source, __m256i destination, int opacity) {
    const __m256i mask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i a = _mm256_set1_epi16(short(opacity));
    const __m256i even = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(source, mask), a), 8);
    const __m256i odd = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(source, 8), mask), a), 8);
    // 255 minus the source's alpha (the high half of the odd lanes), in both halves.
    const __m256i keep = Spread16(_mm256_sub_epi32(_mm256_set1_epi32(255), _mm256_srli_epi32(odd, 16)));
    const __m256i de = _mm256_and_si256(destination, mask);
    const __m256i dodd = _mm256_and_si256(_mm256_srli_epi32(destination, 8), mask);
    const __m256i limit = _mm256_set1_epi16(255);
    const __m256i be = _mm256_min_epu16(_mm256_add_epi16(Divide255(_mm256_mullo_epi16(de, keep)), even), limit);
    const __m256i bo = _mm256_min_epu16(_mm256_add_epi16(Divide255(_mm256_mullo_epi16(dodd, keep)), odd), limit);
    const __m256i blended = _mm256_or_si256(be, _mm256_slli_epi32(bo, 8));
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    return _mm256_or_si256(_mm256_andnot_si256(alpha, blended), _mm256_and_si256(destination, alpha));
}

// Channel c (0 B, 1 G, 2 R) of eight B, G, R, A pixels as floats.
inline __m256 Channel8(__m256i pixels, int c) {
    return _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srlv_epi32(pixels, _mm256_set1_epi32(8 * c)),
                                               _mm256_set1_epi32(255)));
}

// Channel c (0 B, 1 G, 2 R) of eight B, G, R, A pixels as 32-bit integers.
inline __m256i Channel8i(__m256i pixels, int c) {
    return _mm256_and_si256(_mm256_srlv_epi32(pixels, _mm256_set1_epi32(8 * c)), _mm256_set1_epi32(255));
}

// (b * kb + g * kg + r * kr + add) >> 8 on the 32-bit lanes (arithmetic shift).
inline __m256i Weigh8(__m256i b, __m256i g, __m256i r, int kb, int kg, int kr, int add) {
    const __m256i sum = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(b, _mm256_set1_epi32(kb)), _mm256_mullo_epi32(g, _mm256_set1_epi32(kg))),
        _mm256_add_epi32(_mm256_mullo_epi32(r, _mm256_set1_epi32(kr)), _mm256_set1_epi32(add)));
    return _mm256_srai_epi32(sum, 8);
}

// Eight pixels from float B, G, R (each clamped to 0-255, rounded) and the
// fourth byte of `kept`.
inline __m256i Pack8(__m256 b, __m256 g, __m256 r, __m256i kept) {
    const __m256 half = _mm256_set1_ps(0.5f), zero = _mm256_setzero_ps(), top = _mm256_set1_ps(255);
    auto byte = [&](__m256 v) {
        return _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(_mm256_add_ps(v, half), zero), top));
    };
    const __m256i bgr = _mm256_or_si256(_mm256_or_si256(byte(b), _mm256_slli_epi32(byte(g), 8)),
                                        _mm256_slli_epi32(byte(r), 16));
    return _mm256_or_si256(bgr, _mm256_and_si256(kept, _mm256_set1_epi32(int(0xFF000000u))));
}

// Lanes [0, count) set, for the partial vector at the end of a row.
inline __m256i FirstLanes(int count) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Positions in pixels (floats) to 16.16 fixed point inside [0, limit - 1), so that
// the right and lower neighbours exist.
inline __m256i Fixed(__m256 v, int limit) {
    const __m256 top = _mm256_set1_ps(float(limit - 1) - 1.0f / 256);
    return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), top),
                                             _mm256_set1_ps(65536.0f)));
}

}  // namespace simd
}  // namespace facekit

// Four-to-three reduction with 32-byte registers (compiled for AVX2): 32 pixels
// a step as three whole 32-byte stores, then 8 pixels a step, then single pixels.
#include <immintrin.h>

#include "kernels/copy/reduce4to3_run.h"

namespace qelcutdisp {

void Reduce4To3Run_Avx2(const std::uint8_t* src, std::uint8_t* dst, std::ptrdiff_t pixels) {
    // Each lane's four pixels to its low 12 bytes, the rest zero.
    const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -128, -128, -128, -128);
    const __m256i pack2 = _mm256_broadcastsi128_si256(pack);
    // The 24 bytes of each register (dwords 0-2 and 4-6) to the places of the
    // three stores: A's at 0-5, B's first two at 6-7 and the rest at 0-3, C's
    // first four at 4-7 and the rest at 0-1, D's at 2-7.
    const __m256i toA = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 0, 0), toB = _mm256_setr_epi32(2, 4, 5, 6, 0, 0, 0, 1);
    const __m256i toC = _mm256_setr_epi32(5, 6, 0, 0, 0, 1, 2, 4), toD = _mm256_setr_epi32(0, 0, 0, 1, 2, 4, 5, 6);
    std::ptrdiff_t i = 0;
    for (; pixels - i >= 32; i += 32) {
        const __m256i* s = reinterpret_cast<const __m256i*>(src + 4 * i);
        const __m256i a = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(_mm256_loadu_si256(s), pack2), toA);
        const __m256i b = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(_mm256_loadu_si256(s + 1), pack2), toB);
        const __m256i c = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(_mm256_loadu_si256(s + 2), pack2), toC);
        const __m256i d = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(_mm256_loadu_si256(s + 3), pack2), toD);
        __m256i* out = reinterpret_cast<__m256i*>(dst + 3 * i);
        _mm256_storeu_si256(out, _mm256_blend_epi32(a, b, 0xC0));
        _mm256_storeu_si256(out + 1, _mm256_blend_epi32(b, c, 0xF0));
        _mm256_storeu_si256(out + 2, _mm256_blend_epi32(c, d, 0xFC));
    }
    for (; pixels - i >= 8; i += 8) {
        const __m128i* s = reinterpret_cast<const __m128i*>(src + 4 * i);
        const __m128i lo = _mm_shuffle_epi8(_mm_loadu_si128(s), pack);
        const __m128i hi = _mm_shuffle_epi8(_mm_loadu_si128(s + 1), pack);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * i), _mm_or_si128(lo, _mm_slli_si128(hi, 12)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 3 * i + 16), _mm_srli_si128(hi, 4));
    }
    for (; i < pixels; ++i) {
        dst[3 * i] = src[4 * i];
        dst[3 * i + 1] = src[4 * i + 1];
        dst[3 * i + 2] = src[4 * i + 2];
    }
}

}  // namespace qelcutdisp

// The 8-bit four-channel row pass with 32-byte registers (compiled for AVX2):
// each lane holds one destination pixel's left and right source pixels and
// makes the four values of the 16-byte kernels, so every value is theirs.
#include "resize/passes/linear_passes.h"
#include "resize/passes/linear_passes_impl.h"

namespace qelcutdisp {

namespace {

// Pixels k (lower lane) and k + 1 (upper lane) of four channels, as 32-bit sums rounded and shifted.
inline __m256i Row4U8PixelPair(const std::uint8_t* left, const std::uint8_t* right, __m256i w) {
    const __m256i x = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(left))),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(right)), 1);
    const __m256i pairs = _mm256_unpacklo_epi8(_mm256_unpacklo_epi8(x, _mm256_srli_si256(x, 4)), _mm256_setzero_si256());
    return _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(pairs, w), _mm256_set1_epi32(128)), 8);
}

}  // namespace

void ResizeLinearRow4ChU8_Avx2(const std::uint8_t* s, std::uint32_t count, const std::int32_t* co,
                               const std::int16_t* cw, std::int16_t* out) {
    const int n = static_cast<int>(count);
    const __m256i firstPair = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1), secondPair = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m256i w = _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cw + 2 * k)));
        const __m256i v01 = Row4U8PixelPair(s + co[k], s + co[k + 1], _mm256_permutevar8x32_epi32(w, firstPair));
        const __m256i v23 = Row4U8PixelPair(s + co[k + 2], s + co[k + 3], _mm256_permutevar8x32_epi32(w, secondPair));
        // Packing works per lane (pixels 0 2 | 1 3); the 64-bit quarter swap puts them in order.
        const __m256i v = _mm256_permute4x64_epi64(_mm256_packs_epi32(v01, v23), _MM_SHUFFLE(3, 1, 2, 0));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * k), v);
    }
    ScalarRowN<std::uint8_t, std::int16_t, 4>(s, k, n, 4, co, cw, out);
}

}  // namespace qelcutdisp

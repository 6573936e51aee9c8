// Instruction-set policies of the processor variants. Each variant's translation
// unit is compiled for its own instruction set and picks the richest policy that
// set allows; the policies live in an unnamed namespace so that no copy built for
// a larger set can be merged by the linker into the code of a smaller one.
#pragma once

#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <pmmintrin.h>
#if defined(__SSSE3__)
#include <tmmintrin.h>
#endif
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#if defined(__AVX__)
#include <immintrin.h>
#endif

namespace qelcutdisp {
namespace {

inline __m128i LoadU32(const void* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}

inline void StoreU32(void* p, __m128i v) {
    const std::int32_t x = _mm_cvtsi128_si32(v);
    std::memcpy(p, &x, 4);
}

inline __m128i LoadU16(const void* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return _mm_cvtsi32_si128(v);
}

// SSE2 and SSE3: the baseline of variant 0 and of the spare set.
struct IsaSse2 {
    static constexpr int kLevel = 0;

    // Four 3-byte pixels (exactly 12 bytes read) as four 4-byte pixels with a zero 4th byte.
    static __m128i Load3To4(const std::uint8_t* p) {
        const __m128i x = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), LoadU32(p + 8));
        const __m128i mask = _mm_set1_epi32(0x00FFFFFF);
        const __m128i p01 = _mm_unpacklo_epi32(x, _mm_srli_si128(x, 3));
        const __m128i p23 = _mm_unpacklo_epi32(_mm_srli_si128(x, 6), _mm_srli_si128(x, 9));
        return _mm_and_si128(_mm_unpacklo_epi64(p01, p23), mask);
    }

    // Four 4-byte pixels as 12 packed bytes in the low 12 bytes (the rest zero).
    static __m128i Pack4To3(__m128i x) {
        const __m128i lo = _mm_and_si128(x, _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF));
        const __m128i hi = _mm_and_si128(x, _mm_set_epi32(0x00FFFFFF, 0, 0x00FFFFFF, 0));
        const __m128i q = _mm_or_si128(lo, _mm_srli_epi64(hi, 8));  // 6 bytes in each 64-bit half
        const __m128i keepLo = _mm_set_epi32(0, 0, 0x0000FFFF, -1);
        return _mm_or_si128(_mm_and_si128(q, keepLo), _mm_srli_si128(_mm_andnot_si128(keepLo, q), 2));
    }

    // Four 4-byte pixels stored as 12 packed bytes followed by two zero bytes:
    // for runs of pixels where the next group overwrites those two bytes.
    static void Store4To3Loose(std::uint8_t* d, __m128i x) {
        const __m128i lo = _mm_and_si128(x, _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF));
        const __m128i hi = _mm_and_si128(_mm_srli_epi64(x, 8), _mm_set_epi32(0x0000FFFF, -0x01000000, 0x0000FFFF, -0x01000000));
        const __m128i q = _mm_or_si128(lo, hi);  // 6 bytes in each 64-bit half
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), q);
        _mm_storeh_pi(reinterpret_cast<__m64*>(d + 6), _mm_castsi128_ps(q));
    }

    // Sums of the adjacent 32-bit lane pairs of a and b: (a0+a1, a2+a3, b0+b1, b2+b3).
    static __m128i PairSums32(__m128i a, __m128i b) {
        const __m128 fa = _mm_castsi128_ps(a), fb = _mm_castsi128_ps(b);
        const __m128i even = _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i odd = _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1)));
        return _mm_add_epi32(even, odd);
    }

    // Low eight bytes widened to 16-bit lanes.
    static __m128i WidenLoU8(__m128i x) { return _mm_unpacklo_epi8(x, _mm_setzero_si128()); }

    // Byte 3 (the alpha) of each 4-byte pixel in both 16-bit lanes of the pixel.
    static __m128i AlphaWords(__m128i x) {
        const __m128i a = _mm_srli_epi32(x, 24);
        return _mm_or_si128(a, _mm_slli_epi32(a, 16));
    }

    // Unsigned saturation of 32-bit lanes to 16 bits is not needed by the callers;
    // this keeps the low 16 bits of every 32-bit lane, as the kernels store them.
    static __m128i PackLow16(__m128i a, __m128i b) {
        a = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
        b = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
        return _mm_packs_epi32(a, b);
    }
};

#if defined(__SSSE3__)
// SSSE3: byte shuffles and horizontal adds (variant 1).
struct IsaSsse3 : IsaSse2 {
    static constexpr int kLevel = 1;

    static __m128i Load3To4(const std::uint8_t* p) {
        const __m128i x = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), LoadU32(p + 8));
        return _mm_shuffle_epi8(x, _mm_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128));
    }

    static __m128i Pack4To3(__m128i x) {
        return _mm_shuffle_epi8(x, _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -128, -128, -128, -128));
    }

    static __m128i PairSums32(__m128i a, __m128i b) { return _mm_hadd_epi32(a, b); }

    static __m128i WidenLoU8(__m128i x) {
        return _mm_shuffle_epi8(x, _mm_setr_epi8(0, -128, 1, -128, 2, -128, 3, -128, 4, -128, 5, -128, 6, -128, 7, -128));
    }

    static __m128i AlphaWords(__m128i x) {
        return _mm_shuffle_epi8(x, _mm_setr_epi8(3, -128, 3, -128, 7, -128, 7, -128, 11, -128, 11, -128, 15, -128, 15, -128));
    }
};
#endif

#if defined(__SSE4_1__)
// SSE4.1: zero-extending widening (variant 2).
struct IsaSse41 : IsaSsse3 {
    static constexpr int kLevel = 2;
    static __m128i WidenLoU8(__m128i x) { return _mm_cvtepu8_epi16(x); }
};
#endif

#if defined(__AVX__)
// AVX: the same operations in VEX encoding; the compiler clears the upper
// register halves before returning (variant 3).
struct IsaAvx : IsaSse41 {
    static constexpr int kLevel = 3;
};
#endif

}  // namespace
}  // namespace qelcutdisp

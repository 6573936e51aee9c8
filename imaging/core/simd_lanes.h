// Element-wise operations on one register width, for code written once for
// 16-byte and 32-byte registers: with 32-byte registers every operation works
// on each 16-byte lane as the 16-byte one does (no step crosses lanes).
#pragma once

#include <cstdint>

#include "core/simd_isa.h"

namespace qelcutdisp {
namespace {

// Compile-time policy: kernels take it as a template parameter L and name registers only through
// L::V. Each operation listed here has a counterpart of the same name in SimdLanes256, so a change
// to one needs the same change in the other.
struct SimdLanes128 {
    using V = __m128i;
    // Nothing to repeat at this width. Kernels still pass their 16-byte constants through it, so
    // that the same line fills both lanes at the 32-byte width.
    static V Splat(__m128i x) { return x; }
    static V Set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static V Zero() { return _mm_setzero_si128(); }
    // The mask collects the top bit of each byte, so the test suits compare results, whose bytes
    // are 0x00 or 0xFF.
    static bool All(V m) { return _mm_movemask_epi8(m) == 0xFFFF; }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    // The first operand is the inverted one, (~a) & b: BlendGroup's AndNot(keep, alpha) clears the
    // alphas where keep is set.
    static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }
    static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V MulLo16(V a, V b) { return _mm_mullo_epi16(a, b); }
    // High half of the unsigned 32-bit product. Div255 follows it with Srl16<7> for a total shift
    // of 23: 65025 * 0x8081 has the high half 32640, and 32640 >> 7 is 255.
    static V MulHiU16(V a, V b) { return _mm_mulhi_epu16(a, b); }
    // Rounds halves up, (a + b + 1) >> 1, without losing the carry: 1 and 2 give 2.
    static V AvgU16(V a, V b) { return _mm_avg_epu16(a, b); }
    template <int N> static V Srl16(V a) { return _mm_srli_epi16(a, N); }
    // Copies of the sign bit enter, so negative lanes round downward: -3 shifted by 1 gives -2.
    template <int N> static V Sra16(V a) { return _mm_srai_epi16(a, N); }
    template <int N> static V Srl32(V a) { return _mm_srli_epi32(a, N); }
    template <int N> static V ShrBytes(V a) { return _mm_srli_si128(a, N); }
    template <int N> static V ShlBytes(V a) { return _mm_slli_si128(a, N); }
    // Saturates to the signed 16-bit range, so 40000 becomes 32767; alphas of 0 to 255 pass
    // unchanged.
    static V PackS32(V a, V b) { return _mm_packs_epi32(a, b); }
    // Reads its input lanes as signed: 300 becomes 255, but a lane of 0x8000 or above counts as
    // negative and becomes 0.
    static V PackUS16(V a, V b) { return _mm_packus_epi16(a, b); }
    static V CmpEq8(V a, V b) { return _mm_cmpeq_epi8(a, b); }
    // Also serves as an unsigned "at most" test together with CmpEq8: min(x, 4) == x holds for 3
    // and fails for 9.
    static V MinU8(V a, V b) { return _mm_min_epu8(a, b); }
    static V MaxU8(V a, V b) { return _mm_max_epu8(a, b); }
    static V UnpackLo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
    static V UnpackHi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
    static V UnpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
    static V UnpackLo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
    static V UnpackHi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
};

#if defined(__AVX2__)
// Two independent 16-byte lanes, so each lane must be loaded with its own run of pixels. Lanes256
// does this by giving Halves two addresses one 16-pixel group apart.
struct SimdLanes256 {
    using V = __m256i;
    // 16 bytes at lo (lower lane) and at hi (upper lane), and their stores.
    static V Halves(const std::uint8_t* lo, const std::uint8_t* hi) {
        // The cast leaves the upper half undefined; the insert fills it at once. Neither address
        // needs alignment.
        return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo))),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 1);
    }
    static void StoreHalves(std::uint8_t* lo, std::uint8_t* hi, V v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lo), _mm256_castsi256_si128(v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(hi), _mm256_extracti128_si256(v, 1));
    }
    static V Splat(__m128i x) { return _mm256_broadcastsi128_si256(x); }
    static V Set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static V Zero() { return _mm256_setzero_si256(); }
    // All 32 mask bits set read as the int -1.
    static bool All(V m) { return _mm256_movemask_epi8(m) == -1; }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V MulLo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static V MulHiU16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    static V AvgU16(V a, V b) { return _mm256_avg_epu16(a, b); }
    template <int N> static V Srl16(V a) { return _mm256_srli_epi16(a, N); }
    template <int N> static V Sra16(V a) { return _mm256_srai_epi16(a, N); }
    template <int N> static V Srl32(V a) { return _mm256_srli_epi32(a, N); }
    // Bytes shifted out of the upper lane are dropped, not moved into the lower one.
    template <int N> static V ShrBytes(V a) { return _mm256_srli_si256(a, N); }
    template <int N> static V ShlBytes(V a) { return _mm256_slli_si256(a, N); }
    // The result holds a's lower lane, b's lower, a's upper, b's upper, in 64-bit quarters: in
    // order within each lane, not across the register.
    static V PackS32(V a, V b) { return _mm256_packs_epi32(a, b); }
    static V PackUS16(V a, V b) { return _mm256_packus_epi16(a, b); }
    static V CmpEq8(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
    static V MinU8(V a, V b) { return _mm256_min_epu8(a, b); }
    static V MaxU8(V a, V b) { return _mm256_max_epu8(a, b); }
    // Takes bytes 0-7 and 16-23 of each operand, not 0-15; UnpackHi8 takes the others.
    static V UnpackLo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
    static V UnpackHi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
    static V UnpackLo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
    static V UnpackHi16(V a, V b) { return _mm256_unpackhi_epi16(a, b); }
    static V UnpackLo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
    static V UnpackHi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
};
#endif

}  // namespace
}  // namespace qelcutdisp

// The leading 4:2:2 blocks of 4-byte pixels with 32-byte registers (compiled
// for AVX2): pixels 0-15 of each 32 in the lower lanes, 16-31 in the upper.
#include "color/yuv_encode422_lanes.h"
#include "color/yuv_encode422_wide.h"

namespace qelcutdisp {

namespace {

// Four pixels at p (lower lane) and at p + 64 (upper lane).
inline __m256i LoadLanes(const std::uint8_t* p) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 64)), 1);
}

inline void StoreLanes(std::uint8_t* d, __m256i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32), _mm256_extracti128_si256(v, 1));
}

}  // namespace

void EncodeRgba422Blocks_Avx2(const std::uint8_t* src, std::uint8_t* dst, int pixels) {
    for (int x = 0; x < pixels; x += 32) {
        const std::uint8_t* p = src + 4 * x;
        __m256i out0, out1;
        Encode422Lanes<Yuv422Lanes256>::Encode16(LoadLanes(p), LoadLanes(p + 16), LoadLanes(p + 32), LoadLanes(p + 48),
                                                 out0, out1);
        std::uint8_t* d = dst + 2 * x;
        StoreLanes(d, out0);
        StoreLanes(d + 16, out1);
    }
}

}  // namespace qelcutdisp

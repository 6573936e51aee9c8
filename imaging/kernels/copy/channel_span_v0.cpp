// Channel spans of variant 0: one channel of 4-byte pixels to and from a plane,
// and channels 0 to 2 of 4-channel pixels copied with the destination's channel
// 3 kept (one template over the channel size).
#include <cstddef>

#include "core/simd_isa.h"
#include "kernels/copy/span_kernels.h"

namespace qelcutdisp {

// Single bytes until the plane is 4-byte aligned, then 8 a step through two
// 4-byte loads whose bytes go to every 4th destination byte.
void PlaneToChannelSpan4ChU8_V0(const std::uint8_t* src, std::uint8_t* dst, int count) {
    int i = 0;
    for (; i < count && (reinterpret_cast<std::uintptr_t>(src + i) & 3) != 0; ++i) dst[4 * i] = src[i];
    for (; count - i >= 8; i += 8) {
        std::uint32_t lo, hi;
        std::memcpy(&lo, src + i, 4);
        std::memcpy(&hi, src + i + 4, 4);
        for (int k = 0; k < 4; ++k) {
            dst[4 * (i + k)] = static_cast<std::uint8_t>(lo >> (8 * k));
            dst[4 * (i + 4 + k)] = static_cast<std::uint8_t>(hi >> (8 * k));
        }
    }
    for (; i < count; ++i) dst[4 * i] = src[i];
}

// Single bytes until the plane is 4-byte aligned, then 8 channel bytes a step
// gathered into two 4-byte stores. Only channel bytes are read.
void ChannelToPlaneSpan4ChU8_V0(const std::uint8_t* src, std::uint8_t* dst, int count) {
    int i = 0;
    for (; i < count && (reinterpret_cast<std::uintptr_t>(dst + i) & 3) != 0; ++i) dst[i] = src[4 * i];
    for (; count - i >= 8; i += 8) {
        std::uint32_t lo = 0, hi = 0;
        for (int k = 0; k < 4; ++k) {
            lo |= static_cast<std::uint32_t>(src[4 * (i + k)]) << (8 * k);
            hi |= static_cast<std::uint32_t>(src[4 * (i + 4 + k)]) << (8 * k);
        }
        std::memcpy(dst + i, &lo, 4);
        std::memcpy(dst + i + 4, &hi, 4);
    }
    for (; i < count; ++i) dst[i] = src[4 * i];
}

namespace {

// Channels 0 to 2 of one pixel (byte moves: the pointers need no alignment).
template <class T>
inline void CopyThree(const T* s, T* d) {
    std::memcpy(d, s, 3 * sizeof(T));
}

// 32 destination bytes with channels 0 to 2 from the source and channel 3 kept:
// each half written back as (source AND source mask) OR (destination AND
// destination mask) with an aligned store.
template <class T, bool SrcAligned>
inline void MergeBlock32(const T* s, T* d) {
    const __m128i keep = sizeof(T) == 1 ? _mm_set1_epi32(0x00FFFFFF) : _mm_set_epi32(0x0000FFFF, -1, 0x0000FFFF, -1);
    for (int h = 0; h < 2; ++h) {
        const __m128i* sp = reinterpret_cast<const __m128i*>(s) + h;
        __m128i* dp = reinterpret_cast<__m128i*>(d) + h;
        const __m128i x = SrcAligned ? _mm_load_si128(sp) : _mm_lddqu_si128(sp);
        _mm_store_si128(dp, _mm_or_si128(_mm_and_si128(keep, x), _mm_andnot_si128(keep, _mm_load_si128(dp))));
    }
}

inline bool Aligned(const void* p, std::uintptr_t n) { return (reinterpret_cast<std::uintptr_t>(p) & (n - 1)) == 0; }

}  // namespace

void CopySpanAc4U8_V0(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t valueCount) {
    const std::size_t pixels = valueCount / 4;
    std::size_t i = 0;
    if (Aligned(dst, 4)) {
        for (; i < pixels && !Aligned(dst + 4 * i, 16); ++i) CopyThree(src + 4 * i, dst + 4 * i);
        const bool srcAligned = Aligned(src + 4 * i, 16);
        for (; pixels - i >= 8; i += 8) {
            if (srcAligned)
                MergeBlock32<std::uint8_t, true>(src + 4 * i, dst + 4 * i);
            else
                MergeBlock32<std::uint8_t, false>(src + 4 * i, dst + 4 * i);
        }
    }
    for (; i < pixels; ++i) CopyThree(src + 4 * i, dst + 4 * i);
}

// The vector path needs source and destination on the same 16-byte grid.
void CopySpanAc4U16_V0(const std::uint16_t* src, std::uint16_t* dst, std::uint32_t valueCount) {
    const std::size_t pixels = valueCount / 4;
    std::size_t i = 0;
    if (Aligned(dst, 8)) {
        if (pixels > 0 && !Aligned(dst, 16)) {
            CopyThree(src, dst);
            i = 1;
        }
        if (Aligned(src + 4 * i, 16))
            for (; pixels - i >= 4; i += 4) MergeBlock32<std::uint16_t, true>(src + 4 * i, dst + 4 * i);
    }
    for (; i < pixels; ++i) CopyThree(src + 4 * i, dst + 4 * i);
}

}  // namespace qelcutdisp

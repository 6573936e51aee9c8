// Three-to-four and four-to-three channel kernels with SSSE3 byte shuffles, one
// code for variants 1 to 3. Include only from a variant's translation unit.
#pragma once

#include "core/simd_isa.h"
#include "kernels/copy/channel_convert.h"

namespace qelcutdisp {
namespace {

// One pixel: values 0 and 1 as one move, value 2 alone; value 3 untouched.
template <class T>
inline void Expand1(const std::uint8_t* s, std::uint8_t* d) {
    std::memcpy(d, s, 2 * sizeof(T));
    std::memcpy(d + 2 * sizeof(T), s + 2 * sizeof(T), sizeof(T));
}

template <class T>
inline void Reduce1(const std::uint8_t* s, std::uint8_t* d) {
    std::memcpy(d, s, 2 * sizeof(T));
    std::memcpy(d + 2 * sizeof(T), s + 2 * sizeof(T), sizeof(T));
}

// Each row (or the merged run) in groups of three pixels, then single pixels.
template <class T, void (*Pixel)(const std::uint8_t*, std::uint8_t*)>
inline int ScalarPixels(const std::uint8_t* s, int sPix, std::uint8_t* d, int dPix, int count) {
    int i = 0;
    for (; count - i >= 3; i += 3)
        for (int k = 0; k < 3; ++k) Pixel(s + (i + k) * sPix, d + (i + k) * dPix);
    for (; i < count; ++i) Pixel(s + i * sPix, d + i * dPix);
    return count;
}

inline void MergeChannelRows(int srcStep, int dstStep, int srcPixel, int dstPixel, int& width, int& height) {
    if (height > 1 && srcStep == srcPixel * width && dstStep == dstPixel * width) {
        width *= height;
        height = 1;
    }
}

inline __m128i Join8(const std::uint8_t* a, const std::uint8_t* b) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
}

template <class Isa>
void Expand3To4U8(const void* src, int srcStep, void* dst, int dstStep, int width, int height) {
    const __m128i shuffle = _mm_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 8, 9, 10, -128, 11, 12, 13, -128);
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    MergeChannelRows(srcStep, dstStep, 3, 4, width, height);
    const std::uint8_t* srow = static_cast<const std::uint8_t*>(src);
    std::uint8_t* drow = static_cast<std::uint8_t*>(dst);
    for (int y = 0; y < height; ++y, srow += srcStep, drow += dstStep) {
        const std::uint8_t* s = srow;
        std::uint8_t* d = drow;
        int n = width;
        if ((reinterpret_cast<std::uintptr_t>(d) & 3) == 0) {
            while (n > 0 && (reinterpret_cast<std::uintptr_t>(d) & 15) != 0) {
                Expand1<std::uint8_t>(s, d);
                s += 3, d += 4, --n;
            }
            // 12 pixels a step while one more follows: the last 8-byte load ends 2 bytes past them.
            for (; n >= 13; n -= 12, s += 36, d += 48) {
                for (int k = 0; k < 3; ++k) {
                    const __m128i px = _mm_shuffle_epi8(Join8(s + 12 * k, s + 12 * k + 6), shuffle);
                    __m128i* out = reinterpret_cast<__m128i*>(d + 16 * k);
                    _mm_store_si128(out, _mm_or_si128(px, _mm_and_si128(_mm_load_si128(out), keep)));
                }
            }
        }
        ScalarPixels<std::uint8_t, Expand1<std::uint8_t>>(s, 3, d, 4, n);
    }
}

template <class Isa>
void Reduce4To3U8(const void* src, int srcStep, void* dst, int dstStep, int width, int height) {
    const __m128i c0 = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i c1 = _mm_setr_epi8(2, 4, 5, 6, 8, 9, 10, 12, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i c2 = _mm_setr_epi8(5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0, 0, 0, 0, 0);
    MergeChannelRows(srcStep, dstStep, 4, 3, width, height);
    const std::uint8_t* srow = static_cast<const std::uint8_t*>(src);
    std::uint8_t* drow = static_cast<std::uint8_t*>(dst);
    for (int y = 0; y < height; ++y, srow += srcStep, drow += dstStep) {
        const std::uint8_t* s = srow;
        std::uint8_t* d = drow;
        int n = width;
        while (n > 0 && (reinterpret_cast<std::uintptr_t>(d) & 7) != 0) {
            Reduce1<std::uint8_t>(s, d);
            s += 4, d += 3, --n;
        }
        for (; n >= 8; n -= 8, s += 32, d += 24) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(Join8(s, s + 8), c0));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 8), _mm_shuffle_epi8(Join8(s + 8, s + 16), c1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 16), _mm_shuffle_epi8(Join8(s + 16, s + 24), c2));
        }
        ScalarPixels<std::uint8_t, Reduce1<std::uint8_t>>(s, 4, d, 3, n);
    }
}

template <class Isa>
void Expand3To4U16(const void* src, int srcStep, void* dst, int dstStep, int width, int height) {
    const __m128i srcMask = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i dstMask = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    MergeChannelRows(srcStep, dstStep, 6, 8, width, height);
    const std::uint8_t* srow = static_cast<const std::uint8_t*>(src);
    std::uint8_t* drow = static_cast<std::uint8_t*>(dst);
    for (int y = 0; y < height; ++y, srow += srcStep, drow += dstStep) {
        const std::uint8_t* s = srow;
        std::uint8_t* d = drow;
        int n = width;
        if ((reinterpret_cast<std::uintptr_t>(d) & 7) == 0) {
            if (n > 0 && (reinterpret_cast<std::uintptr_t>(d) & 15) == 8) {
                Expand1<std::uint16_t>(s, d);
                s += 6, d += 8, --n;
            }
            // 6 pixels a step while one more follows (the last load ends 2 bytes past them).
            for (; n >= 7; n -= 6, s += 36, d += 48) {
                for (int k = 0; k < 3; ++k) {
                    const __m128i px = _mm_and_si128(Join8(s + 12 * k, s + 12 * k + 6), srcMask);
                    __m128i* out = reinterpret_cast<__m128i*>(d + 16 * k);
                    _mm_store_si128(out, _mm_or_si128(px, _mm_and_si128(_mm_load_si128(out), dstMask)));
                }
            }
        }
        ScalarPixels<std::uint16_t, Expand1<std::uint16_t>>(s, 6, d, 8, n);
    }
}

template <class Isa>
void Reduce4To3U16(const void* src, int srcStep, void* dst, int dstStep, int width, int height) {
    const __m128i c0 = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i c1 = _mm_setr_epi8(2, 3, 4, 5, 8, 9, 10, 11, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i c2 = _mm_setr_epi8(4, 5, 8, 9, 10, 11, 12, 13, 0, 0, 0, 0, 0, 0, 0, 0);
    MergeChannelRows(srcStep, dstStep, 8, 6, width, height);
    const std::uint8_t* srow = static_cast<const std::uint8_t*>(src);
    std::uint8_t* drow = static_cast<std::uint8_t*>(dst);
    for (int y = 0; y < height; ++y, srow += srcStep, drow += dstStep) {
        const std::uint8_t* s = srow;
        std::uint8_t* d = drow;
        int n = width;
        while (n > 0 && (reinterpret_cast<std::uintptr_t>(d) & 7) != 0) {
            Reduce1<std::uint16_t>(s, d);
            s += 8, d += 6, --n;
        }
        for (; n >= 4; n -= 4, s += 32, d += 24) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(Join8(s, s + 8), c0));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 8), _mm_shuffle_epi8(Join8(s + 8, s + 16), c1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 16), _mm_shuffle_epi8(Join8(s + 16, s + 24), c2));
        }
        ScalarPixels<std::uint16_t, Reduce1<std::uint16_t>>(s, 8, d, 6, n);
    }
}

}  // namespace
}  // namespace qelcutdisp

#define QEL_DEFINE_CHANNEL_KERNELS(V, Isa)                                                                 \
    namespace qelcutdisp {                                                                                 \
    void Expand3To4Rows_##V(const void* s, int ss, void* d, int ds, int w, int h) { Expand3To4U8<Isa>(s, ss, d, ds, w, h); }    \
    void Reduce4To3Rows_##V(const void* s, int ss, void* d, int ds, int w, int h) { Reduce4To3U8<Isa>(s, ss, d, ds, w, h); }    \
    void Expand3To4RowsU16_##V(const void* s, int ss, void* d, int ds, int w, int h) { Expand3To4U16<Isa>(s, ss, d, ds, w, h); } \
    void Reduce4To3RowsU16_##V(const void* s, int ss, void* d, int ds, int w, int h) { Reduce4To3U16<Isa>(s, ss, d, ds, w, h); } \
    }

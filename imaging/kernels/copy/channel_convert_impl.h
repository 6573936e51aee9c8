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

// Expansion by whole 48-byte destination groups: T values (8-bit: 12 pixels,
// 16-bit: 6 pixels a step). Each group is built from three pairs of 8-byte loads
// 6 bytes apart (each holding one 6-byte part of the source and 2 bytes after it),
// merged with the destination's 4th values; the step needs one pixel of margin.
// A destination that is not aligned to its pixels takes the scalar path.
template <class T, class Spread>
void ExpandRows(const void* src, int srcStep, void* dst, int dstStep, int width, int height, Spread spread,
                __m128i keepMask) {
    constexpr int kStep = 12 / sizeof(T);
    MergeChannelRows(srcStep, dstStep, 3 * sizeof(T), 4 * sizeof(T), width, height);
    const std::uint8_t* srow = static_cast<const std::uint8_t*>(src);
    std::uint8_t* drow = static_cast<std::uint8_t*>(dst);
    for (int y = 0; y < height; ++y, srow += srcStep, drow += dstStep) {
        const std::uint8_t* s = srow;
        std::uint8_t* d = drow;
        int n = width;
        if ((reinterpret_cast<std::uintptr_t>(d) & (4 * sizeof(T) - 1)) == 0) {
            while (n > 0 && (reinterpret_cast<std::uintptr_t>(d) & 15) != 0) {
                Expand1<T>(s, d);
                s += 3 * sizeof(T), d += 4 * sizeof(T), --n;
            }
            for (; n > kStep; n -= kStep, s += 36, d += 48) {
                for (int k = 0; k < 3; ++k) {
                    __m128i* out = reinterpret_cast<__m128i*>(d + 16 * k);
                    const __m128i px = spread(Join8(s + 12 * k, s + 12 * k + 6));
                    _mm_store_si128(out, _mm_or_si128(px, _mm_and_si128(_mm_load_si128(out), keepMask)));
                }
            }
        }
        ScalarPixels<T, Expand1<T>>(s, 3 * sizeof(T), d, 4 * sizeof(T), n);
    }
}

// Reduction by whole 24-byte destination groups (8-bit: 8 pixels, 16-bit: 4
// pixels a step) from 32 source bytes, with three shuffles of 16-byte windows.
template <class T>
void ReduceRows(const void* src, int srcStep, void* dst, int dstStep, int width, int height, __m128i c0, __m128i c1,
                __m128i c2) {
    constexpr int kStep = 8 / sizeof(T);
    MergeChannelRows(srcStep, dstStep, 4 * sizeof(T), 3 * sizeof(T), width, height);
    const std::uint8_t* srow = static_cast<const std::uint8_t*>(src);
    std::uint8_t* drow = static_cast<std::uint8_t*>(dst);
    for (int y = 0; y < height; ++y, srow += srcStep, drow += dstStep) {
        const std::uint8_t* s = srow;
        std::uint8_t* d = drow;
        int n = width;
        while (n > 0 && (reinterpret_cast<std::uintptr_t>(d) & 7) != 0) {
            Reduce1<T>(s, d);
            s += 4 * sizeof(T), d += 3 * sizeof(T), --n;
        }
        for (; n >= kStep; n -= kStep, s += 32, d += 24) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(Join8(s, s + 8), c0));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 8), _mm_shuffle_epi8(Join8(s + 8, s + 16), c1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 16), _mm_shuffle_epi8(Join8(s + 16, s + 24), c2));
        }
        ScalarPixels<T, Reduce1<T>>(s, 4 * sizeof(T), d, 3 * sizeof(T), n);
    }
}

template <class Isa>
void Expand3To4U8(const void* src, int srcStep, void* dst, int dstStep, int width, int height) {
    const __m128i shuffle = _mm_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 8, 9, 10, -128, 11, 12, 13, -128);
    ExpandRows<std::uint8_t>(src, srcStep, dst, dstStep, width, height,
                             [shuffle](__m128i x) { return _mm_shuffle_epi8(x, shuffle); },
                             _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

template <class Isa>
void Expand3To4U16(const void* src, int srcStep, void* dst, int dstStep, int width, int height) {
    const __m128i srcMask = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    ExpandRows<std::uint16_t>(src, srcStep, dst, dstStep, width, height,
                              [srcMask](__m128i x) { return _mm_and_si128(x, srcMask); },
                              _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0));
}

template <class Isa>
void Reduce4To3U8(const void* src, int srcStep, void* dst, int dstStep, int width, int height) {
    ReduceRows<std::uint8_t>(src, srcStep, dst, dstStep, width, height,
                             _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0),
                             _mm_setr_epi8(2, 4, 5, 6, 8, 9, 10, 12, 0, 0, 0, 0, 0, 0, 0, 0),
                             _mm_setr_epi8(5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0, 0, 0, 0, 0));
}

template <class Isa>
void Reduce4To3U16(const void* src, int srcStep, void* dst, int dstStep, int width, int height) {
    ReduceRows<std::uint16_t>(src, srcStep, dst, dstStep, width, height,
                              _mm_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0),
                              _mm_setr_epi8(2, 3, 4, 5, 8, 9, 10, 11, 0, 0, 0, 0, 0, 0, 0, 0),
                              _mm_setr_epi8(4, 5, 8, 9, 10, 11, 12, 13, 0, 0, 0, 0, 0, 0, 0, 0));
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

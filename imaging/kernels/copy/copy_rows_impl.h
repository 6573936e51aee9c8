// Building blocks of the 3-byte-pixel copy kernels. Include only from a
// variant's translation unit.
#pragma once

#include <cstddef>

#include "core/simd_isa.h"

namespace qelcutdisp {
namespace {

// Pieces of 8, 4, 2 and 1 bytes as the bits of n ask, front to back.
inline void CopyPieces(const std::uint8_t* s, std::uint8_t* d, std::size_t n) {
    for (; n >= 8; n -= 8, s += 8, d += 8) std::memcpy(d, s, 8);
    if (n & 4) { std::memcpy(d, s, 4); s += 4; d += 4; }
    if (n & 2) { std::memcpy(d, s, 2); s += 2; d += 2; }
    if (n & 1) *d = *s;
}

inline __m128i LoadBlock(const std::uint8_t* s, int srcAlign) {
    if (srcAlign == 16) return _mm_load_si128(reinterpret_cast<const __m128i*>(s));
    if (srcAlign == 8)
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + 8)));
    return _mm_lddqu_si128(reinterpret_cast<const __m128i*>(s));
}

inline int SourceAlignment(const std::uint8_t* s) {
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(s);
    return (a & 15) == 0 ? 16 : (a & 7) == 0 ? 8 : 1;
}

// The first 16 bytes with an unaligned move, then src and dst advanced to the
// next 16-byte boundary of dst (n >= 16).
inline void AlignDestination16(const std::uint8_t*& s, std::uint8_t*& d, std::size_t& n) {
    const std::size_t mis = reinterpret_cast<std::uintptr_t>(d) & 15;
    if (!mis) return;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
    s += 16 - mis;
    d += 16 - mis;
    n -= 16 - mis;
}

// Ordinary stores: the first 16 bytes unaligned when the destination is not
// 16-byte aligned, then blocks of Block bytes with aligned stores, then the tail.
template <std::size_t Block>
inline void CopyRowCached(const std::uint8_t* s, std::uint8_t* d, std::size_t n) {
    if (n < 16) {
        CopyPieces(s, d, n);
        return;
    }
    AlignDestination16(s, d, n);
    const int srcAlign = SourceAlignment(s);
    for (; n >= Block; n -= Block, s += Block, d += Block)
        for (std::size_t k = 0; k < Block; k += 16)
            _mm_store_si128(reinterpret_cast<__m128i*>(d + k), LoadBlock(s + k, srcAlign));
    for (; n >= 16; n -= 16, s += 16, d += 16)
        _mm_store_si128(reinterpret_cast<__m128i*>(d), LoadBlock(s, srcAlign));
    CopyPieces(s, d, n);
}

// Streaming stores: single bytes until the destination is Align-byte aligned,
// 64-byte blocks of cache-bypassing 16-byte stores, then the last bytes. The
// caller issues the store fence.
inline void CopyRowStreaming(const std::uint8_t* s, std::uint8_t* d, std::size_t n, std::size_t align) {
    while (n > 0 && (reinterpret_cast<std::uintptr_t>(d) & (align - 1)) != 0) {
        *d++ = *s++;
        --n;
    }
    for (; n >= 64; n -= 64, s += 64, d += 64)
        for (int k = 0; k < 64; k += 16)
            _mm_stream_si128(reinterpret_cast<__m128i*>(d + k),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k)));
    CopyPieces(s, d, n);
}

// Rows whose steps both equal the row length are one run.
inline void MergeRows(int srcStep, int dstStep, std::size_t& rowBytes, int& rows) {
    if (rows > 1 && srcStep == dstStep && static_cast<std::size_t>(srcStep) == rowBytes) {
        rowBytes *= static_cast<std::size_t>(rows);
        rows = 1;
    }
}

}  // namespace
}  // namespace qelcutdisp

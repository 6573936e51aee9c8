// The two row walks of the alpha kernels. A kernel supplies an operation Op that
// computes one element or a block of 16 bytes at an index; the walk decides the
// head, the body with aligned stores and the tail, so that the result never
// depends on alignment and nothing outside the rows is read or written.
// Include only from a variant's translation unit.
#pragma once

#include <cstddef>

#include "core/simd_isa.h"

namespace qelcutdisp {
namespace {

// How a block of the body or of a single pixel is loaded.
struct AlignedLoad {
    static __m128i At(const std::uint8_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
};
struct UnalignedLoad {
    static __m128i At(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
};
struct PixelLoad {  // one 4-byte pixel, the rest of the vector zero
    static __m128i At(const std::uint8_t* p) { return LoadU32(p); }
};

inline bool Aligned16(const void* p) { return (reinterpret_cast<std::uintptr_t>(p) & 15) == 0; }

inline void Prefetch128(const std::uint8_t* p) { _mm_prefetch(reinterpret_cast<const char*>(p + 128), _MM_HINT_T0); }

// Rows of single bytes. Op provides One(i) (element i), Block<Load>(i) (16
// elements from i), SourcesAligned(i) (every row it reads is 16-byte aligned at
// i) and Prefetch(i).
template <class Op, class Load>
inline void ElementBody(std::uint8_t* d, std::ptrdiff_t i, std::ptrdiff_t end, const Op& op) {
    for (; i < end; i += 16) {
        op.Prefetch(i);
        _mm_store_si128(reinterpret_cast<__m128i*>(d + i), op.template Block<Load>(i));
    }
}

// Single elements until the destination is 16-byte aligned, 16 elements a step
// with aligned stores (aligned loads when the rows read allow, chosen once), then
// single elements.
template <class Op>
inline void WalkElementRow(std::uint8_t* d, std::ptrdiff_t n, const Op& op) {
    if (n <= 0) return;
    std::ptrdiff_t i = 0;
    for (; i < n && !Aligned16(d + i); ++i) d[i] = op.One(i);
    const std::ptrdiff_t end = i + ((n - i) & ~std::ptrdiff_t{15});
    if (end > i) {
        if (op.SourcesAligned(i))
            ElementBody<Op, AlignedLoad>(d, i, end, op);
        else
            ElementBody<Op, UnalignedLoad>(d, i, end, op);
        i = end;
    }
    for (; i < n; ++i) d[i] = op.One(i);
}

// Rows of 4-byte pixels. Op provides Block<SrcLoad, DstLoad>(i) (4 pixels from
// pixel i, or one pixel with PixelLoad; DstLoad reads the destination for kernels
// that keep bytes of it), SourcesAligned(i) and Prefetch(i).
template <class Op, class SrcLoad>
inline void PixelBody(std::uint8_t* d, std::ptrdiff_t i, std::ptrdiff_t end, const Op& op) {
    for (; i < end; i += 4) {
        op.Prefetch(i);
        _mm_store_si128(reinterpret_cast<__m128i*>(d + 4 * i), op.template Block<SrcLoad, AlignedLoad>(i));
    }
}

// A destination off its 4-byte grid: groups of 4 pixels with unaligned moves.
// Otherwise single pixels until it is 16-byte aligned, then groups with aligned
// stores (aligned loads when the rows read allow, chosen once). Single pixels last.
template <class Op>
inline void WalkPixelRow(std::uint8_t* d, std::ptrdiff_t n, const Op& op) {
    if (n <= 0) return;
    std::ptrdiff_t i = 0;
    if ((reinterpret_cast<std::uintptr_t>(d) & 3) != 0) {
        for (; n - i >= 4; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), op.template Block<UnalignedLoad, UnalignedLoad>(i));
    } else {
        for (; i < n && !Aligned16(d + 4 * i); ++i) StoreU32(d + 4 * i, op.template Block<PixelLoad, PixelLoad>(i));
        const std::ptrdiff_t end = i + ((n - i) & ~std::ptrdiff_t{3});
        if (end > i) {
            if (op.SourcesAligned(i))
                PixelBody<Op, AlignedLoad>(d, i, end, op);
            else
                PixelBody<Op, UnalignedLoad>(d, i, end, op);
            i = end;
        }
    }
    for (; i < n; ++i) StoreU32(d + 4 * i, op.template Block<PixelLoad, PixelLoad>(i));
}

// The walk of the operation's layout: Op::kPixels says whether it composes 4-byte pixels.
template <class Op>
inline void WalkRow(std::uint8_t* d, std::ptrdiff_t n, const Op& op) {
    if constexpr (Op::kPixels)
        WalkPixelRow(d, n, op);
    else
        WalkElementRow(d, n, op);
}

}  // namespace
}  // namespace qelcutdisp

// Zero and copy kernels over 16- or 32-byte registers. Include only from a
// variant's translation unit.
#pragma once

#include <cstddef>

#include "core/bulk_memory.h"
#include "core/cpu_info.h"
#include "core/simd_isa.h"

namespace qelcutdisp {
namespace {

struct Vec16 {
    using T = __m128i;
    static constexpr std::size_t kBytes = 16;
    static T Zero() { return _mm_setzero_si128(); }
    static T Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(std::uint8_t* p, T v) { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); }
    static void Stream(std::uint8_t* p, T v) { _mm_stream_si128(reinterpret_cast<__m128i*>(p), v); }
};

#if defined(__AVX__)
struct Vec32 {
    using T = __m256i;
    static constexpr std::size_t kBytes = 32;
    static T Zero() { return _mm256_setzero_si256(); }
    static T Load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(std::uint8_t* p, T v) { _mm256_store_si256(reinterpret_cast<__m256i*>(p), v); }
    static void Stream(std::uint8_t* p, T v) { _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v); }
};
#endif

// Below 16 bytes: two overlapping 8- or 4-byte moves, or single bytes.
inline void MoveSmall(const std::uint8_t* s, std::uint8_t* d, std::size_t n) {
    if (n >= 8) {
        std::uint64_t a, b;
        std::memcpy(&a, s, 8);
        std::memcpy(&b, s + n - 8, 8);
        std::memcpy(d, &a, 8);
        std::memcpy(d + n - 8, &b, 8);
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + n - 4, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + n - 4, &b, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) d[i] = s[i];
    }
}

inline void ZeroSmall(std::uint8_t* d, std::size_t n) {
    static const std::uint8_t kZeros[16] = {};
    MoveSmall(kZeros, d, n);
}

// The kernels' streaming rule: bypass the cache when the range is at least the
// cache size that the size query (CacheSizeQuery) finds (0 when none was found).

inline std::int64_t LargestCacheOrZero() {
    int size = 0;
    return QueryLargestCacheSize(&size) == kStsOk ? size : 0;
}

// Zero (Src == nullptr) or copy n bytes: the destination aligned to the register
// width with 1-, 2-, 4-, 8- (and 16-) byte pieces, blocks of 64 bytes (streamed
// when n exceeds bypassAbove and the cache query allows), then whole registers
// and the tail.
template <class Vec, bool IsCopy>
void MoveRange(const std::uint8_t* s, std::uint8_t* d, std::size_t n, std::size_t bypassAbove,
               CacheSizeQuery cacheSize) {
    static const std::uint8_t kZeros[16] = {};
    if (n < 16) {
        if (IsCopy)
            MoveSmall(s, d, n);
        else
            ZeroSmall(d, n);
        return;
    }
    std::size_t head = (Vec::kBytes - (reinterpret_cast<std::uintptr_t>(d) & (Vec::kBytes - 1))) & (Vec::kBytes - 1);
    if (head > n) head = n;
    for (std::size_t piece = 1; piece <= 16; piece <<= 1) {
        if (head & piece) {
            std::uint8_t tmp[16];
            std::memcpy(tmp, IsCopy ? s : kZeros, piece);
            std::memcpy(d, tmp, piece);
            if (IsCopy) s += piece;
            d += piece;
            n -= piece;
        }
    }
    if (n >= 64) {
        bool stream = false;
        if (n > bypassAbove && cacheSize) {
            const std::int64_t c = cacheSize();
            stream = c > 0 && static_cast<std::int64_t>(n) >= c;
        }
        const typename Vec::T z = Vec::Zero();
        constexpr std::size_t kPer = 64 / Vec::kBytes;
        if (stream) {
            for (; n >= 64; n -= 64, d += 64) {
                for (std::size_t k = 0; k < kPer; ++k)
                    Vec::Stream(d + k * Vec::kBytes, IsCopy ? Vec::Load(s + k * Vec::kBytes) : z);
                if (IsCopy) s += 64;
            }
            _mm_sfence();
        } else {
            for (; n >= 64; n -= 64, d += 64) {
                for (std::size_t k = 0; k < kPer; ++k)
                    Vec::Store(d + k * Vec::kBytes, IsCopy ? Vec::Load(s + k * Vec::kBytes) : z);
                if (IsCopy) s += 64;
            }
        }
    }
    for (; n >= Vec::kBytes; n -= Vec::kBytes, d += Vec::kBytes) {
        Vec::Store(d, IsCopy ? Vec::Load(s) : Vec::Zero());
        if (IsCopy) s += Vec::kBytes;
    }
    while (n > 0) {
        const std::size_t piece = n < 16 ? n : 16;
        if (IsCopy)
            MoveSmall(s, d, piece);
        else
            ZeroSmall(d, piece);
        if (IsCopy) s += piece;
        d += piece;
        n -= piece;
    }
}

inline std::int64_t ListedCacheSize() { return LookupLargeCacheSize(); }

template <class Vec>
PrimStatus ZeroBytesEntry(void* dst, int n, std::size_t bypassAbove, CacheSizeQuery cacheSize) {
    if (!dst) return kStsNullPtrErr;
    if (n < 1) return kStsSizeErr;
    MoveRange<Vec, false>(nullptr, static_cast<std::uint8_t*>(dst), static_cast<std::size_t>(n), bypassAbove,
                          cacheSize);
    return kStsOk;
}

template <class Vec>
PrimStatus CopyBuffer32Entry(const void* src, void* dst, int n, std::size_t bypassAbove, CacheSizeQuery cacheSize) {
    if (!src || !dst) return kStsNullPtrErr;
    if (n < 1) return kStsSizeErr;
    MoveRange<Vec, true>(static_cast<const std::uint8_t*>(src), static_cast<std::uint8_t*>(dst),
                         static_cast<std::size_t>(n) * 4, bypassAbove, cacheSize);
    return kStsOk;
}

constexpr std::size_t kNoBypass = ~std::size_t{0};

}  // namespace
}  // namespace qelcutdisp

// The zero and copy entries of variant V over registers Vec: streaming above the
// given thresholds when the range is at least the cache size that Query finds
// (the plain entries) or that the caller's query finds (the "With" entries).
#define QEL_DEFINE_BULK_MEMORY_ENTRIES(V, Vec, zeroBypassAbove, copyBypassAbove, Query)                            \
    namespace qelcutdisp {                                                                                        \
    PrimStatus ZeroBytes_##V(void* dst, int n) { return ZeroBytesWith_##V(dst, n, Query); }                       \
    PrimStatus ZeroBytesWith_##V(void* dst, int n, CacheSizeQuery cacheSize) {                                    \
        return ZeroBytesEntry<Vec>(dst, n, zeroBypassAbove, cacheSize);                                           \
    }                                                                                                             \
    PrimStatus CopyBuffer32_##V(const void* src, void* dst, int n) {                                              \
        return CopyBuffer32With_##V(src, dst, n, Query);                                                          \
    }                                                                                                             \
    PrimStatus CopyBuffer32With_##V(const void* src, void* dst, int n, CacheSizeQuery cacheSize) {                \
        return CopyBuffer32Entry<Vec>(src, dst, n, copyBypassAbove, cacheSize);                                   \
    }                                                                                                             \
    }

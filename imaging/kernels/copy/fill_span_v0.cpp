// Fill spans of variant 0, one template over the element size: the destination
// is brought to a 16-byte boundary by one unaligned store, the pattern being
// read at the matching offset, then whole blocks, then a tail.
#include <cstddef>

#include "core/simd_isa.h"
#include "kernels/copy/span_kernels.h"

namespace qelcutdisp {
namespace {

template <int S>
void FillSpan(const void* pattern, void* dst, std::uint32_t byteCount, std::uint32_t streaming) {
    constexpr std::size_t kBlock = (S == 3 || S == 6 || S == 12) ? 48 : 64;
    constexpr int kPieces = kBlock == 48 ? 3 : 1;  // 16-byte pieces of block data
    const std::uint8_t* value = static_cast<const std::uint8_t*>(pattern);
    std::uint8_t* d = static_cast<std::uint8_t*>(dst);
    // Whole elements only: a partial element at the end would make the tail's
    // element stores reach below dst, so it is left alone.
    std::size_t n = byteCount - byteCount % S;
    __m128i data[kPieces];
    auto take = [&data](const std::uint8_t* p) {
        for (int k = 0; k < kPieces; ++k) data[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    };
    take(value);
    if (n >= kBlock) {
        if (const std::size_t mis = reinterpret_cast<std::uintptr_t>(d) & 15) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), data[0]);
            const std::size_t r = 16 - mis;
            d += r;
            n -= r;
            if (S != 1) take(value + r);
        }
        if (n >= kBlock) {
            if (streaming) {
                for (; n >= kBlock; n -= kBlock, d += kBlock)
                    for (std::size_t k = 0; k < kBlock / 16; ++k)
                        _mm_stream_si128(reinterpret_cast<__m128i*>(d + 16 * k), data[k % kPieces]);
                _mm_sfence();
            } else {
                for (; n >= kBlock; n -= kBlock, d += kBlock)
                    for (std::size_t k = 0; k < kBlock / 16; ++k)
                        _mm_store_si128(reinterpret_cast<__m128i*>(d + 16 * k), data[k % kPieces]);
            }
        }
    }
    // Tail of n < kBlock bytes: 16-byte pieces, then elements from the end backwards.
    std::size_t done = 0;
    for (int k = 0; k < static_cast<int>(kBlock / 16) - 1; ++k) {
        const bool take16 = kBlock == 48 ? n >= done + 16 : (k == 0 ? n >= 16 : n > done + 16);
        if (!take16) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + done), data[k % kPieces]);
        done += 16;
    }
    if (S == 1) {
        for (; done < n; ++done) d[done] = value[0];
    } else {
        for (std::ptrdiff_t end = static_cast<std::ptrdiff_t>(n); end > static_cast<std::ptrdiff_t>(done); end -= S)
            std::memcpy(d + end - S, value, S);
    }
}

}  // namespace

#define QEL_DEFINE_FILL(S)                                                                                      \
    void FillSpan##S##Byte_V0(const void* pattern, void* dst, std::uint32_t byteCount, std::uint32_t streaming) { \
        FillSpan<S>(pattern, dst, byteCount, streaming);                                                        \
    }
QEL_DEFINE_FILL(1)
QEL_DEFINE_FILL(2)
QEL_DEFINE_FILL(3)
QEL_DEFINE_FILL(4)
QEL_DEFINE_FILL(6)
QEL_DEFINE_FILL(8)
QEL_DEFINE_FILL(12)
QEL_DEFINE_FILL(16)
#undef QEL_DEFINE_FILL

}  // namespace qelcutdisp

// Copy kernel of variant 2: 64-byte blocks, rows whose source and destination
// lie 1 to 160 bytes apart modulo 4096 copied backwards (so that loads do not
// wait on the stores just made to an aliasing address); streams from 1 MiB
// when the copy reaches half the processor's listed large cache.
#include "core/cpu_info.h"
#include "kernels/copy/copy_pixels3.h"
#include "kernels/copy/copy_rows_impl.h"

namespace qelcutdisp {

namespace {

void CopyRowBackwards(const std::uint8_t* s, std::uint8_t* d, std::size_t n) {
    while (n > 0 && (n & 15) != 0) {
        --n;
        d[n] = s[n];
    }
    while (n >= 16) {
        n -= 16;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n)));
    }
}

// Streaming with a read-ahead of every 64-byte line of each 256 KiB source chunk.
void CopyRowStreamingChunked(const std::uint8_t* s, std::uint8_t* d, std::size_t n) {
    while (n > 0 && (reinterpret_cast<std::uintptr_t>(d) & 15) != 0) {
        *d++ = *s++;
        --n;
    }
    constexpr std::size_t kChunk = 256 << 10;
    volatile std::uint8_t sink = 0;
    while (n > 0) {
        const std::size_t chunk = n < kChunk ? n : kChunk;
        for (std::size_t k = 0; k < chunk; k += 64) sink = static_cast<std::uint8_t>(sink + s[k]);
        std::size_t m = chunk;
        for (; m >= 16; m -= 16, s += 16, d += 16)
            _mm_stream_si128(reinterpret_cast<__m128i*>(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
        for (; m > 0; --m) *d++ = *s++;
        n -= chunk;
    }
}

}  // namespace

void CopyPixels3Rows_V2(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int rowBytes,
                        int rows) {
    CopyPixels3RowsWith_V2(src, srcStep, dst, dstStep, rowBytes, rows, LookupLargeCacheSize);
}

void CopyPixels3RowsWith_V2(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int rowBytes,
                            int rows, ListedCacheQuery largeCache) {
    std::size_t n = static_cast<std::size_t>(rowBytes);
    const std::int64_t total = static_cast<std::int64_t>(rowBytes) * rows;
    MergeRows(srcStep, dstStep, n, rows);
    bool stream = false;
    if (n >= 64 && total >= (1 << 20)) {
        const std::int64_t cache = largeCache();
        stream = cache > 0 && total >= (cache >> 1);
    }
    for (int r = 0; r < rows; ++r, src += srcStep, dst += dstStep) {
        if (n < 64) {
            CopyPieces(src, dst, n);
        } else if (stream) {
            CopyRowStreamingChunked(src, dst, n);
        } else {
            const std::size_t d = (reinterpret_cast<std::uintptr_t>(dst) - reinterpret_cast<std::uintptr_t>(src)) & 4095;
            if ((reinterpret_cast<std::uintptr_t>(src) & 15) == 0 && d >= 1 && d <= 160)
                CopyRowBackwards(src, dst, n);
            else
                CopyRowCached<64>(src, dst, n);
        }
    }
    if (stream) _mm_sfence();
}

}  // namespace qelcutdisp

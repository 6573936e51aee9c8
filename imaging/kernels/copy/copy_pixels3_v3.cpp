// Copy kernels of variant 3 (AVX): short rows with unaligned 32-byte moves, and
// a large-row kernel that streams when the copy (bytes read plus written)
// exceeds 4 MiB and the largest cache.
#include "core/cpu_info.h"
#include "kernels/copy/copy_pixels3.h"
#include "kernels/copy/copy_rows_impl.h"

namespace qelcutdisp {

namespace {

inline void Move32(const std::uint8_t* s, std::uint8_t* d) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
}

void CopyRowAvx(const std::uint8_t* s, std::uint8_t* d, std::size_t n) {
    // Short rows skip alignment. For n = 127, three 32-byte moves leave 31 bytes, then one 16-byte
    // move leaves 15 for CopyPieces.
    if (n < 128) {
        for (; n >= 32; n -= 32, s += 32, d += 32) Move32(s, d);
        if (n & 16) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
            s += 16;
            d += 16;
        }
        CopyPieces(s, d, n & 15);
        return;
    }
    // The aligned stores below need this. At least 113 bytes remain afterwards.
    AlignDestination16(s, d, n);
    for (; n >= 64; n -= 64, s += 64, d += 64)
        for (int k = 0; k < 64; k += 16)
            _mm_store_si128(reinterpret_cast<__m128i*>(d + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k)));
    if (n & 32) {
        Move32(s, d);
        s += 32;
        d += 32;
        n -= 32;
    }
    // The row's last 32 bytes as one move ending at the row's end (n < 32 remain,
    // and at least 96 bytes of the row lie before them).
    if (n) Move32(s + n - 32, d + n - 32);
}

// Needs n of at least 64, because the unaligned head writes 64 bytes; the caller's 128-byte row
// minimum ensures it. Issues no fence itself.
void CopyRowStreamingAvx(const std::uint8_t* s, std::uint8_t* d, std::size_t n) {
    // Distance to the next 64-byte boundary of d. If d is 40 past one, a is 24: the head writes 64
    // bytes, the pointers advance 24, and the other 40 are written again with the same values.
    const std::size_t a = (64 - (reinterpret_cast<std::uintptr_t>(d) & 63)) & 63;
    if (a) {
        Move32(s, d);
        Move32(s + 32, d + 32);
        s += a;
        d += a;
        n -= a;
    }
    for (; n >= 64; n -= 64, s += 64, d += 64) {
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d + 32),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32)));
    }
    // d is still 64-byte aligned here, and 32-byte aligned after this step, as the streaming
    // stores require. n need not be reduced, since the later tests look only at its lower bits.
    if (n & 32) {
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
        s += 32;
        d += 32;
    }
    if (n & 16) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
        s += 16;
        d += 16;
    }
    CopyPieces(s, d, n & 15);
}

}  // namespace

void CopyPixels3Rows_V3(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int rowBytes,
                        int rows) {
    std::size_t n = static_cast<std::size_t>(rowBytes);
    MergeRows(srcStep, dstStep, n, rows);
    for (int r = 0; r < rows; ++r, src += srcStep, dst += dstStep) CopyRowAvx(src, dst, n);
}

void CopyPixels3RowsLarge_V3(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int rowBytes,
                             int rows) {
    CopyPixels3RowsLargeWith_V3(src, srcStep, dst, dstStep, rowBytes, rows, QueryLargestCacheSize);
}

void CopyPixels3RowsLargeWith_V3(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int rowBytes,
                                 int rows, LargestCacheQuery largestCache) {
    const std::int64_t total = static_cast<std::int64_t>(rowBytes) * rows;
    int cache = 0;
    // The order matters: the cache is queried only above 4 MiB of traffic, and its size is used
    // only on status 0. For 1000 rows of 3000 bytes, the doubled total is 6,000,000, which passes
    // the first test but does not stream with an 8 MiB cache. The row length is tested before
    // merging, so rows under 128 bytes never stream, even when contiguous.
    if (!(2 * total > (4 << 20) && largestCache(&cache) == 0 && 2 * total > cache && rowBytes >= 128)) {
        CopyPixels3Rows_V3(src, srcStep, dst, dstStep, rowBytes, rows);
        return;
    }
    std::size_t n = static_cast<std::size_t>(rowBytes);
    MergeRows(srcStep, dstStep, n, rows);
    for (int r = 0; r < rows; ++r, src += srcStep, dst += dstStep) CopyRowStreamingAvx(src, dst, n);
    // Orders the streamed stores of all rows before the caller's later stores.
    _mm_sfence();
}

}  // namespace qelcutdisp

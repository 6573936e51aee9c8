// Copy kernel of variant 1: 128-byte blocks; streams from 128 KiB when the copy
// exceeds half the processor's listed large cache.
#include "core/cpu_info.h"
#include "kernels/copy/copy_pixels3.h"
#include "kernels/copy/copy_rows_impl.h"

namespace qelcutdisp {

void CopyPixels3Rows_V1(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int rowBytes,
                        int rows) {
    CopyPixels3RowsWith_V1(src, srcStep, dst, dstStep, rowBytes, rows, LookupLargeCacheSize);
}

void CopyPixels3RowsWith_V1(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int rowBytes,
                            int rows, ListedCacheQuery largeCache) {
    std::size_t n = static_cast<std::size_t>(rowBytes);
    // Widened to 64 bits before multiplying, and taken before MergeRows changes n and rows.
    const std::int64_t total = static_cast<std::int64_t>(rowBytes) * rows;
    MergeRows(srcStep, dstStep, n, rows);
    bool stream = false;
    // Here n is the merged length, so narrow rows that touch can still stream. With a 1 MiB cache,
    // streaming starts above 512 KiB; a cache size of 0 keeps ordinary stores.
    if (n >= 64 && total > (128 << 10)) {
        const std::int64_t cache = largeCache();
        stream = cache > 0 && total > (cache >> 1);
    }
    for (int r = 0; r < rows; ++r, src += srcStep, dst += dstStep) {
        if (stream)
            CopyRowStreaming(src, dst, n, 64);
        else
            CopyRowCached<128>(src, dst, n);
    }
    // CopyRowStreaming leaves the fence to its caller, so one after the last row covers them all.
    if (stream) _mm_sfence();
}

}  // namespace qelcutdisp

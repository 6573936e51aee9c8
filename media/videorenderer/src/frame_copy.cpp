/*
 * Copies in one block when both layouts match and otherwise row by row, stopping before the first
 * row that either buffer cannot hold whole.
 */
#include "frame_copy.h"

#include <algorithm>
#include <string.h>

long CopyFrameToSample(const BYTE* data, long length, int width, int height, int stride, int rows, BYTE* dest,
                       long destSize) {
    if (data == nullptr || dest == nullptr || length <= 0 || destSize <= 0 || width <= 0 || height <= 0) return 0;
    if (stride == width && rows == height) {
        long n = std::min(length, destSize);
        memcpy(dest, data, n);
        return n;
    }
    const long srcRow = static_cast<long>(width) * 2;
    const long dstRow = static_cast<long>(stride) * 2;
    const long rowBytes = std::min(srcRow, dstRow);
    if (rowBytes <= 0) return 0;
    long spanned = 0;
    for (long i = 0; i < height; ++i) {
        if ((i + 1) * srcRow > length) break;
        long at = i * dstRow;
        if (at + rowBytes > destSize) break;
        memcpy(dest + at, data + i * srcRow, rowBytes);
        // The span counts the row's padding, cut at destSize: 16-byte rows in 24-byte slots give
        // 48 after two rows.
        spanned = at + dstRow <= destSize ? at + dstRow : destSize;
    }
    return spanned;
}

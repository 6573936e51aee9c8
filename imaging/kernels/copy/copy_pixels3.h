// Copy kernels for rectangles of 3-byte pixels.
#pragma once

#include <cstdint>

#include "core/prim_types.h"

namespace qelcutdisp {

void CopyPixels3Span_V0(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t byteCount, std::uint32_t streaming);
// Variant 0's entry (CopyPixels3_V0) with the span kernel it copies through
// given: how a test follows a rectangle past 4 GiB without moving its bytes.
using CopySpan = void (*)(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t byteCount, std::uint32_t streaming);
PrimStatus CopyPixels3With_V0(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi,
                              CopySpan span);
void CopyPixels3Rows_V1(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int rowBytes, int rows);
void CopyPixels3Rows_V2(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int rowBytes, int rows);
void CopyPixels3Rows_V3(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int rowBytes, int rows);
void CopyPixels3RowsLarge_V3(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int rowBytes,
                             int rows);

// The kernels above with the cache-size query they stream by given: the listed
// large cache (LookupLargeCacheSize: bytes, 0 for none) for variants 1 and 2,
// the largest cache (QueryLargestCacheSize: status, size) for variant 3. Each
// asks only when its copy is large enough for the answer to matter.
using ListedCacheQuery = std::int64_t (*)();
using LargestCacheQuery = int (*)(int* size);
void CopyPixels3RowsWith_V1(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int rowBytes,
                            int rows, ListedCacheQuery cache);
void CopyPixels3RowsWith_V2(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int rowBytes,
                            int rows, ListedCacheQuery cache);
void CopyPixels3RowsLargeWith_V3(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int rowBytes,
                                 int rows, LargestCacheQuery cache);

}  // namespace qelcutdisp

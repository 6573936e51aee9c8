// Copy kernels for rectangles of 3-byte pixels.
#pragma once

#include <cstdint>

namespace qelcutdisp {

void CopyPixels3Span_V0(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t byteCount, std::uint32_t streaming);
void CopyPixels3Rows_V1(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int rowBytes, int rows);
void CopyPixels3Rows_V2(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int rowBytes, int rows);
void CopyPixels3Rows_V3(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int rowBytes, int rows);
void CopyPixels3RowsLarge_V3(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, int rowBytes,
                             int rows);

}  // namespace qelcutdisp

// Span kernels of variant 0: masked set and masked copy of elements of 1 to 12
// bytes, fill with an element of 1 to 16 bytes, and single-channel moves of
// 4-channel pixels.
#pragma once

#include <cstdint>

namespace qelcutdisp {

// Elements whose mask byte is non-zero take the pattern's value (set) or the
// source's element (copy).
using MaskedSpanFn = void (*)(const void* patternOrSrc, void* dst, std::uint32_t count, const std::uint8_t* mask);
// byteCount bytes of the pattern's element repeated; streaming != 0 asks for
// cache-bypassing stores in the bulk.
using FillSpanFn = void (*)(const void* pattern, void* dst, std::uint32_t byteCount, std::uint32_t streaming);

#define QEL_DECLARE_MASKED(S)                                                                               \
    void SetMaskedSpan##S##Byte_V0(const void* pattern, void* dst, std::uint32_t count, const std::uint8_t* mask); \
    void CopyMaskedSpan##S##Byte_V0(const void* src, void* dst, std::uint32_t count, const std::uint8_t* mask);
QEL_DECLARE_MASKED(1)
QEL_DECLARE_MASKED(2)
QEL_DECLARE_MASKED(3)
QEL_DECLARE_MASKED(4)
QEL_DECLARE_MASKED(6)
QEL_DECLARE_MASKED(12)
#undef QEL_DECLARE_MASKED

#define QEL_DECLARE_FILL(S) \
    void FillSpan##S##Byte_V0(const void* pattern, void* dst, std::uint32_t byteCount, std::uint32_t streaming);
QEL_DECLARE_FILL(1)
QEL_DECLARE_FILL(2)
QEL_DECLARE_FILL(3)
QEL_DECLARE_FILL(4)
QEL_DECLARE_FILL(6)
QEL_DECLARE_FILL(8)
QEL_DECLARE_FILL(12)
QEL_DECLARE_FILL(16)
#undef QEL_DECLARE_FILL

// dst[4 i] = src[i] and dst[i] = src[4 i], for i below count.
void PlaneToChannelSpan4ChU8_V0(const std::uint8_t* src, std::uint8_t* dst, int count);
void ChannelToPlaneSpan4ChU8_V0(const std::uint8_t* src, std::uint8_t* dst, int count);
// Channels 0 to 2 of valueCount / 4 pixels copied; channel 3 of dst kept.
void CopySpanAc4U8_V0(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t valueCount);
void CopySpanAc4U16_V0(const std::uint16_t* src, std::uint16_t* dst, std::uint32_t valueCount);

}  // namespace qelcutdisp

// The leading blocks of a 4:2:2 row of 4-byte pixels with 16-byte registers
// (variant 0's own) and with 32-byte registers (AVX2): the same bytes, which
// variant 0 takes from the wider code where the processor has AVX2.
#pragma once

#include <cstdint>

namespace qelcutdisp {

// Encodes `pixels` (a multiple of 32) 4-byte pixels of src to 2 * pixels bytes at dst.
using Encode422BlocksFn = void (*)(const std::uint8_t* src, std::uint8_t* dst, int pixels);

void EncodeRgba422Blocks_Sse2(const std::uint8_t* src, std::uint8_t* dst, int pixels);
void EncodeRgba422Blocks_Avx2(const std::uint8_t* src, std::uint8_t* dst, int pixels);

}  // namespace qelcutdisp

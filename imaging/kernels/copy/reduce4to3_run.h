// Four-to-three reduction of one run of pixels for variant 0: with 16-byte
// registers, and with 32-byte registers (AVX2), which write the same bytes.
// Both write exactly the run's 3 * pixels bytes and read every source group
// before writing its destination, so a reduction in place works.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qelcutdisp {

using Reduce4To3RunFn = void (*)(const std::uint8_t* src, std::uint8_t* dst, std::ptrdiff_t pixels);

void Reduce4To3Run_Sse2(const std::uint8_t* src, std::uint8_t* dst, std::ptrdiff_t pixels);
void Reduce4To3Run_Avx2(const std::uint8_t* src, std::uint8_t* dst, std::ptrdiff_t pixels);

}  // namespace qelcutdisp

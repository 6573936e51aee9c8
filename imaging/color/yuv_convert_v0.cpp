// Colour conversions of variant 0; the leading 4:2:2 blocks of 4-byte pixels
// with 32-byte registers where the wide kernels run (the same bytes).
#include "color/yuv_convert_impl.h"
#include "primitives/primitives.h"

namespace qelcutdisp {

void EncodeRgba422Blocks_Sse2(const std::uint8_t* src, std::uint8_t* dst, int pixels) {
    Encode422Blocks<IsaSse2, 4>(src, dst, pixels);
}

namespace {

Encode422BlocksFn RgbaBlocksForProcessor() {
    return CpuWideKernels ? EncodeRgba422Blocks_Avx2 : EncodeRgba422Blocks_Sse2;
}

}  // namespace
}  // namespace qelcutdisp

QEL_DEFINE_COLOR_ENTRIES(V0, IsaSse2, false, RgbaBlocksForProcessor())

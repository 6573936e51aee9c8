// The leading 4:2:2 blocks of 4-byte pixels with 32-byte registers (compiled
// for AVX2): pixels 0-15 of each 32 in the lower lanes, 16-31 in the upper.
#include "color/yuv_encode422_lanes.h"
#include "color/yuv_encode422_wide.h"

namespace qelcutdisp {

void EncodeRgba422Blocks_Avx2(const std::uint8_t* src, std::uint8_t* dst, int pixels) {
    using L = SimdLanes256;
    for (int x = 0; x < pixels; x += 32) {
        const std::uint8_t* p = src + 4 * x;
        L::V out0, out1;
        Encode422Lanes<L>::Encode16(L::Halves(p, p + 64), L::Halves(p + 16, p + 80), L::Halves(p + 32, p + 96),
                                    L::Halves(p + 48, p + 112), out0, out1);
        std::uint8_t* d = dst + 2 * x;
        L::StoreHalves(d, d + 32, out0);
        L::StoreHalves(d + 16, d + 48, out1);
    }
}

}  // namespace qelcutdisp

// The overlay with 32-byte registers (compiled for AVX2).
#include "exports/blend_overlay_impl.h"

namespace qelcutdisp {

void BlendOverlayRow_Avx2(const std::uint8_t* overlay, std::uint8_t* row, int width) {
    BlendRow<Lanes256>(overlay, row, width);
}

}  // namespace qelcutdisp

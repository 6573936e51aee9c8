// The overlay with 16-byte registers, and the choice of row kernel: 32-byte
// registers where they run (primitives.h: same bytes, twice the pixels a step).
#include "exports/blend_overlay_impl.h"

#include "primitives/primitives.h"

namespace qelcutdisp {

void BlendOverlayRow_Sse2(const std::uint8_t* overlay, std::uint8_t* row, int width) {
    BlendRow<Lanes128>(overlay, row, width);
}

BlendOverlayRowFn BlendOverlayRowKernel() {
    return CpuWideKernels ? BlendOverlayRow_Avx2 : BlendOverlayRow_Sse2;
}

void BlendOverlay(const std::uint8_t* overlay, int x, int y, int width, int height, std::uint8_t* image,
                  int imageWidth) {
    if (height <= 0 || width <= 0) return;
    const BlendOverlayRowFn blendRow = BlendOverlayRowKernel();
    const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(imageWidth) * 3;
    std::uint8_t* row = image + static_cast<std::ptrdiff_t>(y) * rowBytes + static_cast<std::ptrdiff_t>(x) * 3;
    for (int r = 0; r < height; ++r, row += rowBytes, overlay += static_cast<std::ptrdiff_t>(width) * 4)
        blendRow(overlay, row, width);
}

}  // namespace qelcutdisp

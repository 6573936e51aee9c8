// Overlay compositing of 4-byte pixels with alpha onto 3-byte pixels.
#pragma once

#include <cstdint>

namespace qelcutdisp {

// Overlay rows of width 4-byte pixels (B, G, R, alpha) laid onto the picture of
// 3-byte pixels (rows of imageWidth pixels) with the overlay's top-left pixel at
// (x, y): alpha below 5 keeps the picture pixel, above 250 takes the overlay's
// colour, otherwise each byte becomes D(A*s) + D((255 - A)*d) with
// D(p) = (p + (p >> 8) + 1) >> 8, the bytes of constant-alpha "over" composition.
void BlendOverlay(const std::uint8_t* overlay, int x, int y, int width, int height, std::uint8_t* image,
                  int imageWidth);

// One row of width pixels of that overlay onto one picture row; the kernels give
// the same bytes. The AVX2 one runs only where the processor has AVX2.
using BlendOverlayRowFn = void (*)(const std::uint8_t* overlay, std::uint8_t* row, int width);
void BlendOverlayRow_Sse2(const std::uint8_t* overlay, std::uint8_t* row, int width);
void BlendOverlayRow_Avx2(const std::uint8_t* overlay, std::uint8_t* row, int width);
// The kernel BlendOverlay uses, chosen by the processor on the first call.
BlendOverlayRowFn BlendOverlayRowKernel();

}  // namespace qelcutdisp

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

}  // namespace qelcutdisp

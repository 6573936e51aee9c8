// The engine's logo for the host's title bar.
#pragma once

namespace vistamat {

constexpr int kLogoWidth = 88;
constexpr int kLogoHeight = 24;

// 88 x 24 pixels of B, G, R bytes, rows bottom to top (6,336 bytes), drawn once.
unsigned char* LogoPixels();

}  // namespace vistamat

// Reads TGA pictures: true-colour, uncompressed or run-length encoded, 24 or 32
// bits a pixel, either row order.
#pragma once

#include <string>

#include "image.h"

namespace vistamat {

// The picture as straight-alpha BGRA rows top to bottom (alpha 255 for 24-bit
// files); an empty image when the file is missing or not such a TGA.
Image ReadTga(const std::string& path);

}  // namespace vistamat

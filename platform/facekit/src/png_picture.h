// PNG pictures of props, decoded with libpng into premultiplied B, G, R, A.
#pragma once

#include <cstddef>
#include <vector>

namespace facekit {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;  // premultiplied B, G, R, A
};

// False for anything that is not a readable PNG of at most 4096 x 4096 pixels.
bool DecodePng(const unsigned char* data, size_t size, Picture& out);

}  // namespace facekit

// The engine's own beauty filter: skin-coloured areas of the first video are
// smoothed with an edge-preserving blur and slightly brightened.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"

namespace vistamat {

class SkinSmoothing {
public:
    // Filters `area` of the picture in place.
    void Apply(Image& picture, const Rect& area);

private:
    std::vector<uint16_t> rowSums_;  // horizontal box sums, 3 channels per pixel
    std::vector<uint32_t> columnSums_;
};

}  // namespace vistamat

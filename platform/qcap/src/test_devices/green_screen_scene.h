// The test camera's picture when it has no clip: a presenter in front of a
// green screen, swaying slowly from side to side, for keying without hardware.
#pragma once

#include "../media_views.h"

#include <cstdint>
#include <vector>

namespace qcap {

class GreenScreenScene {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    // The screen colour, as 8-bit R, G, B.
    static constexpr uint8_t kScreen[3] = {0, 177, 64};

    GreenScreenScene();

    // Draws the scene `seconds` after the start; the view stays valid until the next call.
    PictureView Render(double seconds);

private:
    void FillEllipse(int centre_x, int centre_y, int radius_x, int radius_y, const uint8_t rgb[3]);

    std::vector<uint8_t> pixels_;  // RGB24, top row first
};

}  // namespace qcap

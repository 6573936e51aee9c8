// A generated studio frame with known truth: a person-like figure with soft,
// hair-like edges in front of a green or blue screen that is lit unevenly, with
// sensor noise and screen-coloured spill on the subject. The figure wears a red
// shirt, or clothes of the screen's own hue that stand apart from it: an olive
// jacket with a green badge before green, a denim jacket with blue cuffs and a
// tie with navy stripes before blue.
#pragma once

#include <cstdint>
#include <vector>

namespace vistamat_test {

struct SceneOptions {
    int width = 1080;
    int height = 1920;
    bool blue = false;
    unsigned seed = 7;
    double noise = 2.5;   // standard deviation per channel, 8-bit levels
    double spill = 1.0;   // 0: none
    bool screenHuedClothes = false;
};

struct Scene {
    int width = 0, height = 0;
    bool blue = false;
    std::vector<float> alpha;       // truth, 0..1 per pixel
    std::vector<float> foreground;  // subject colour without spill, R G B per pixel
    std::vector<float> screenLight; // the screen's colour at each pixel, R G B
    std::vector<uint8_t> rgb;       // the camera's picture, R G B per pixel
    std::vector<uint8_t> yuyv;      // the same as YUV 4:2:2
    double screen[3] = {0, 0, 0};   // mean screen colour R G B

    float Alpha(int x, int y) const { return alpha[static_cast<size_t>(y) * width + x]; }
    const float* Foreground(int x, int y) const { return &foreground[(static_cast<size_t>(y) * width + x) * 3]; }
};

Scene MakeScene(const SceneOptions& options);

// The excess of the screen channel over the mean of the other two, compared with
// the true subject colour: 0 when a colour carries no spill.
double SpillExcess(const double rgb[3], const float truth[3], bool blue);

}  // namespace vistamat_test

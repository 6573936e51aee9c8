// A generated studio frame with known truth: a presenter with soft, hair-like
// edges in front of a green or blue screen that is lit unevenly, with sensor
// noise and screen-coloured spill on the subject, and (optionally) the soft
// shadow the presenter casts on the screen, and (optionally) a light of another
// colour on part of the screen (the screen's hue shifts there). The truth is the presenter's
// coverage: in the shadow it is 0, since a composite should show the
// background there, not the shadow.
//
// Presenters differ in build, hair and clothes; the seed varies the pose, the
// hair, the light, the shadow and the noise:
// - kRedShirt: brown hair, a red shirt with a white collar;
// - kScreenHuedClothes: clothes of the screen's hue that stand apart from it:
//   an olive jacket with a green badge before green; a denim jacket with blue
//   cuffs and a tie with navy stripes before blue;
// - kStripedTie: black hair, a charcoal suit and a tie striped with dark and
//   light colours of the screen's hue (dark teal-green and mint before green,
//   navy and light blue before blue);
// - kCheckedScarf: fair hair, a khaki jacket and a scarf checked with dark and
//   light colours of the screen's hue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vistamat_test {

enum class Presenter { kRedShirt, kScreenHuedClothes, kStripedTie, kCheckedScarf };

struct SceneOptions {
    int width = 1080;
    int height = 1920;
    bool blue = false;
    unsigned seed = 7;
    Presenter presenter = Presenter::kRedShirt;
    bool shadow = false;  // the presenter's soft shadow on the screen
    double noise = 2.5;   // standard deviation per channel, 8-bit levels
    double spill = 1.0;   // 0: none
    bool tintedLight = false;  // a second light of another colour on part of the screen
};

struct Scene {
    int width = 0, height = 0;
    bool blue = false;
    std::vector<float> alpha;       // truth, 0..1 per pixel
    std::vector<float> foreground;  // subject colour without spill, R G B per pixel
    std::vector<float> shade;       // light on the screen at each pixel: 1 lit, lower in the shadow
    std::vector<float> lit;         // the screen's colour without the shadow, R G B per pixel
    std::vector<float> subject;     // the subject's colour as the camera sees it (spill included), R G B
    std::vector<uint8_t> rgb;       // the camera's picture, R G B per pixel
    std::vector<uint8_t> yuyv;      // the same as YUV 4:2:2
    double screen[3] = {0, 0, 0};   // mean screen colour R G B, shadow left out

    float Alpha(int x, int y) const { return alpha[static_cast<size_t>(y) * width + x]; }
    const float* Foreground(int x, int y) const { return &foreground[(static_cast<size_t>(y) * width + x) * 3]; }
    float Shade(int x, int y) const { return shade[static_cast<size_t>(y) * width + x]; }
};

Scene MakeScene(const SceneOptions& options);

// The scene's presenter and shadow moved by dx pixels across the same screen,
// with fresh noise: the camera's picture (YUV 4:2:2) and the truth.
struct MovedScene {
    std::vector<uint8_t> yuyv;
    std::vector<float> alpha;
};
MovedScene MovePresenter(const Scene& scene, int dx, unsigned seed, double noise = 2.5);

// The excess of the screen channel over the mean of the other two, compared with
// the true subject colour: 0 when a colour carries no spill.
double SpillExcess(const double rgb[3], const float truth[3], bool blue);

}  // namespace vistamat_test

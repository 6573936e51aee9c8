// Studio frames whose spill follows the light: a presenter of solid parts
// (skin, an olive or a khaki jacket) before a green or blue screen, where the
// screen's light reaches the presenter's surfaces in proportion to how near
// they face the screen (most at the outline, falling off inward to a faint
// floor) and to each surface's own reflectance in every channel (a light
// surface catches most; a surface of some of the screen's hue catches more of
// it). The camera: light mixes on the sensor (linear light), a slight blur,
// shot and read noise, the BT.709 curve, 8 bits, and YUV 4:2:2 whose chroma is
// filtered [1 2 1] about each pair's first pixel, as a camera's encoder does.
//
// Subjects (the face and hands are skin on every one):
// - kSkin: bare shoulders and arms, a skin-toned top;
// - kOlive: an olive jacket (of some of the green screen's hue);
// - kKhaki: a khaki jacket.
// The seed varies the pose, the colours, the light, the spill and the noise.
#pragma once

#include "green_screen_scene.h"
#include "yuv_convert.h"

namespace vistamat_test {

enum class SpilledSubject { kSkin, kOlive, kKhaki };

struct SpilledOptions {
    SpilledSubject subject = SpilledSubject::kOlive;
    bool blue = false;
    unsigned seed = 1;
    double noise = 2.5;   // the camera's noise at mid grey, deviation per channel in 8-bit levels
    double spill = 1.0;   // scales the seed's spill strength; 0: none
    int width = 1080;
    int height = 1920;
};

Scene MakeSpilledScene(const SpilledOptions& options);

// The key channel's excess over the mean of the other two, averaged over the
// subject (truth 0.98 and more), of a key over grey: the spill lifts it, a
// despill that goes too far pulls it below the truth's.
double SubjectKeyExcess(const Scene& scene, const PlanarFrame& overGrey);
// The same of the truth itself.
double SubjectKeyExcessOfTruth(const Scene& scene);

}  // namespace vistamat_test

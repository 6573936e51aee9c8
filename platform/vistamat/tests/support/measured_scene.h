// Studio frames measured the way a studio measures its truth, built apart from
// green_screen_scene.h so that neither the keyer nor its own scenes shaped them:
// - the presenter (measured_presenter.h) is rendered over pure black and over
//   pure white; alpha and the presenter's colour are solved from the two
//   renders (alpha = 1 - (white - black), colour = black / alpha, linear light);
// - a screen of real chroma-key paint (not a pure primary, varied per seed), lit
//   unevenly: falloff, a hot spot, a gradient, slow waves of wrinkles and seams
//   between the cloth's panels;
// - the presenter's soft shadow on the screen (the silhouette offset and
//   blurred, 20-50 % darker); the truth there is alpha 0;
// - spill: screen light bounced onto the presenter, in proportion to the
//   surface's own colour (light surfaces catch most), strongest at the rim;
// - the camera: light mixes on the sensor (linear light), a slight optical blur,
//   noise growing with brightness plus read noise, the BT.709 curve, 8 bits and
//   YUV 4:2:2 as a USB camera delivers it.
#pragma once

#include "green_screen_scene.h"
#include "measured_presenter.h"

namespace vistamat_test {

struct MeasuredOptions {
    MeasuredPresenter presenter = MeasuredPresenter::kCurlyKnit;
    bool blue = false;
    unsigned seed = 1;
    bool shadow = true;
    double noise = 2.5;  // the camera's noise at mid grey, deviation per channel in 8-bit levels
    int width = 1080;
    int height = 1920;
};

Scene MakeMeasuredScene(const MeasuredOptions& options);

}  // namespace vistamat_test

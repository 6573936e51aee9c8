// Presenters for the measured scenes, rendered as a studio measures its truth:
// the same presenter anti-aliased (supersampled) over pure black and over pure
// white, in linear light. The alpha and the colour of the presenter are solved
// from the two renders afterwards (measured_scene.h).
//
// Presenters:
// - kCurlyKnit: dark-brown skin, black curly hair with many curly flyaways, a
//   cream knit sweater and a scarf striped with dark and light colours of the
//   screen's hue; hands on the hips (gaps between arms and body);
// - kWavyTweed: fair skin, fair wavy hair to the shoulders with long loose
//   strands, a tweed jacket, a white shirt and a striped tie of dark and light
//   screen-hue colours;
// - kGreyChecks: olive skin, short grey hair with fine flyaways, a checked
//   shirt whose checks hold a dark screen-hue colour, a hand raised with the
//   fingers spread;
// - kBrownKnitTie: tan skin, dark-brown straight hair with strands across the
//   screen, a dark knit cardigan over a light shirt, a tie with dark
//   screen-hue stripes, both hands raised with spread fingers.
#pragma once

#include <vector>

namespace vistamat_test {

enum class MeasuredPresenter { kCurlyKnit, kWavyTweed, kGreyChecks, kBrownKnitTie };

struct PresenterRenders {
    int width = 0, height = 0;
    std::vector<float> overBlack;  // linear R G B per pixel, 0..1
    std::vector<float> overWhite;
};

// The seed varies the pose, the build, the hair strands and the colours a little.
PresenterRenders RenderPresenter(MeasuredPresenter presenter, bool blueScreen, unsigned seed, int width, int height);

// Display value (0..255) to linear light (0..1) and back (the camera's transfer curve).
float ToLinear(float display);
float ToDisplay(float linear);

}  // namespace vistamat_test

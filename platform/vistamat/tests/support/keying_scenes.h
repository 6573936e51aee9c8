// The scenes on which the engine's key is judged against FFmpeg's chromakey:
// the named ones (generated and measured presenters, each on a fixed seed) and
// the broad sweeps over fresh seeds. The quality test keys a few strong named
// scenes; the quality benchmark keys them all and the sweeps.
#pragma once

#include <string>
#include <vector>

#include "green_screen_scene.h"
#include "measured_scene.h"
#include "spilled_scene.h"

namespace vistamat_test {

// A generated scene (green_screen_scene.h).
struct SceneCase {
    std::string name;
    bool blue = false;
    Presenter presenter = Presenter::kRedShirt;
    unsigned seed = 1;
    bool shadow = true;
    bool tintedLight = false;
    double noise = 2.5;  // the camera's noise, deviation per channel
    double spill = 1.0;
};

// A measured scene (measured_scene.h).
struct MeasuredCase {
    std::string name;
    bool blue = false;
    MeasuredPresenter presenter = MeasuredPresenter::kCurlyKnit;
    unsigned seed = 1;
    bool shadow = true;
    double noise = 2.5;
};

// A scene whose spill follows the light (spilled_scene.h).
struct SpilledCase {
    std::string name;
    bool blue = false;
    SpilledSubject subject = SpilledSubject::kOlive;
    unsigned seed = 1;
    double noise = 2.5;
};

Scene MakeCaseScene(const SceneCase& c);
Scene MakeCaseScene(const MeasuredCase& c);
Scene MakeCaseScene(const SpilledCase& c);

// The named generated scenes: those looked at while the keyer was tuned, those
// held out, a second light of another colour, other cameras, and those a sweep
// found missing goals.
const std::vector<SceneCase>& NamedScenes();
// The named measured scenes.
const std::vector<MeasuredCase>& NamedMeasuredScenes();
// The named scenes of these names, in this order (a name not found is an empty case).
std::vector<SceneCase> ScenesNamed(const std::vector<std::string>& names);
std::vector<MeasuredCase> MeasuredScenesNamed(const std::vector<std::string>& names);

// The first seed of a sweep: its own default, or STUDIO_SWEEP_SEED to key the
// same cases over seeds never looked at before.
unsigned SweepSeed(unsigned own);
// Every presenter before both screens, three cameras, with and without the
// shadow and the tinted light, each on a seed of its own from firstSeed on.
std::vector<SceneCase> SweepScenes(unsigned firstSeed);
// Every measured presenter before both screens: an ordinary, a noisy and a
// clean camera with the shadow, and an ordinary one without it.
std::vector<MeasuredCase> MeasuredSweepScenes(unsigned firstSeed);
// Skin, olive and khaki before both screens with spill that follows the light:
// a clean and a noisy camera, two seeds each.
std::vector<SpilledCase> SpilledSweepScenes(unsigned firstSeed);

// "green_red_shirt" as "GreenRedShirt", a test name.
std::string CamelCase(const std::string& words);

}  // namespace vistamat_test

// The keyer's checks on measured presenters in checks and knits of the
// screen's hue (navy on blue, dark teal on green): each keys a scene with the
// values the engine's automatic key finds and counts the pixels it judges and
// those that fail, with the limit the count must keep. The engine's parts test
// runs them on the hardest scenes; the keyer benchmark on every seed kept for
// them and on fresh ones.
#pragma once

#include <string>
#include <vector>

#include "image.h"
#include "keyer.h"
#include "measured_scene.h"

namespace vistamat {

// A measured scene keyed by the keyer alone.
struct KeyedMeasured {
    vistamat_test::Scene scene;
    Keyer keyer;
    Image out;
    Rect kept;
};

struct CheckScene {
    vistamat_test::MeasuredPresenter presenter = vistamat_test::MeasuredPresenter::kGreyChecks;
    bool blue = true;
    unsigned seed = 1;
    double noise = 2.5;
    bool shadow = true;
};

void KeyMeasured(KeyedMeasured& k, const CheckScene& c);

// The pixels a check judged, and of them those it counts against the key (or,
// for a check that counts what was found, those found).
struct CheckCount {
    int pixels = 0, counted = 0;
};

struct KeyedCheck {
    const char* name;
    const char* counts;  // what `counted` holds, for the figures
    CheckCount (*measure)(const KeyedMeasured& k, bool blue);
    bool (*meets)(const CheckCount& c);
    const char* limit;
};

// The navy where two bands cross is found by the plate as a dark cloth: more
// than a third of it.
extern const KeyedCheck kNavyFoundAsDarkCloth;
// Inside the checks (over 16 px from the outline, where the plate found the
// dark cloth) the light colours are opaque: under 1 in 300 keyed as a mix.
extern const KeyedCheck kWovenChecksOpaqueInside;
// The dark checks of the screen's hue up to the outline beside the shadowed
// screen stay opaque: over 1000 of them, under 1 in 50 keyed below half.
extern const KeyedCheck kDarkChecksOpaqueBesideTheShadow;
// The knitted tie's screen-hued bands inside the subject stay opaque: over
// 5000 of them, under 1 in 10 keyed below half.
extern const KeyedCheck kScreenHuedBandsOpaqueInside;
// The dark cloth's plane runs unbroken to the outline beside the shadowed
// screen: over 10000 pixels judged, under 1 in 100 in a gap.
extern const KeyedCheck kClothPlaneUnbroken;

// "blue, seed 36, noise 2.5, shadow": a scene's words in messages.
std::string Describe(const CheckScene& c);

}  // namespace vistamat

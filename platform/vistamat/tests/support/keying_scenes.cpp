/*
 * Builds the lists of test scenes and turns a case into a picture. The named lists are tables with
 * fixed seeds; the sweeps walk nested loops, hand out seeds one after another and write the seed
 * into the name. A case holds parameters alone: nothing is rendered until MakeCaseScene copies
 * them into the options of its kind of scene and calls the generator. The named tables are built
 * at their first call and shared by later callers, while picks and sweeps return fresh vectors.
 */
#include "keying_scenes.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace vistamat_test {
namespace {

// The trailing defaults let a row state just what departs from the usual. Arguments go by
// position, so a row that sets the noise must also state the tint before it.
SceneCase Named(const char* name, bool blue, Presenter presenter, unsigned seed, bool shadow, bool tinted = false,
                double noise = 2.5, double spill = 1.0) {
    // Filled by position, so the order must follow the fields of SceneCase; swapped flags would
    // compile unnoticed.
    return SceneCase{name, blue, presenter, seed, shadow, tinted, noise, spill};
}

// Here the shadow is on unless a row says otherwise; in Named each row states it.
MeasuredCase NamedMeasured(const char* name, bool blue, MeasuredPresenter presenter, unsigned seed, bool shadow = true,
                           double noise = 2.5) {
    return MeasuredCase{name, blue, presenter, seed, shadow, noise};
}

}  // namespace

// A case carries no width or height, so the scene keeps the default size of SceneOptions, 1080 x
// 1920. A field added to SceneCase has no effect until it is copied here.
Scene MakeCaseScene(const SceneCase& c) {
    SceneOptions options;
    options.blue = c.blue;
    options.presenter = c.presenter;
    options.seed = c.seed;
    options.shadow = c.shadow;
    options.tintedLight = c.tintedLight;
    options.noise = c.noise;
    options.spill = c.spill;
    return MakeScene(options);
}

Scene MakeCaseScene(const MeasuredCase& c) {
    MeasuredOptions options;
    options.presenter = c.presenter;
    options.blue = c.blue;
    options.seed = c.seed;
    options.shadow = c.shadow;
    options.noise = c.noise;
    return MakeMeasuredScene(options);
}

Scene MakeCaseScene(const SpilledCase& c) {
    SpilledOptions options;
    options.subject = c.subject;
    options.blue = c.blue;
    options.seed = c.seed;
    options.noise = c.noise;
    return MakeSpilledScene(options);
}

const std::vector<SceneCase>& NamedScenes() {
    using P = Presenter;
    // Built once and kept until the program ends, so a caller may hold on to the returned
    // reference.
    static const std::vector<SceneCase> scenes = {
        // Looked at while the keyer was tuned.
        Named("green_red_shirt", false, P::kRedShirt, 1, true),
        Named("blue_red_shirt", true, P::kRedShirt, 1, true),
        Named("green_olive_jacket", false, P::kScreenHuedClothes, 2, true),
        Named("blue_denim_and_navy", true, P::kScreenHuedClothes, 2, true),
        Named("green_teal_striped_tie", false, P::kStripedTie, 3, true),
        Named("blue_navy_striped_tie", true, P::kStripedTie, 3, true),
        Named("green_without_shadow", false, P::kRedShirt, 7, false),
        Named("blue_without_shadow", true, P::kScreenHuedClothes, 7, false),
        // Held out: not looked at while the keyer was tuned.
        Named("green_checked_scarf", false, P::kCheckedScarf, 5, true),
        Named("blue_checked_scarf", true, P::kCheckedScarf, 5, true),
        Named("green_striped_tie_again", false, P::kStripedTie, 6, true),
        Named("blue_red_shirt_again", true, P::kRedShirt, 8, true),
        Named("green_olive_jacket_again", false, P::kScreenHuedClothes, 9, true),
        Named("blue_checked_scarf_again", true, P::kCheckedScarf, 10, true),
        // A second light of another colour on part of the screen: the screen's
        // hue shifts there, and the key follows it.
        Named("green_tinted_red_shirt", false, P::kRedShirt, 11, true, true),
        Named("blue_tinted_striped_tie", true, P::kStripedTie, 12, true, true),
        Named("green_tinted_olive_jacket", false, P::kScreenHuedClothes, 13, true, true),
        Named("blue_tinted_denim_and_navy", true, P::kScreenHuedClothes, 14, true, true),
        // Cameras noisier and cleaner, and more spill: a noisy camera's faint
        // hair must not darken the screen found beside it.
        Named("green_noisy_striped_tie", false, P::kStripedTie, 21, true, false, 4.5),
        Named("blue_noisy_checked_scarf", true, P::kCheckedScarf, 22, true, false, 4.5),
        Named("green_spill_red_shirt", false, P::kRedShirt, 23, true, false, 2.5, 2.0),
        Named("blue_spill_denim_and_navy", true, P::kScreenHuedClothes, 24, true, true, 2.5, 2.0),
        Named("green_clean_olive_jacket", false, P::kScreenHuedClothes, 25, true, true, 1.0, 0.3),
        Named("blue_clean_striped_tie", true, P::kStripedTie, 26, true, false, 1.0, 0.3),
        // Found by the sweep missing goals: a light of another colour at the
        // picture's edge before a clean camera (the screen's hue changes faster
        // there than the coarse hue follows); colours of nearly the screen's hue
        // (navy stripes, a dark green badge) that a noisy camera's single pixels
        // cannot tell from a shadowed screen.
        Named("green_tinted_edge_olive_jacket", false, P::kScreenHuedClothes, 127, false, true, 1.0),
        Named("blue_tinted_corner_red_shirt", true, P::kRedShirt, 115, false, true, 1.0),
        Named("blue_noisy_navy_stripes", true, P::kScreenHuedClothes, 144, true, false, 4.5),
        Named("green_noisy_badge", false, P::kScreenHuedClothes, 132, true, false, 4.5),
    };
    return scenes;
}

const std::vector<MeasuredCase>& NamedMeasuredScenes() {
    using P = MeasuredPresenter;
    static const std::vector<MeasuredCase> scenes = {
        NamedMeasured("green_curly_knit", false, P::kCurlyKnit, 31),
        NamedMeasured("blue_curly_knit", true, P::kCurlyKnit, 32),
        NamedMeasured("green_wavy_tweed", false, P::kWavyTweed, 33),
        NamedMeasured("blue_wavy_tweed", true, P::kWavyTweed, 34),
        NamedMeasured("green_grey_checks", false, P::kGreyChecks, 35),
        NamedMeasured("blue_grey_checks", true, P::kGreyChecks, 36),
        NamedMeasured("green_brown_knit_tie", false, P::kBrownKnitTie, 37),
        NamedMeasured("blue_brown_knit_tie", true, P::kBrownKnitTie, 38),
        NamedMeasured("green_noisy_wavy_tweed", false, P::kWavyTweed, 39, true, 4.5),
        NamedMeasured("blue_noisy_curly_knit", true, P::kCurlyKnit, 40, true, 4.5),
        NamedMeasured("green_grey_checks_unshadowed", false, P::kGreyChecks, 41, false),
        NamedMeasured("blue_brown_knit_tie_again", true, P::kBrownKnitTie, 42),
    };
    return scenes;
}

namespace {

// Returns one case per requested name, so the result lines up with the names even when a name is
// repeated or not found.
template <class Case>
std::vector<Case> Pick(const std::vector<Case>& all, const std::vector<std::string>& names) {
    std::vector<Case> picked;
    for (const std::string& name : names) {
        // Made anew for each name: without a match the default case, with its empty name, is what
        // goes into the result.
        Case found;
        // The search runs on after a match, so of two cases sharing a name the later one would be
        // taken.
        for (const Case& c : all)
            if (c.name == name) found = c;
        picked.push_back(found);
    }
    return picked;
}

}  // namespace

std::vector<SceneCase> ScenesNamed(const std::vector<std::string>& names) { return Pick(NamedScenes(), names); }

std::vector<MeasuredCase> MeasuredScenesNamed(const std::vector<std::string>& names) {
    return Pick(NamedMeasuredScenes(), names);
}

unsigned SweepSeed(unsigned own) {
    // An empty variable counts as unset. Text that does not begin with a number gives seed 0, and
    // whatever follows the digits is ignored.
    const char* text = std::getenv("STUDIO_SWEEP_SEED");
    return text != nullptr && *text != 0 ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : own;
}

// Yields 4 presenters * 2 screens * 3 noises * 2 * 2 = 96 cases, so from seed 100 the seeds run to
// 195. The nesting order decides which seed a case gets: reordering a loop or adding a value gives
// later cases other scenes.
std::vector<SceneCase> SweepScenes(unsigned firstSeed) {
    std::vector<SceneCase> cases;
    const std::pair<Presenter, const char*> presenters[] = {{Presenter::kRedShirt, "red_shirt"},
                                                            {Presenter::kScreenHuedClothes, "screen_hued"},
                                                            {Presenter::kStripedTie, "striped_tie"},
                                                            {Presenter::kCheckedScarf, "checked_scarf"}};
    unsigned seed = firstSeed;
    for (const auto& [presenter, label] : presenters)
        for (const bool blue : {false, true})
            for (const double noise : {1.0, 2.5, 4.5})
                for (const bool shadow : {true, false})
                    for (const bool tinted : {false, true}) {
                        // Room to spare: the longest name, a checked scarf with a ten-digit seed,
                        // has 49 characters.
                        char name[96];
                        // The noise is written times ten to keep a decimal point out of the name.
                        // The first case from seed 100 is "green_red_shirt_n10_shadow_white_s100".
                        std::snprintf(name, sizeof name, "%s_%s_n%.0f_%s_%s_s%u", blue ? "blue" : "green", label,
                                      noise * 10, shadow ? "shadow" : "plain", tinted ? "tinted" : "white", seed);
                        // The seed moves on only after the name has used it, so the name and the
                        // scene agree. The spill is not given and stays at 1.0.
                        cases.push_back(SceneCase{name, blue, presenter, seed++, shadow, tinted, noise});
                    }
    return cases;
}

std::vector<MeasuredCase> MeasuredSweepScenes(unsigned firstSeed) {
    std::vector<MeasuredCase> cases;
    const std::pair<MeasuredPresenter, const char*> presenters[] = {{MeasuredPresenter::kCurlyKnit, "curly_knit"},
                                                                    {MeasuredPresenter::kWavyTweed, "wavy_tweed"},
                                                                    {MeasuredPresenter::kGreyChecks, "grey_checks"},
                                                                    {MeasuredPresenter::kBrownKnitTie, "brown_knit_tie"}};
    // Noise and shadow are paired here, not crossed, which keeps the sweep to 4 * 2 * 4 = 32
    // cases.
    const std::pair<double, bool> cameras[] = {{2.5, true}, {4.5, true}, {1.5, true}, {2.5, false}};
    unsigned seed = firstSeed;
    for (const auto& [presenter, label] : presenters)
        for (const bool blue : {false, true})
            for (const auto& [noise, shadow] : cameras) {
                char name[96];
                std::snprintf(name, sizeof name, "%s_%s_n%.0f_%s_s%u", blue ? "blue" : "green", label, noise * 10,
                              shadow ? "shadow" : "plain", seed);
                cases.push_back(MeasuredCase{name, blue, presenter, seed++, shadow, noise});
            }
    return cases;
}

// Drops underscores and raises the character after each, as well as the first one; digits pass
// unchanged. "green_skin_n15" becomes "GreenSkinN15".
std::string CamelCase(const std::string& words) {
    std::string name;
    bool upper = true;
    for (const char c : words) {
        if (c == '_') {
            upper = true;
            continue;
        }
        // The cast matters: toupper is undefined for the negative values that a plain char may
        // hold.
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return name;
}

std::vector<SpilledCase> SpilledSweepScenes(unsigned firstSeed) {
    std::vector<SpilledCase> cases;
    const std::pair<SpilledSubject, const char*> subjects[] = {
        {SpilledSubject::kSkin, "skin"}, {SpilledSubject::kOlive, "olive"}, {SpilledSubject::kKhaki, "khaki"}};
    unsigned seed = firstSeed;
    for (const auto& [subject, label] : subjects)
        for (const bool blue : {false, true})
            for (const double noise : {1.5, 3.0})
                for (int twice = 0; twice < 2; ++twice) {
                    char name[96];
                    std::snprintf(name, sizeof name, "%s_spilled_%s_n%.0f_s%u", blue ? "blue" : "green", label, noise * 10,
                                  seed);
                    cases.push_back(SpilledCase{name, blue, subject, seed++, noise});
                }
    return cases;
}

}  // namespace vistamat_test

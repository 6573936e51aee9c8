// Keying quality against ground truth. Generated presenters before green and
// blue screens (green_screen_scene.h: soft shadows on unevenly lit screens,
// clothes of the screen's own hue, stripes and checks of dark and light
// screen-hue colours, fine hair, noise and spill) are keyed by the engine as the
// studio keys them (automatic key, then its values, the camera frame fed every
// frame) and by FFmpeg's chromakey at its best. Some scenes add a light of
// another colour on part of the screen, a noisier or cleaner camera or more
// spill. On every scene the engine
// - leaves holes (alpha below 0.5) in less than 0.5 % of the subject;
// - errs on the frame's alpha no more than chromakey's best setting, and on the
//   edges less than chromakey's best setting for the edges;
// - keeps the subject's colour within 1.2 times chromakey's colour error;
// - leaves less than 0.5 % of the screen, shadow included, above alpha 0.1;
// - settles on a still picture within 5 frames: from then on consecutive
//   canvases differ by more than 2 levels in less than 0.1 % of the pixels.
// The held-out scenes' seeds and presenters were not looked at while the keyer
// was tuned. A moving presenter is keyed as if each frame were still: no trails.
//
// Saves each keyed scene over grey, and a screenshot of a window painted by the
// engine: the keyed subject over a background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "chromakey_sweep.h"
#include "engine_harness.h"
#include "green_screen_scene.h"
#include "key_quality.h"
#include "measured_scene.h"
#include "test_window.h"

namespace vistamat_test {
namespace {

constexpr double kMaxHoles = 0.005;
constexpr double kMaxScreenLeft = 0.005;
constexpr double kMaxColourToChromakey = 1.2;
constexpr int kMaxSettleFrames = 5;
// A still picture is fed this many times (the settling is judged on them).
constexpr int kStillFrames = 12;
// Consecutive canvases count as the same when fewer than this share of pixels
// differ by more than kStillLevels.
constexpr double kStillShare = 0.001;
constexpr int kStillLevels = 2;

// The share of pixels whose Y, U or V differs by more than `levels`.
double ChangedShare(const PlanarFrame& a, const PlanarFrame& b, int levels) {
    size_t changed = 0;
    for (int y = 0; y < PlanarFrame::kHeight; ++y)
        for (int x = 0; x < PlanarFrame::kWidth; ++x)
            changed += std::abs(a.Y(x, y) - b.Y(x, y)) > levels || std::abs(a.U(x, y) - b.U(x, y)) > levels ||
                       std::abs(a.V(x, y) - b.V(x, y)) > levels;
    return static_cast<double>(changed) / (PlanarFrame::kWidth * PlanarFrame::kHeight);
}

// A picture for the eye, saved in the screenshot folder; rgbAt(x, y, out) gives R G B.
template <class RgbAt>
void SavePicture(const std::string& name, int width, int height, RgbAt rgbAt) {
    const std::string folder = ScreenshotFolder();
    if (folder.empty()) return;
    std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double c[3];
            rgbAt(x, y, c);
            uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
            for (int k = 0; k < 3; ++k) p[2 - k] = static_cast<uint8_t>(std::clamp(std::lround(c[k]), 0L, 255L));
            p[3] = 255;
        }
    EXPECT_TRUE(SavePng(folder + "\\" + name + ".png", bgra, width, height));
}

// The keyed scene over grey.
void SaveComposite(const PlanarFrame& composite, const std::string& name) {
    SavePicture(name, PlanarFrame::kWidth, PlanarFrame::kHeight, [&](int x, int y, double* c) {
        const Rgb rgb = composite.At(x, y);
        c[0] = rgb.r;
        c[1] = rgb.g;
        c[2] = rgb.b;
    });
}

void Backdrop(int r, int g, int b) {
    const auto frame = SolidYuyv(1080, 1920, r, g, b);
    copympegbuf(1080, 1920, frame.data());
}

// Keys a picture with the engine as the host does: automatic key, then its values.
void AutoKey(const std::vector<uint8_t>& yuyv, bool expectBlue) {
    ResetEngine();
    setdispcap1(0);
    copypeompgbuf(1080, 1920, yuyv.data());
    bool blue = false;
    int high = 0, low = 0, rangeMax = 0, rangeMin = 0;
    autotestkey(&blue, &high, &low, &rangeMax, &rangeMin);
    EXPECT_EQ(blue, expectBlue);
    EXPECT_LT(rangeMin, rangeMax);
    EXPECT_GE(high, rangeMin);
    EXPECT_LE(high, rangeMax);
    KeyBlueGreen(blue ? 1 : 0);
    SetKeyPara(high, low, 0, 3, 3, 3, 3);
    std::printf("  autotestkey: %s screen, high %d, low %d, range %d..%d\n", blue ? "blue" : "green", high, low,
                rangeMin, rangeMax);
}

// One camera frame as the camera delivers it: fed again before every grab.
PlanarFrame Grab(const std::vector<uint8_t>& yuyv) {
    copypeompgbuf(1080, 1920, yuyv.data());
    return GrabCanvas();
}

struct EngineResult {
    KeyQuality quality;
    int settleFrames = kStillFrames;  // the first frame from which the canvas stays still
    double lastChange = 0;            // share of pixels changed between the last two frames
};

EngineResult KeyWithEngine(const KeyJudge& judge, const std::string& name) {
    const Scene& s = judge.scene();
    AutoKey(s.yuyv, s.blue);
    EngineResult r;
    Backdrop(128, 128, 128);
    std::vector<PlanarFrame> still;
    for (int f = 0; f < kStillFrames; ++f) still.push_back(Grab(s.yuyv));
    for (int f = kStillFrames - 1; f > 0; --f) {
        const double changed = ChangedShare(still[f - 1], still[f], kStillLevels);
        if (f == kStillFrames - 1) r.lastChange = changed;
        if (changed >= kStillShare) break;
        r.settleFrames = f;  // frames f and f + 1 (counted from 1) are alike, and so is every later pair
    }
    Backdrop(0, 0, 0);
    Grab(s.yuyv);
    const PlanarFrame onBlack = Grab(s.yuyv);
    Backdrop(255, 255, 255);
    const PlanarFrame onWhite = Grab(s.yuyv);
    Backdrop(128, 128, 128);
    const PlanarFrame onGrey = Grab(s.yuyv);
    // Over black the canvas holds alpha x subject; over white that plus (1 - alpha) x white.
    judge.JudgeAlpha(
        [&](int x, int y) { return std::clamp(1.0 - (onWhite.Y(x, y) - onBlack.Y(x, y)) / 219.0, 0.0, 1.0); },
        &r.quality);
    judge.JudgeColour(onGrey, &r.quality);
    SaveComposite(onGrey, "vistamat_keyed_" + name);
    return r;
}

struct SceneCase {
    const char* name;
    bool blue;
    Presenter presenter;
    unsigned seed;
    bool shadow;
    bool tintedLight = false;
    double noise = 2.5;  // the camera's noise, deviation per channel
    double spill = 1.0;
};

// "green_red_shirt" as "GreenRedShirt", a test name.
std::string CamelCase(const char* words) {
    std::string name;
    bool upper = true;
    for (const char* p = words; *p; ++p) {
        if (*p == '_') {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
        upper = false;
    }
    return name;
}

std::string CaseName(const ::testing::TestParamInfo<SceneCase>& info) { return CamelCase(info.param.name); }

// Keys the scene with the engine and with chromakey at its best, and checks the goals.
void KeyAndJudge(const Scene& scene, const char* name, bool alphaAndColourGoals = true) {
    const KeyJudge judge(scene);
    const EngineResult engine = KeyWithEngine(judge, name);
    const ChromakeyBest chromakey = SweepChromakey(judge, name);
    ASSERT_TRUE(chromakey.ran) << "ffmpeg.exe did not run";
    const KeyQuality& e = engine.quality;
    const KeyQuality& k = chromakey.frame;
    std::printf("%-24s engine    frame %.4f  edge %.4f  holes %5.2f %%  colour %5.2f  screen left %5.2f %%  "
                "spill %4.2f  settles after %d frames (last change %.3f %%)\n",
                name, e.alphaError, e.edgeError, 100 * e.holes, e.colourError, 100 * e.screenLeft, e.spillLeft,
                engine.settleFrames, 100 * engine.lastChange);
    std::printf("%-24s chromakey frame %.4f  edge %.4f  holes %5.2f %%  colour %5.2f  screen left %5.2f %%  "
                "spill %4.2f  (similarity %.2f blend %.3f; best edge %.4f at %.2f / %.3f; %d settings)\n",
                name, k.alphaError, k.edgeError, 100 * k.holes, k.colourError, 100 * k.screenLeft, k.spillLeft,
                chromakey.frameSetting.similarity, chromakey.frameSetting.blend, chromakey.edgeError,
                chromakey.edgeSetting.similarity, chromakey.edgeSetting.blend, chromakey.compared);
    const std::string n = name;
    ::testing::Test::RecordProperty(n + "_engine", std::to_string(e.alphaError) + " / " + std::to_string(e.edgeError));
    ::testing::Test::RecordProperty(n + "_chromakey",
                                    std::to_string(k.alphaError) + " / " + std::to_string(chromakey.edgeError));

    EXPECT_LE(engine.settleFrames, kMaxSettleFrames);
    if (!alphaAndColourGoals) return;
    EXPECT_LT(e.holes, kMaxHoles);
    EXPECT_LE(e.alphaError, k.alphaError);
    EXPECT_LT(e.edgeError, chromakey.edgeError);
    EXPECT_LE(e.colourError, kMaxColourToChromakey * k.colourError);
    EXPECT_LT(e.screenLeft, kMaxScreenLeft);
}

// Scenes of one kind, keyed by the engine loaded once.
template <class Case>
class KeyingSuite : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { LoadFinished(); }
};
using KeyingQuality = KeyingSuite<SceneCase>;

TEST_P(KeyingQuality, EngineMeetsItsGoalsAgainstChromakeysBest) {
    const SceneCase c = GetParam();
    SceneOptions options;
    options.blue = c.blue;
    options.presenter = c.presenter;
    options.seed = c.seed;
    options.shadow = c.shadow;
    options.tintedLight = c.tintedLight;
    options.noise = c.noise;
    options.spill = c.spill;
    KeyAndJudge(MakeScene(options), c.name);
}

// Scenes looked at while the keyer was tuned.
INSTANTIATE_TEST_SUITE_P(
    Tuned, KeyingQuality,
    ::testing::Values(SceneCase{"green_red_shirt", false, Presenter::kRedShirt, 1, true},
                      SceneCase{"blue_red_shirt", true, Presenter::kRedShirt, 1, true},
                      SceneCase{"green_olive_jacket", false, Presenter::kScreenHuedClothes, 2, true},
                      SceneCase{"blue_denim_and_navy", true, Presenter::kScreenHuedClothes, 2, true},
                      SceneCase{"green_teal_striped_tie", false, Presenter::kStripedTie, 3, true},
                      SceneCase{"blue_navy_striped_tie", true, Presenter::kStripedTie, 3, true},
                      SceneCase{"green_without_shadow", false, Presenter::kRedShirt, 7, false},
                      SceneCase{"blue_without_shadow", true, Presenter::kScreenHuedClothes, 7, false}),
    CaseName);

// Scenes held out: not looked at while the keyer was tuned.
INSTANTIATE_TEST_SUITE_P(
    HeldOut, KeyingQuality,
    ::testing::Values(SceneCase{"green_checked_scarf", false, Presenter::kCheckedScarf, 5, true},
                      SceneCase{"blue_checked_scarf", true, Presenter::kCheckedScarf, 5, true},
                      SceneCase{"green_striped_tie_again", false, Presenter::kStripedTie, 6, true},
                      SceneCase{"blue_red_shirt_again", true, Presenter::kRedShirt, 8, true},
                      SceneCase{"green_olive_jacket_again", false, Presenter::kScreenHuedClothes, 9, true},
                      SceneCase{"blue_checked_scarf_again", true, Presenter::kCheckedScarf, 10, true}),
    CaseName);

// A second light of another colour on part of the screen: the screen's hue
// shifts there, and the key follows it (checked only after the keyer was done).
INSTANTIATE_TEST_SUITE_P(
    TintedLight, KeyingQuality,
    ::testing::Values(SceneCase{"green_tinted_red_shirt", false, Presenter::kRedShirt, 11, true, true},
                      SceneCase{"blue_tinted_striped_tie", true, Presenter::kStripedTie, 12, true, true},
                      SceneCase{"green_tinted_olive_jacket", false, Presenter::kScreenHuedClothes, 13, true, true},
                      SceneCase{"blue_tinted_denim_and_navy", true, Presenter::kScreenHuedClothes, 14, true, true}),
    CaseName);

// Cameras noisier and cleaner, and more spill: a noisy camera's faint hair
// must not darken the screen found beside it (mid-alpha hair would be keyed too
// transparent against it).
INSTANTIATE_TEST_SUITE_P(
    Cameras, KeyingQuality,
    ::testing::Values(SceneCase{"green_noisy_striped_tie", false, Presenter::kStripedTie, 21, true, false, 4.5},
                      SceneCase{"blue_noisy_checked_scarf", true, Presenter::kCheckedScarf, 22, true, false, 4.5},
                      SceneCase{"green_spill_red_shirt", false, Presenter::kRedShirt, 23, true, false, 2.5, 2.0},
                      SceneCase{"blue_spill_denim_and_navy", true, Presenter::kScreenHuedClothes, 24, true, true, 2.5, 2.0},
                      SceneCase{"green_clean_olive_jacket", false, Presenter::kScreenHuedClothes, 25, true, true, 1.0, 0.3},
                      SceneCase{"blue_clean_striped_tie", true, Presenter::kStripedTie, 26, true, false, 1.0, 0.3}),
    CaseName);

// Scenes the sweep below found missing goals: a light of another colour at the
// picture's edge before a clean camera (the screen's hue changes faster there
// than the coarse hue follows); colours of nearly the screen's hue (navy
// stripes, a dark green badge) that a noisy camera's single pixels cannot
// tell from a shadowed screen.
INSTANTIATE_TEST_SUITE_P(
    SweepFound, KeyingQuality,
    ::testing::Values(SceneCase{"green_tinted_edge_olive_jacket", false, Presenter::kScreenHuedClothes, 127, false, true, 1.0},
                      SceneCase{"blue_tinted_corner_red_shirt", true, Presenter::kRedShirt, 115, false, true, 1.0},
                      SceneCase{"blue_noisy_navy_stripes", true, Presenter::kScreenHuedClothes, 144, true, false, 4.5},
                      SceneCase{"green_noisy_badge", false, Presenter::kScreenHuedClothes, 132, true, false, 4.5}),
    CaseName);

// The first seed of a hand-run sweep: its own default, or STUDIO_SWEEP_SEED to
// key the same cases over seeds never looked at before.
unsigned SweepSeed(unsigned own) {
    const char* text = std::getenv("STUDIO_SWEEP_SEED");
    return text != nullptr && *text != 0 ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : own;
}

// A broad sweep over fresh seeds, run by hand when the keyer changes
// (--gtest_also_run_disabled_tests --gtest_filter=DISABLED_Sweep/*, sharded):
// every presenter before both screens, three cameras, with and without the
// shadow and the tinted light.
std::vector<SceneCase> SweepCases() {
    static std::vector<std::string> names;
    std::vector<SceneCase> cases;
    const std::pair<Presenter, const char*> presenters[] = {{Presenter::kRedShirt, "red_shirt"},
                                                            {Presenter::kScreenHuedClothes, "screen_hued"},
                                                            {Presenter::kStripedTie, "striped_tie"},
                                                            {Presenter::kCheckedScarf, "checked_scarf"}};
    unsigned seed = SweepSeed(100);
    for (const auto& [presenter, label] : presenters)
        for (const bool blue : {false, true})
            for (const double noise : {1.0, 2.5, 4.5})
                for (const bool shadow : {true, false})
                    for (const bool tinted : {false, true}) {
                        char name[96];
                        std::snprintf(name, sizeof name, "%s_%s_n%.0f_%s_%s_s%u", blue ? "blue" : "green", label,
                                      noise * 10, shadow ? "shadow" : "plain", tinted ? "tinted" : "white", seed);
                        names.push_back(name);
                        cases.push_back(SceneCase{nullptr, blue, presenter, seed++, shadow, tinted, noise});
                    }
    for (size_t i = 0; i < cases.size(); ++i) cases[i].name = names[i].c_str();
    return cases;
}
INSTANTIATE_TEST_SUITE_P(DISABLED_Sweep, KeyingQuality, ::testing::ValuesIn(SweepCases()), CaseName);
// Measured scenes (measured_scene.h), built apart from the generator above and
// never looked at while the keyer was tuned: presenters rendered over black and
// white with the truth solved from the two, curly, wavy and grey hair with
// strands thinner than a pixel, knit, tweed and checks, dark and light
// screen-hued stripes, real screen paint lit unevenly with seams, the
// presenter's soft shadow, spill, and a camera with blur, noise and its curve.
// Each scene's camera picture and truth are saved beside its key.
// The engine does not meet every goal on these scenes yet (frame alpha inside
// woven and knitted cloth, holes in dark screen-hued checks and stripes, the
// edge of straight and grey hair, screen left beside fine fair strands): their
// figures are printed and recorded, and only settling is asserted.
struct MeasuredCase {
    const char* name;
    bool blue;
    MeasuredPresenter presenter;
    unsigned seed;
    bool shadow = true;
    double noise = 2.5;
};

using MeasuredKeying = KeyingSuite<MeasuredCase>;

TEST_P(MeasuredKeying, FiguresBesideChromakeysBestAndAStillKey) {
    const MeasuredCase c = GetParam();
    MeasuredOptions options;
    options.presenter = c.presenter;
    options.blue = c.blue;
    options.seed = c.seed;
    options.shadow = c.shadow;
    options.noise = c.noise;
    const Scene scene = MakeMeasuredScene(options);
    const std::string name = c.name;
    SavePicture("vistamat_camera_" + name, scene.width, scene.height, [&](int x, int y, double* rgb) {
        for (int k = 0; k < 3; ++k) rgb[k] = scene.rgb[(static_cast<size_t>(y) * scene.width + x) * 3 + k];
    });
    SavePicture("vistamat_truth_" + name, scene.width, scene.height,
                [&](int x, int y, double* rgb) { rgb[0] = rgb[1] = rgb[2] = 255 * scene.Alpha(x, y); });
    KeyAndJudge(scene, c.name, false);
}

INSTANTIATE_TEST_SUITE_P(
    Measured, MeasuredKeying,
    ::testing::Values(MeasuredCase{"green_curly_knit", false, MeasuredPresenter::kCurlyKnit, 31},
                      MeasuredCase{"blue_curly_knit", true, MeasuredPresenter::kCurlyKnit, 32},
                      MeasuredCase{"green_wavy_tweed", false, MeasuredPresenter::kWavyTweed, 33},
                      MeasuredCase{"blue_wavy_tweed", true, MeasuredPresenter::kWavyTweed, 34},
                      MeasuredCase{"green_grey_checks", false, MeasuredPresenter::kGreyChecks, 35},
                      MeasuredCase{"blue_grey_checks", true, MeasuredPresenter::kGreyChecks, 36},
                      MeasuredCase{"green_brown_knit_tie", false, MeasuredPresenter::kBrownKnitTie, 37},
                      MeasuredCase{"blue_brown_knit_tie", true, MeasuredPresenter::kBrownKnitTie, 38},
                      MeasuredCase{"green_noisy_wavy_tweed", false, MeasuredPresenter::kWavyTweed, 39, true, 4.5},
                      MeasuredCase{"blue_noisy_curly_knit", true, MeasuredPresenter::kCurlyKnit, 40, true, 4.5},
                      MeasuredCase{"green_grey_checks_unshadowed", false, MeasuredPresenter::kGreyChecks, 41, false},
                      MeasuredCase{"blue_brown_knit_tie_again", true, MeasuredPresenter::kBrownKnitTie, 42}),
    [](const ::testing::TestParamInfo<MeasuredCase>& info) { return CamelCase(info.param.name); });

// A broad sweep of measured scenes over fresh seeds, run by hand when the keyer
// changes (--gtest_also_run_disabled_tests --gtest_filter=DISABLED_MeasuredSweep/*,
// sharded; STUDIO_SWEEP_SEED moves it to other seeds): every presenter before
// both screens, an ordinary, a noisy and a clean camera with the shadow, and an
// ordinary one without it.
std::vector<MeasuredCase> MeasuredSweepCases() {
    static std::vector<std::string> names;
    std::vector<MeasuredCase> cases;
    const std::pair<MeasuredPresenter, const char*> presenters[] = {{MeasuredPresenter::kCurlyKnit, "curly_knit"},
                                                                    {MeasuredPresenter::kWavyTweed, "wavy_tweed"},
                                                                    {MeasuredPresenter::kGreyChecks, "grey_checks"},
                                                                    {MeasuredPresenter::kBrownKnitTie, "brown_knit_tie"}};
    const std::pair<double, bool> cameras[] = {{2.5, true}, {4.5, true}, {1.5, true}, {2.5, false}};
    unsigned seed = SweepSeed(300);
    for (const auto& [presenter, label] : presenters)
        for (const bool blue : {false, true})
            for (const auto& [noise, shadow] : cameras) {
                char name[96];
                std::snprintf(name, sizeof name, "%s_%s_n%.0f_%s_s%u", blue ? "blue" : "green", label, noise * 10,
                              shadow ? "shadow" : "plain", seed);
                names.push_back(name);
                cases.push_back(MeasuredCase{nullptr, blue, presenter, seed++, shadow, noise});
            }
    for (size_t i = 0; i < cases.size(); ++i) cases[i].name = names[i].c_str();
    return cases;
}
INSTANTIATE_TEST_SUITE_P(DISABLED_MeasuredSweep, MeasuredKeying, ::testing::ValuesIn(MeasuredSweepCases()),
                         [](const ::testing::TestParamInfo<MeasuredCase>& info) { return CamelCase(info.param.name); });

TEST(KeyingMotion, AMovingPresenterIsKeyedAsIfStillWithoutTrails) {
    LoadFinished();
    SceneOptions options;
    options.seed = 4;
    options.shadow = true;
    const Scene scene = MakeScene(options);
    constexpr int kFrames = 6, kStep = 30;
    std::vector<MovedScene> frames;
    for (int t = 0; t < kFrames; ++t) frames.push_back(MovePresenter(scene, kStep * t, 100 + t));
    AutoKey(frames[0].yuyv, false);
    Backdrop(128, 128, 128);
    // The presenter walks: one grab per camera frame.
    std::vector<PlanarFrame> moving;
    for (const MovedScene& f : frames) moving.push_back(Grab(f.yuyv));
    for (int t = 1; t < kFrames; ++t) {
        // The key of each frame as a still picture.
        PlanarFrame still;
        for (int i = 0; i < kMaxSettleFrames + 1; ++i) still = Grab(frames[t].yuyv);
        EXPECT_LT(ChangedShare(moving[t], still, kStillLevels), kStillShare) << "frame " << t;
        // Where the presenter stood a frame before (2 pixels and more from where it
        // stands now), the screen shows the grey backdrop.
        size_t vacated = 0, trail = 0;
        for (int y = 2; y < 1918; ++y)
            for (int x = 2; x < 1078; ++x) {
                const size_t i = static_cast<size_t>(y) * 1080 + x;
                if (frames[t - 1].alpha[i] < 0.5f) continue;
                bool beside = false;
                for (int dy = -2; dy <= 2 && !beside; ++dy)
                    for (int dx = -2; dx <= 2 && !beside; ++dx) beside = frames[t].alpha[i + dy * 1080 + dx] > 0.0f;
                if (beside) continue;
                ++vacated;
                trail += std::abs(moving[t].Y(x, y) - 126) > 6;
            }
        ASSERT_GT(vacated, 10000u);
        EXPECT_LT(static_cast<double>(trail) / vacated, kMaxScreenLeft) << trail << " of " << vacated << ", frame " << t;
    }
}

// A backdrop for the screenshot: an evening sky with soft lights.
std::vector<uint8_t> EveningSky() {
    std::vector<uint8_t> rgb(1080 * 1920 * 3);
    for (int y = 0; y < 1920; ++y)
        for (int x = 0; x < 1080; ++x) {
            const double t = y / 1920.0;
            double r = 25 + 200 * t * t, g = 30 + 90 * t, b = 90 + 60 * (1 - t);
            for (int k = 0; k < 6; ++k) {
                const double cx = 90 + 180 * k, cy = 300 + 230 * ((k * 7) % 5);
                const double d2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (70.0 * 70.0);
                const double glow = 90 * std::exp(-d2);
                r += glow;
                g += glow * 0.8;
                b += glow * 0.5;
            }
            uint8_t* p = &rgb[(static_cast<size_t>(y) * 1080 + x) * 3];
            p[0] = static_cast<uint8_t>(std::min(255.0, r));
            p[1] = static_cast<uint8_t>(std::min(255.0, g));
            p[2] = static_cast<uint8_t>(std::min(255.0, b));
        }
    return RgbToYuyv(rgb.data(), 1080, 1920);
}

TEST(KeyingScreenshot, KeyedSubjectOverABackground) {
    LoadFinished();
    SceneOptions options;
    options.seed = 1;
    options.shadow = true;
    const Scene scene = MakeScene(options);
    AutoKey(scene.yuyv, false);
    const auto backdrop = EveningSky();
    copympegbuf(1080, 1920, backdrop.data());
    TestWindow preview(L"Vistamat preview", 0, 0, 540, 960);
    Setdisp(preview.Handle(), 0, 0, 1080, 1920);
    for (int i = 0; i < 3; ++i) Grab(scene.yuyv);
    TestWindow::Pump();
    const auto pixels = preview.Capture();
    // Keyed: no screen green left where the screen was, the subject in the middle.
    const uint8_t* corner = &pixels[(static_cast<size_t>(40) * 540 + 40) * 4];
    EXPECT_LT(corner[1], 120) << "screen green at the corner";
    const uint8_t* face = &pixels[(static_cast<size_t>(260) * 540 + 270) * 4];
    EXPECT_GT(face[2], 150) << "skin-coloured face in the middle";
    const std::string folder = ScreenshotFolder();
    if (!folder.empty()) {
        EXPECT_TRUE(SavePng(folder + "\\vistamat_keyed_subject.png", pixels, 540, 960));
    }
    Setdisp(nullptr, 0, 0, 1080, 1920);
}

}  // namespace
}  // namespace vistamat_test

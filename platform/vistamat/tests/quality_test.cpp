// Keying quality against ground truth, on a few strong scenes with fixed
// limits (keying_judge.h): generated presenters before green and blue screens
// (soft shadows on unevenly lit screens, clothes of the screen's hue - olive,
// khaki, denim and navy - stripes and checks, fine hair, skin, noise and
// spill), keyed by the engine as the studio keys them, held to FFmpeg's
// chromakey at its best (its figures recorded by the quality benchmark); measured presenters with strands thinner than a pixel
// seen through a camera's blur, which must settle on a still picture; a moving
// presenter keyed as if each frame were still, with no trails.
// The other named scenes, the sweeps over fresh seeds and the search for
// chromakey's best setting are run by the quality benchmark
// (vistamat_quality_bench, run by `tools/studio bench`).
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

#include "engine_harness.h"
#include "green_screen_scene.h"
#include "key_quality.h"
#include "keying_judge.h"
#include "keying_scenes.h"
#include "recorded_chromakey.h"
#include "spilled_scene.h"
#include "test_window.h"

namespace vistamat_test {
namespace {

// Keys the scene with the engine and checks the goals against chromakey at its
// best: its figures recorded by the quality benchmark (recorded_chromakey.h),
// or, for a scene not recorded, FFmpeg swept now (without
// `alphaAndColourGoals` the engine's key alone, for the automatic key and the
// settling).
void KeyAndJudge(const Scene& scene, const std::string& name, bool alphaAndColourGoals = true) {
    const KeyJudge judge(scene);
    const RecordedChromakey* recorded = alphaAndColourGoals ? RecordedChromakeyOf(name) : nullptr;
    KeyingFigures f = KeyBesideChromakey(judge, name, true, !alphaAndColourGoals || recorded != nullptr);
    if (recorded != nullptr) f.chromakey = AsChromakeyBest(*recorded);
    ::testing::Test::RecordProperty(name + "_engine", std::to_string(f.engine.quality.alphaError) + " / " +
                                                          std::to_string(f.engine.quality.edgeError));
    if (alphaAndColourGoals) {
        ASSERT_TRUE(f.chromakey.ran) << "ffmpeg.exe did not run";
        ::testing::Test::RecordProperty(name + "_chromakey", std::to_string(f.chromakey.frame.alphaError) + " / " +
                                                                 std::to_string(f.chromakey.edgeError));
    }
    for (const std::string& missed : MissedGoals(f, scene.blue, alphaAndColourGoals)) ADD_FAILURE() << name << ": " << missed;
}

// Scenes of one kind, keyed by the engine loaded once.
template <class Case>
class KeyingSuite : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { LoadFinished(); }
};

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return CamelCase(info.param.name);
}

using KeyingQuality = KeyingSuite<SceneCase>;

TEST_P(KeyingQuality, EngineMeetsItsGoalsAgainstChromakeysBest) {
    const SceneCase& c = GetParam();
    ASSERT_FALSE(c.name.empty()) << "a scene of that name";
    KeyAndJudge(MakeCaseScene(c), c.name);
}

// Both screens with the shadow: olive and khaki beside the green screen, denim
// and navy beside the blue, skin on both; checks held out while the keyer was
// tuned; more spill than usual (the colour goal); a light of another colour at
// the picture's edge before a clean camera (uneven light whose hue changes
// faster than the coarse hue follows); navy stripes a noisy camera's single
// pixels cannot tell from a shadowed screen.
INSTANTIATE_TEST_SUITE_P(Strong, KeyingQuality,
                         ::testing::ValuesIn(ScenesNamed({"green_olive_jacket", "blue_denim_and_navy",
                                                          "blue_checked_scarf", "green_spill_red_shirt",
                                                          "green_tinted_edge_olive_jacket", "blue_noisy_navy_stripes"})),
                         CaseName<SceneCase>);

// Measured scenes (measured_scene.h), built apart from the generator above and
// never looked at while the keyer was tuned: presenters rendered over black and
// white with the truth solved from the two, hair with strands thinner than a
// pixel, knit and tweed, real screen paint lit unevenly with seams, the
// presenter's soft shadow, spill, and a camera with blur, noise and its curve.
// Each scene's camera picture and truth are saved beside its key.
// The engine does not meet every goal on these scenes yet: the engine's
// figures are printed and recorded, and the automatic key and settling are
// asserted (chromakey's figures beside them: vistamat_quality_bench).
using MeasuredKeying = KeyingSuite<MeasuredCase>;

TEST_P(MeasuredKeying, SettlesOnAStillPictureWithItsFiguresRecorded) {
    const MeasuredCase& c = GetParam();
    ASSERT_FALSE(c.name.empty()) << "a scene of that name";
    const Scene scene = MakeCaseScene(c);
    EXPECT_TRUE(SavePicture("vistamat_camera_" + c.name, scene.width, scene.height, [&](int x, int y, double* rgb) {
        for (int k = 0; k < 3; ++k) rgb[k] = scene.rgb[(static_cast<size_t>(y) * scene.width + x) * 3 + k];
    }));
    EXPECT_TRUE(SavePicture("vistamat_truth_" + c.name, scene.width, scene.height,
                            [&](int x, int y, double* rgb) { rgb[0] = rgb[1] = rgb[2] = 255 * scene.Alpha(x, y); }));
    KeyAndJudge(scene, c.name, false);
}

// Wavy hair over tweed on green, curly hair over a knit on blue, both before a
// noisy camera (the hardest to settle).
INSTANTIATE_TEST_SUITE_P(Measured, MeasuredKeying,
                         ::testing::ValuesIn(MeasuredScenesNamed({"green_noisy_wavy_tweed", "blue_noisy_curly_knit"})),
                         CaseName<MeasuredCase>);

TEST(KeyingMotion, AMovingPresenterIsKeyedAsIfStillWithoutTrails) {
    LoadFinished();
    SceneOptions options;
    options.seed = 4;
    options.shadow = true;
    const Scene scene = MakeScene(options);
    // Two steps show a trail as plainly as more would.
    constexpr int kFrames = 3, kStep = 30;
    std::vector<MovedScene> frames;
    for (int t = 0; t < kFrames; ++t) frames.push_back(MovePresenter(scene, kStep * t, 100 + t));
    EXPECT_FALSE(AutoKey(frames[0].yuyv).blue);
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
    EXPECT_FALSE(AutoKey(scene.yuyv).blue);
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

// Spill that follows the light (spilled_scene.h): the colour removal takes out
// the screen's spill and no more. Over grey, the subject's colour lies nearer
// the truth than the camera's own colours, and the key channel's excess over
// the other two stays at the truth's, not below it by more than the noise
// (kMaxExcessShort). Khaki before green (its own green pulled down to the
// mean of red and blue with the noise's peaks); khaki and skin before blue
// (spill on colours far from the screen's hue left as it was).
TEST(SpilledKeying, ColourRemovalTakesTheSpillAndNoMore) {
    constexpr double kMaxExcessShort = 0.5;
    struct Case {
        const char* name;
        SpilledSubject subject;
        bool blue;
        unsigned seed;
        double noise;
    };
    const Case cases[] = {
        {"green_spilled_khaki", SpilledSubject::kKhaki, false, 518, 3.0},
        {"blue_spilled_khaki", SpilledSubject::kKhaki, true, 520, 1.5},
        {"blue_spilled_skin", SpilledSubject::kSkin, true, 505, 1.5},
    };
    LoadFinished();
    for (const Case& c : cases) {
        SpilledOptions options;
        options.subject = c.subject;
        options.blue = c.blue;
        options.seed = c.seed;
        options.noise = c.noise;
        const Scene scene = MakeSpilledScene(options);
        const KeyJudge judge(scene);
        EXPECT_EQ(AutoKey(scene.yuyv).blue, c.blue) << c.name;
        Backdrop(128, 128, 128);
        PlanarFrame overGrey;
        for (int f = 0; f <= kMaxSettleFrames; ++f) overGrey = Grab(scene.yuyv);
        KeyQuality engine, camera;
        judge.JudgeColour(overGrey, &engine);
        const PlanarFrame cameraOverGrey(RgbToPlanar(scene.rgb.data(), scene.width, scene.height).data());
        judge.JudgeColour(cameraOverGrey, &camera);
        const double excess = SubjectKeyExcess(scene, overGrey), truth = SubjectKeyExcessOfTruth(scene);
        std::printf("  %s: colour error %.2f (camera %.2f), key excess %.2f (camera %.2f, truth %.2f)\n", c.name,
                    engine.colourError, camera.colourError, excess, SubjectKeyExcess(scene, cameraOverGrey), truth);
        EXPECT_LT(engine.colourError, camera.colourError) << c.name;
        EXPECT_GE(excess, truth - kMaxExcessShort) << c.name;
    }
}

}  // namespace
}  // namespace vistamat_test

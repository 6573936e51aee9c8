// Keying quality against ground truth: generated green- and blue-screen frames
// with soft hair-like edges, uneven light, sensor noise and spill are keyed by
// the engine (after its automatic key detection) and by FFmpeg's chromakey filter
// (the best of a sweep of its settings). Two scenes have a red shirt; two have
// clothes of the screen's own hue (an olive jacket with a green badge before
// green, denim with blue cuffs and a navy-striped tie before blue), which must
// neither be keyed out nor lose their own colour to the colour removal. The
// engine's alpha must stay within its recorded bound and better than
// chromakey's, and so must the screen colour left on the subject and its edges
// when it is laid over a neutral background.
//
// Saves each keyed scene over grey, and a screenshot of a window painted by the
// engine: the keyed subject over a background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine_harness.h"
#include "ffmpeg_runner.h"
#include "green_screen_scene.h"
#include "test_window.h"

namespace vistamat_test {
namespace {

// Recorded bounds of the engine's results on these scenes (the measured values are
// printed by the test; the bounds leave a margin): mean absolute alpha error,
// spill left and the alpha error at the edges, for the green and the blue
// screen. The edges are mostly fine hair, spilled the most: the engine's error
// there was 0.084 and 0.069 before it keyed each pixel against the subject
// colours around it, and is about 0.064 and 0.059 now.
constexpr double kMaxAlphaError[2] = {0.0045, 0.0035};
constexpr double kMaxSpill[2] = {4.4, 5.5};
constexpr double kMaxEdgeError[2] = {0.080, 0.068};
// Goals on the scenes with clothes of the screen's hue.
constexpr double kMaxHoles = 0.005;          // share of the subject keyed more than half transparent
constexpr double kMaxColourToChromakey = 1.2;

struct Quality {
    double alphaError = 0;     // mean absolute alpha error over the frame
    double edgeError = 0;      // the same over pixels near the subject's outline
    double spillLeft = 0;      // screen colour cast on the subject over grey (8-bit levels)
    double holes = 0;          // share of the subject (truth 0.98 and more) keyed below 0.5
    double colourError = 0;    // mean RGB distance of the subject over grey from its true colour
};

// The subject's pixels: the truth is (nearly) opaque there.
bool InSubject(const Scene& s, int x, int y) { return s.Alpha(x, y) >= 0.98f; }

// Pixels where the truth is neither 0 nor 1, or next to such pixels.
std::vector<char> EdgeBand(const Scene& s) {
    std::vector<char> band(s.alpha.size(), 0);
    for (int y = 1; y < s.height - 1; ++y)
        for (int x = 1; x < s.width - 1; ++x) {
            float lo = 1, hi = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const float a = s.Alpha(x + dx, y + dy);
                    lo = std::min(lo, a);
                    hi = std::max(hi, a);
                }
            band[static_cast<size_t>(y) * s.width + x] = hi - lo > 0.01f || (hi > 0.01f && lo < 0.99f);
        }
    return band;
}

template <class AlphaAt>
void MeasureAlpha(const Scene& s, const std::vector<char>& band, AlphaAt alphaAt, Quality* q) {
    double sum = 0, edge = 0;
    size_t edgeCount = 0, subject = 0, holes = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const double a = alphaAt(x, y);
            const double e = std::fabs(a - s.Alpha(x, y));
            sum += e;
            if (band[static_cast<size_t>(y) * s.width + x]) {
                edge += e;
                ++edgeCount;
            }
            if (InSubject(s, x, y)) {
                ++subject;
                if (a < 0.5) ++holes;
            }
        }
    q->alphaError = sum / s.alpha.size();
    q->edgeError = edgeCount ? edge / edgeCount : 0;
    q->holes = subject ? static_cast<double>(holes) / subject : 0;
}

// How far the subject laid over grey lies from the true subject over grey.
double ColourError(const Scene& s, const PlanarFrame& composite) {
    double sum = 0;
    size_t n = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            if (!InSubject(s, x, y)) continue;
            const float a = s.Alpha(x, y);
            const float* f = s.Foreground(x, y);
            const Rgb c = composite.At(x, y);
            const double d[3] = {c.r - (a * f[0] + (1 - a) * 128), c.g - (a * f[1] + (1 - a) * 128),
                                 c.b - (a * f[2] + (1 - a) * 128)};
            sum += std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            ++n;
        }
    return n ? sum / n : 0;
}

// The keyed scene over grey, for the eye.
void SaveComposite(const PlanarFrame& composite, const std::string& name) {
    const std::string folder = ScreenshotFolder();
    if (folder.empty()) return;
    std::vector<uint8_t> bgra(static_cast<size_t>(PlanarFrame::kWidth) * PlanarFrame::kHeight * 4);
    for (int y = 0; y < PlanarFrame::kHeight; ++y)
        for (int x = 0; x < PlanarFrame::kWidth; ++x) {
            const Rgb c = composite.At(x, y);
            uint8_t* p = &bgra[(static_cast<size_t>(y) * PlanarFrame::kWidth + x) * 4];
            p[0] = static_cast<uint8_t>(std::clamp(std::lround(c.b), 0L, 255L));
            p[1] = static_cast<uint8_t>(std::clamp(std::lround(c.g), 0L, 255L));
            p[2] = static_cast<uint8_t>(std::clamp(std::lround(c.r), 0L, 255L));
            p[3] = 255;
        }
    EXPECT_TRUE(SavePng(folder + "\\" + name + ".png", bgra, PlanarFrame::kWidth, PlanarFrame::kHeight));
}

// The screen colour cast left on the subject and its edges: the keyed picture laid
// over mid grey against the true subject over mid grey, as the excess of the
// screen channel over the other two (only casts toward the screen count).
double SpillCast(const Scene& s, const PlanarFrame& composite) {
    double sum = 0;
    size_t n = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const float a = s.Alpha(x, y);
            if (a < 0.02f) continue;
            const float* f = s.Foreground(x, y);
            const float ideal[3] = {a * f[0] + (1 - a) * 128, a * f[1] + (1 - a) * 128, a * f[2] + (1 - a) * 128};
            const Rgb c = composite.At(x, y);
            const double rgb[3] = {c.r, c.g, c.b};
            sum += std::max(0.0, SpillExcess(rgb, ideal, s.blue));
            ++n;
        }
    return n ? sum / n : 0;
}

void Backdrop(int r, int g, int b) {
    const auto frame = SolidYuyv(1080, 1920, r, g, b);
    copympegbuf(1080, 1920, frame.data());
}

// Keys the scene with the engine as the host does: automatic key, then the values.
void KeyWithEngine(const Scene& s) {
    ResetEngine();
    setdispcap1(0);
    copypeompgbuf(s.width, s.height, s.yuyv.data());
    bool blue = false;
    int high = 0, low = 0, rangeMax = 0, rangeMin = 0;
    autotestkey(&blue, &high, &low, &rangeMax, &rangeMin);
    EXPECT_EQ(blue, s.blue);
    EXPECT_LT(rangeMin, rangeMax);
    EXPECT_GE(high, rangeMin);
    EXPECT_LE(high, rangeMax);
    KeyBlueGreen(blue ? 1 : 0);
    SetKeyPara(high, low, 0, 3, 3, 3, 3);
    std::printf("  autotestkey: %s screen, high %d, low %d, range %d..%d\n", blue ? "blue" : "green", high, low,
                rangeMin, rangeMax);
}

Quality EngineQuality(const Scene& s, const std::vector<char>& band, const std::string& name) {
    KeyWithEngine(s);
    Backdrop(0, 0, 0);
    for (int i = 0; i < 3; ++i) GrabCanvas();
    const PlanarFrame onBlack = GrabCanvas();
    Backdrop(255, 255, 255);
    const PlanarFrame onWhite = GrabCanvas();
    Backdrop(128, 128, 128);
    const PlanarFrame onGrey = GrabCanvas();
    Quality q;
    // Over black the canvas holds alpha x subject; over white that plus (1 - alpha) x white.
    MeasureAlpha(s, band, [&](int x, int y) {
        return std::clamp(1.0 - (onWhite.Y(x, y) - onBlack.Y(x, y)) / 219.0, 0.0, 1.0);
    }, &q);
    q.spillLeft = SpillCast(s, onGrey);
    q.colourError = ColourError(s, onGrey);
    SaveComposite(onGrey, "vistamat_keyed_" + name);
    return q;
}

struct ChromakeyResult {
    bool ran = false;
    Quality best;
    double similarity = 0, blend = 0;
};

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

ChromakeyResult ChromakeySweep(const Scene& s, const std::vector<char>& band, const std::string& name) {
    ChromakeyResult result;
    const std::string input = name + ".yuv";
    if (!WriteFile(input, s.yuyv.data(), s.yuyv.size())) return result;
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%02X%02X%02X", int(std::lround(s.screen[0])), int(std::lround(s.screen[1])),
                  int(std::lround(s.screen[2])));
    std::vector<std::pair<double, double>> settings;
    for (int i = 1; i <= 15; ++i)
        for (double blend : {0.0, 0.02, 0.05, 0.1, 0.15, 0.25}) settings.emplace_back(0.02 * i, blend);
    result.best.alphaError = 1e9;
    std::string bestAlpha;
    constexpr size_t kChunk = 30;  // outputs per run, to bound the disk space used
    for (size_t first = 0; first < settings.size(); first += kChunk) {
        const size_t count = std::min(kChunk, settings.size() - first);
        std::string graph = "[0:v]format=yuva444p,split=" + std::to_string(count);
        for (size_t i = 0; i < count; ++i) graph += "[s" + std::to_string(i) + "]";
        std::string outputs;
        for (size_t i = 0; i < count; ++i) {
            char filter[160];
            std::snprintf(filter, sizeof filter, ";[s%zu]chromakey=color=%s:similarity=%.3f:blend=%.3f,alphaextract[o%zu]",
                          i, colour, settings[first + i].first, settings[first + i].second, i);
            graph += filter;
            outputs += " -map \"[o" + std::to_string(i) + "]\" -f rawvideo -pix_fmt gray " + name + "_" +
                       std::to_string(i) + ".gray";
        }
        const std::string args = "-f rawvideo -pix_fmt yuyv422 -s " + std::to_string(s.width) + "x" +
                                  std::to_string(s.height) + " -i " + input + " -filter_complex \"" + graph + "\"" + outputs;
        const RunResult run = RunFfmpeg(Wide(args));
        if (!run.started || run.exitCode != 0) return result;
        for (size_t i = 0; i < count; ++i) {
            const std::string file = name + "_" + std::to_string(i) + ".gray";
            const std::string alpha = ReadFile(file);
            std::remove(file.c_str());
            if (alpha.size() != s.alpha.size()) return result;
            Quality q;
            MeasureAlpha(s, band, [&](int x, int y) {
                return static_cast<uint8_t>(alpha[static_cast<size_t>(y) * s.width + x]) / 255.0;
            }, &q);
            if (q.alphaError < result.best.alphaError) {
                result.best = q;
                bestAlpha = alpha;
                result.similarity = settings[first + i].first;
                result.blend = settings[first + i].second;
            }
        }
    }
    std::remove(input.c_str());
    // Chromakey passes colours through: lay the camera's picture over grey with its alpha.
    std::vector<uint8_t> composite(s.rgb.size());
    for (size_t i = 0; i < s.alpha.size(); ++i) {
        const double a = static_cast<uint8_t>(bestAlpha[i]) / 255.0;
        for (int c = 0; c < 3; ++c)
            composite[3 * i + c] = static_cast<uint8_t>(std::lround(a * s.rgb[3 * i + c] + (1 - a) * 128));
    }
    const PlanarFrame onGrey(RgbToPlanar(composite.data(), s.width, s.height).data());
    result.best.spillLeft = SpillCast(s, onGrey);
    result.best.colourError = ColourError(s, onGrey);
    result.ran = true;
    return result;
}

struct SceneCase {
    bool blue;
    bool screenHued;  // clothes of the screen's own hue
    const char* name;
};

class KeyingQuality : public ::testing::TestWithParam<SceneCase> {
protected:
    static void SetUpTestSuite() { LoadFinished(); }
};

TEST_P(KeyingQuality, EngineBeatsChromakeyAndStaysWithinItsBound) {
    const SceneCase c = GetParam();
    SceneOptions options;
    options.blue = c.blue;
    options.screenHuedClothes = c.screenHued;
    const Scene scene = MakeScene(options);
    const auto band = EdgeBand(scene);
    const std::string name = c.name;

    const Quality engine = EngineQuality(scene, band, name);
    const ChromakeyResult chromakey = ChromakeySweep(scene, band, name);
    ASSERT_TRUE(chromakey.ran) << "ffmpeg.exe did not run";
    std::printf("%s: engine alpha error %.4f (edges %.4f), holes %.2f %%, colour error %.2f, spill left %.2f levels\n",
                c.name, engine.alphaError, engine.edgeError, 100 * engine.holes, engine.colourError, engine.spillLeft);
    std::printf("%s: chromakey best alpha error %.4f (edges %.4f) at similarity %.2f, blend %.2f; holes %.2f %%, "
                "colour error %.2f, spill left %.2f levels\n",
                c.name, chromakey.best.alphaError, chromakey.best.edgeError, chromakey.similarity, chromakey.blend,
                100 * chromakey.best.holes, chromakey.best.colourError, chromakey.best.spillLeft);
    RecordProperty(name + "_engine_alpha_error", std::to_string(engine.alphaError));
    RecordProperty(name + "_chromakey_alpha_error", std::to_string(chromakey.best.alphaError));

    EXPECT_LT(engine.edgeError, chromakey.best.edgeError);
    EXPECT_LT(engine.edgeError, kMaxEdgeError[c.blue ? 1 : 0]);
    if (!c.screenHued) {
        EXPECT_LT(engine.alphaError, kMaxAlphaError[c.blue ? 1 : 0]);
        EXPECT_LT(engine.spillLeft, kMaxSpill[c.blue ? 1 : 0]);
        EXPECT_LT(engine.alphaError, chromakey.best.alphaError);
        EXPECT_LT(engine.spillLeft, chromakey.best.spillLeft);
    } else {
        // Nothing of the clothes keyed out, and their own colour kept.
        EXPECT_LT(engine.holes, kMaxHoles);
        EXPECT_LE(engine.alphaError, chromakey.best.alphaError);
        EXPECT_LE(engine.colourError, kMaxColourToChromakey * chromakey.best.colourError);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyingQuality,
                         ::testing::Values(SceneCase{false, false, "green"}, SceneCase{true, false, "blue"},
                                           SceneCase{false, true, "green_olive_jacket"},
                                           SceneCase{true, true, "blue_denim_and_navy"}),
                         [](const ::testing::TestParamInfo<SceneCase>& info) {
                             return std::string(info.param.blue ? "Blue" : "Green") +
                                    (info.param.screenHued ? "ScreenHuedClothes" : "Shirt");
                         });

// A backdrop for the screenshot: an evening sky with soft lights.
std::vector<uint8_t> Backdrop() {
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
    const Scene scene = MakeScene(SceneOptions{});
    KeyWithEngine(scene);
    const auto backdrop = Backdrop();
    copympegbuf(1080, 1920, backdrop.data());
    TestWindow preview(L"Vistamat preview", 0, 0, 540, 960);
    Setdisp(preview.Handle(), 0, 0, 1080, 1920);
    for (int i = 0; i < 3; ++i) GrabCanvas();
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

// A scene keyed by the engine as the studio keys it (automatic key, then its
// values, the camera frame fed every frame) and by FFmpeg's chromakey at its
// best, and the goals the engine's key is held to beside chromakey's:
// - holes (alpha below 0.5) in less than 0.5 % of the subject;
// - an alpha error over the frame no more than chromakey's best setting's, and
//   over the edges less than chromakey's best setting for the edges;
// - the subject's colour within 1.2 times chromakey's colour error;
// - less than 0.5 % of the screen, shadow included, above alpha 0.1;
// - a still picture settled within 5 frames: from then on consecutive canvases
//   differ by more than 2 levels in less than 0.1 % of the pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "chromakey_sweep.h"
#include "engine_harness.h"
#include "key_quality.h"
#include "test_window.h"

namespace vistamat_test {

constexpr double kMaxHoles = 0.005;
constexpr double kMaxScreenLeft = 0.005;
constexpr double kMaxColourToChromakey = 1.2;
constexpr int kMaxSettleFrames = 5;
// A still picture is fed this many times (the settling is judged on them:
// settled by frame kMaxSettleFrames, it must stay so over the three pairs after).
constexpr int kStillFrames = 8;
// Consecutive canvases count as the same when fewer than this share of pixels
// differ by more than kStillLevels.
constexpr double kStillShare = 0.001;
constexpr int kStillLevels = 2;

// The share of pixels whose Y, U or V differs by more than `levels`.
double ChangedShare(const PlanarFrame& a, const PlanarFrame& b, int levels);

// A solid backdrop under the keyed camera.
void Backdrop(int r, int g, int b);

// What the engine's automatic key found.
struct AutoKeyValues {
    bool blue = false;
    int high = 0, low = 0, rangeMax = 0, rangeMin = 0;
};

// Keys a 1080 x 1920 picture with the engine as the host does: automatic key, then its values.
AutoKeyValues AutoKey(const std::vector<uint8_t>& yuyv);

// One camera frame as the camera delivers it: fed again before every grab.
PlanarFrame Grab(const std::vector<uint8_t>& yuyv);

struct EngineResult {
    AutoKeyValues key;
    KeyQuality quality;
    int settleFrames = kStillFrames;  // the first frame from which the canvas stays still
    double lastChange = 0;            // share of pixels changed between the last two frames
};

struct KeyingFigures {
    EngineResult engine;
    ChromakeyBest chromakey;
};

// Keys the scene with the engine and, unless `engineOnly`, with chromakey at
// its best, and prints the figures. With `keepPictures` the keyed scene over
// grey is saved in the screenshot folder ("vistamat_keyed_<name>.png").
KeyingFigures KeyBesideChromakey(const KeyJudge& judge, const std::string& name, bool keepPictures,
                                 bool engineOnly = false);

// The goals the figures miss, each told with its figures (none: all met).
// Without `alphaAndColourGoals` only the automatic key and the settling count.
std::vector<std::string> MissedGoals(const KeyingFigures& figures, bool blue, bool alphaAndColourGoals);

// A picture for the eye, saved in the screenshot folder; rgbAt(x, y, out) gives R G B.
template <class RgbAt>
bool SavePicture(const std::string& name, int width, int height, RgbAt rgbAt) {
    const std::string folder = ScreenshotFolder();
    if (folder.empty()) return true;
    std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double c[3];
            rgbAt(x, y, c);
            uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
            for (int k = 0; k < 3; ++k) p[2 - k] = static_cast<uint8_t>(std::clamp(std::lround(c[k]), 0L, 255L));
            p[3] = 255;
        }
    return SavePng(folder + "\\" + name + ".png", bgra, width, height);
}

}  // namespace vistamat_test

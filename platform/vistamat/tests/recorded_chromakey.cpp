#include "recorded_chromakey.h"

#include <cmath>
#include <cstdio>

namespace vistamat_test {
namespace {

// As vistamat_quality_bench prints them (FFmpeg 5.1's chromakey, 360 settings):
// scene, frame alpha error, best edge error, colour error.
constexpr RecordedChromakey kRecorded[] = {
    {"green_olive_jacket", 0.0114, 0.1342, 6.30},
    {"blue_denim_and_navy", 0.0777, 0.1360, 7.50},
    {"blue_checked_scarf", 0.0246, 0.0876, 12.56},
    {"green_spill_red_shirt", 0.0044, 0.1013, 11.92},
    {"green_tinted_edge_olive_jacket", 0.0079, 0.0930, 5.27},
    {"blue_noisy_navy_stripes", 0.0150, 0.1181, 9.59},
};

// Figures are recorded to these steps, as the figures are printed; a fresh
// sweep agrees within half of one.
constexpr double kAlphaStep = 1e-4, kColourStep = 1e-2;

bool Within(double swept, double recorded, double step) { return std::fabs(swept - recorded) <= step / 2 + 1e-12; }

}  // namespace

const RecordedChromakey* RecordedChromakeyOf(const std::string& scene) {
    for (const RecordedChromakey& r : kRecorded)
        if (scene == r.scene) return &r;
    return nullptr;
}

ChromakeyBest AsChromakeyBest(const RecordedChromakey& recorded) {
    ChromakeyBest best;
    best.ran = true;
    best.frame.alphaError = recorded.frameAlphaError;
    best.frame.colourError = recorded.colourError;
    best.edgeError = recorded.edgeError;
    return best;
}

bool AgreesWithRecord(const ChromakeyBest& swept, const RecordedChromakey& recorded) {
    return swept.ran && Within(swept.frame.alphaError, recorded.frameAlphaError, kAlphaStep) &&
           Within(swept.edgeError, recorded.edgeError, kAlphaStep) &&
           Within(swept.frame.colourError, recorded.colourError, kColourStep);
}

std::string RecordLine(const std::string& scene, const ChromakeyBest& swept) {
    char line[160];
    std::snprintf(line, sizeof line, "{\"%s\", %.4f, %.4f, %.2f},", scene.c_str(), swept.frame.alphaError,
                  swept.edgeError, swept.frame.colourError);
    return line;
}

}  // namespace vistamat_test

#include "auto_key.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "keyer.h"

namespace vistamat {
namespace {

constexpr int kStep = ScreenMap::kSampleStep;
// The transparent point lies this many noise deviations below the screen.
constexpr double kNoiseMargin = 3.0;
// Subject samples whose neighbours (kStep away) are all below this n are interior.
constexpr double kSubjectLimit = 0.35;

double Percentile(std::vector<double>& v, double q) {
    if (v.empty()) return 0;
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(q * (v.size() - 1) + 0.5));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

}  // namespace

AutoKeyResult MeasureKey(const Image& picture, bool currentBlue, const KernelSet& kernels) {
    AutoKeyResult result;
    result.blue = currentBlue;
    if (picture.Empty()) return result;
    const int w = picture.Width(), h = picture.Height();

    // Which screen: the colour whose key signal stands out over more of the picture.
    double green = 0, blue = 0;
    int samples = 0, strong = 0;
    for (int y = kStep / 2; y < h; y += kStep) {
        const uint32_t* row = picture.Row(y);
        for (int x = kStep / 2; x < w; x += kStep) {
            ++samples;
            const int dg = KeySignal(row[x], false), db = KeySignal(row[x], true);
            if (dg > 20) green += dg - 20;
            if (db > 20) blue += db - 20;
            if (dg > 20 || db > 20) ++strong;
        }
    }
    if (strong * 100 < samples) return result;  // no screen in view
    result.blue = blue > green;

    // The screen behind every pixel, as the keyer finds it.
    KeySettings settings;
    settings.blue = result.blue;
    settings.cutTop = settings.cutBottom = settings.cutLeft = settings.cutRight = 0;
    Keyer keyer;
    keyer.Measure(picture, settings, kernels);
    if (!keyer.Plate().Valid()) return result;

    // n = key signal relative to the screen behind, on a grid of samples.
    const int gw = (w - kStep / 2 + kStep - 1) / kStep, gh = (h - kStep / 2 + kStep - 1) / kStep;
    std::vector<float> n(static_cast<size_t>(gw) * gh, -1e9f), screen, columns;
    screen.resize(static_cast<size_t>(w) * kPlatePlanes);
    for (int j = 0; j < gh; ++j) {
        const int y = kStep / 2 + j * kStep;
        keyer.Plate().SampleRow(y, screen.data(), columns, kernels);
        const uint32_t* row = picture.Row(y);
        for (int i = 0; i < gw; ++i) {
            const int x = kStep / 2 + i * kStep;
            const float inverse = screen[3 * static_cast<size_t>(w) + x];
            if (inverse > 0) n[static_cast<size_t>(j) * gw + i] = KeySignal(row[x], result.blue) * inverse;
        }
    }
    std::vector<double> screenN, subject;
    for (int j = 1; j + 1 < gh; ++j)
        for (int i = 1; i + 1 < gw; ++i) {
            const float v = n[static_cast<size_t>(j) * gw + i];
            if (v < -1e8f) continue;
            if (v > 0.6f) {
                screenN.push_back(v);
            } else if (v < kSubjectLimit) {
                bool interior = true;
                for (const int o : {-1, 1, -gw, gw})
                    if (n[static_cast<size_t>(j) * gw + i + o] >= kSubjectLimit) interior = false;
                if (interior) subject.push_back(v);
            }
        }
    if (screenN.size() < 16) return result;
    result.screenFound = true;

    // Robust spread of the screen: median absolute deviation.
    const double median = Percentile(screenN, 0.5);
    std::vector<double> deviation(screenN.size());
    for (size_t i = 0; i < screenN.size(); ++i) deviation[i] = std::fabs(screenN[i] - median);
    const double sigma = 1.4826 * Percentile(deviation, 0.5);
    const double transparent = std::clamp(median - kNoiseMargin * sigma, 0.6, 1.2);
    result.highValue = std::clamp(static_cast<int>(std::lround(transparent * 1000 - 900)), -300, 300);

    // The spill on the subject: keep nearly all of its interior opaque.
    const double opaque = subject.size() >= 16 ? Percentile(subject, 0.98) : 0.0;
    result.lowValue = std::clamp(static_cast<int>(std::ceil(std::max(0.0, opaque) * 40)), 0, 20);

    result.rangeMin = std::max(-300, result.highValue - 150);
    result.rangeMax = std::min(300, result.highValue + 150);
    return result;
}

}  // namespace vistamat

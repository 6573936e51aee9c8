#include "tone_generator.h"

#include <cmath>

namespace qcap {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kBaseHz = 440.0;
constexpr double kSwellHz = 0.5;  // loudness cycles per second
}  // namespace

const std::vector<int16_t>& ToneGenerator::Next(int frames) {
    samples_.resize(static_cast<size_t>(frames) * channels_);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(position_ + i) / sample_rate_;
        for (int c = 0; c < channels_; ++c) {
            // Each channel has its own pitch and swells a little after the one before.
            const double hz = kBaseHz * (1.0 + 0.5 * c);
            const double loudness = 0.55 + 0.45 * std::sin(2 * kPi * kSwellHz * t - c * kPi / 2);
            const double value = 12000.0 * loudness * std::sin(2 * kPi * hz * t);
            samples_[static_cast<size_t>(i) * channels_ + c] = static_cast<int16_t>(std::lround(value));
        }
    }
    position_ += frames;
    return samples_;
}

}  // namespace qcap

/*
 * Runs each stereo frame through a shared power detector, the gate, the level control and the
 * limiter, writing the result back in place.
 */
#include "voice_processor.h"

#include "dynamics.h"

#include <algorithm>
#include <cmath>

namespace waveprocess {

namespace {
constexpr double kFullScale = 32768.0;

// A value of 1.0 scales to 32768, one above the int16_t maximum, so it is clamped to 32767.
int16_t ToSample(double x) {
    return static_cast<int16_t>(std::clamp(std::lround(x * kFullScale), -32768L, 32767L));
}
}  // namespace

VoiceProcessor::VoiceProcessor(int sample_rate)
    : detector_weight_(FollowerWeight(10.0, sample_rate)), gate_(sample_rate), level_(sample_rate) {}

void VoiceProcessor::Process(int16_t* samples, size_t frames) {
    for (size_t i = 0; i < frames; ++i) {
        const double left = samples[2 * i] / kFullScale;
        const double right = samples[2 * i + 1] / kFullScale;
        power_ += detector_weight_ * ((left * left + right * right) / 2.0 - power_);
        // The gate must run first: its Next sets the voice flag that the level control reads for
        // this same frame.
        const double gate_gain = gate_.Next(power_);
        const double gain = gate_gain * level_.Next(power_, gate_.HearsVoice());
        samples[2 * i] = ToSample(limiter_(left * gain));
        samples[2 * i + 1] = ToSample(limiter_(right * gain));
    }
}

void VoiceProcessor::Reset() {
    power_ = 0.0;
    gate_.Reset();
    level_.Reset();
}

}  // namespace waveprocess

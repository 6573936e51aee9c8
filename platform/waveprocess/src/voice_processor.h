// The processing chain of one microphone: level detector, noise gate, level
// control and soft limiter, applied in place to 16-bit interleaved stereo.
#pragma once

#include "level_control.h"
#include "noise_gate.h"
#include "soft_limiter.h"

#include <cstddef>
#include <cstdint>

namespace waveprocess {

class VoiceProcessor {
public:
    explicit VoiceProcessor(int sample_rate);

    // `frames` sample frames (left, right) in place.
    void Process(int16_t* samples, size_t frames);

    void Reset();

    const NoiseGate& Gate() const { return gate_; }
    const LevelControl& Level() const { return level_; }

private:
    double detector_weight_;  // 10 ms mean-square follower
    double power_ = 0.0;
    NoiseGate gate_;
    LevelControl level_;
    SoftLimiter limiter_;
};

}  // namespace waveprocess

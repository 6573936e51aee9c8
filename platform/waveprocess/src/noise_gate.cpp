/*
 * Compares each frame's power with two thresholds to open or close the gate, then moves the gain
 * smoothly towards 1 or the floor.
 */
#include "noise_gate.h"

#include "dynamics.h"

namespace waveprocess {

NoiseGate::NoiseGate(int sample_rate, const NoiseGateSettings& settings)
    : open_power_(DbToPower(settings.open_db)),
      close_power_(DbToPower(settings.close_db)),
      hold_frames_(static_cast<long>(settings.hold_ms * sample_rate / 1000.0)),
      floor_gain_(DbToGain(settings.floor_db)),
      attack_weight_(FollowerWeight(settings.attack_ms, sample_rate)),
      release_weight_(FollowerWeight(settings.release_ms, sample_rate)),
      gain_(floor_gain_) {}

double NoiseGate::Next(double power) {
    if (power >= open_power_) {
        open_ = true;
        below_frames_ = 0;
    } else if (open_ && power < close_power_ && ++below_frames_ > hold_frames_) {
        // At 44100 Hz the hold is 8820 frames, so the 8821st quiet frame closes the gate.
        open_ = false;
    } else if (power >= close_power_) {
        // A level between the thresholds restarts the hold, so only an unbroken quiet run closes
        // the gate.
        below_frames_ = 0;
    }
    voice_ = open_ && power >= close_power_;
    const double target = open_ ? 1.0 : floor_gain_;
    gain_ += (target > gain_ ? attack_weight_ : release_weight_) * (target - gain_);
    return gain_;
}

void NoiseGate::Reset() {
    open_ = false;
    voice_ = false;
    below_frames_ = 0;
    gain_ = floor_gain_;
}

}  // namespace waveprocess

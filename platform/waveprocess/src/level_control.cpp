/*
 * Steers a gain towards a target loudness: each frame feeds a slow power estimate while a voice is
 * heard, and once per block the gain steps towards what the estimate asks for.
 */
#include "level_control.h"

#include "dynamics.h"

#include <algorithm>

namespace waveprocess {

// The estimate starts at the target, so the wanted gain starts at 0 dB.
LevelControl::LevelControl(int sample_rate, const LevelControlSettings& settings)
    : settings_(settings),
      loudness_weight_(FollowerWeight(settings.loudness_ms, sample_rate)),
      step_db_(settings.max_slope_db * kUpdateFrames / sample_rate),
      loudness_(DbToPower(settings.target_db)) {}

double LevelControl::Next(double power, bool voice) {
    if (voice) loudness_ += loudness_weight_ * (power - loudness_);
    if (++frames_ < kUpdateFrames) return gain_;
    frames_ = 0;
    if (voice) {
        const double wanted = std::clamp(settings_.target_db - PowerToDb(loudness_),
                                         settings_.min_gain_db, settings_.max_gain_db);
        // At 44100 Hz a step is 6 * 64 / 44100, about 0.0087 dB.
        gain_db_ += std::clamp(wanted - gain_db_, -step_db_, step_db_);
        gain_ = DbToGain(gain_db_);
    }
    return gain_;
}

void LevelControl::Reset() {
    loudness_ = DbToPower(settings_.target_db);
    gain_db_ = 0.0;
    gain_ = 1.0;
    frames_ = 0;
}

}  // namespace waveprocess

// Gentle automatic level control: a slow loudness estimate of the voice steers
// a gain towards the target level, within limits and at a limited speed.
#pragma once

namespace waveprocess {

struct LevelControlSettings {
    double target_db = -20.0;      // loudness aimed at (dBFS, mean square)
    double min_gain_db = -6.0;
    double max_gain_db = 12.0;
    double max_slope_db = 6.0;     // fastest gain change, dB per second
    double loudness_ms = 300.0;    // time constant of the loudness estimate
};

class LevelControl {
public:
    LevelControl(int sample_rate, const LevelControlSettings& settings = {});

    // One sample frame of detected mean-square `power`; the estimate follows
    // only while `voice` is true (the noise gate hears a voice), so pauses and
    // noise do not pull the gain up. Returns the gain to apply.
    double Next(double power, bool voice);

    double GainDb() const { return gain_db_; }
    void Reset();

private:
    static constexpr int kUpdateFrames = 64;  // the gain moves once per block

    LevelControlSettings settings_;
    double loudness_weight_;
    double step_db_;  // largest move per update

    double loudness_;  // mean-square estimate
    double gain_db_ = 0.0;
    double gain_ = 1.0;
    int frames_ = 0;
};

}  // namespace waveprocess

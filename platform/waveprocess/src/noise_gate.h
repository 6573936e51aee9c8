// Noise gate: turns the sound down while its level stays below the threshold,
// with hysteresis and a hold time so that pauses between words do not chop.
#pragma once

namespace waveprocess {

struct NoiseGateSettings {
    double open_db = -50.0;     // level (dBFS, mean square) that opens the gate
    double close_db = -56.0;    // level below which the gate starts to close
    double hold_ms = 200.0;     // how long the level must stay below close_db
    double floor_db = -24.0;    // gain while closed
    double attack_ms = 2.0;     // gain rise time constant when opening
    double release_ms = 150.0;  // gain fall time constant when closing
};

class NoiseGate {
public:
    NoiseGate(int sample_rate, const NoiseGateSettings& settings = {});

    // The gain for one sample frame whose detected mean-square level is `power`.
    double Next(double power);

    bool IsOpen() const { return open_; }
    // Open and the level above the closing threshold: someone is speaking now
    // (not the hold after the last word).
    bool HearsVoice() const { return voice_; }
    void Reset();

private:
    double open_power_;
    double close_power_;
    long hold_frames_;
    double floor_gain_;
    double attack_weight_;
    double release_weight_;

    bool open_ = false;
    bool voice_ = false;
    long below_frames_ = 0;
    double gain_;
};

}  // namespace waveprocess

// Conversions shared by the gain stages: decibels, powers and the smoothing
// coefficients of one-pole followers.
#pragma once

#include <cmath>

namespace waveprocess {

inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }
inline double DbToPower(double db) { return std::pow(10.0, db / 10.0); }

// Level in dB of a mean-square power (1.0 = full scale); very low for silence.
inline double PowerToDb(double power) { return 10.0 * std::log10(power + 1e-20); }

// Per-step weight of a one-pole follower with time constant `ms` that is
// updated `rate` times a second: state += weight * (input - state).
inline double FollowerWeight(double ms, double rate) {
    return 1.0 - std::exp(-1000.0 / (ms * rate));
}

}  // namespace waveprocess

// Test signals for the voice processor: tones and noise at a given level, and
// level measurement of the processed sound.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace wavetest {

constexpr int kRate = 44100;

// Interleaved stereo; levels are mean-square dBFS (a full-scale sine is -3 dBFS).
inline std::vector<int16_t> Tone(double seconds, double left_db, double right_db, double hz = 440.0) {
    const size_t frames = static_cast<size_t>(seconds * kRate);
    std::vector<int16_t> pcm(frames * 2);
    const double pi = std::acos(-1.0);
    const double left = 32768.0 * std::sqrt(2.0) * std::pow(10.0, left_db / 20.0);
    const double right = 32768.0 * std::sqrt(2.0) * std::pow(10.0, right_db / 20.0);
    for (size_t i = 0; i < frames; ++i) {
        const double s = std::sin(2 * pi * hz * static_cast<double>(i) / kRate);
        pcm[2 * i] = static_cast<int16_t>(std::lround(left * s));
        pcm[2 * i + 1] = static_cast<int16_t>(std::lround(right * s));
    }
    return pcm;
}

inline std::vector<int16_t> Noise(double seconds, double db, unsigned seed = 7) {
    const size_t frames = static_cast<size_t>(seconds * kRate);
    std::vector<int16_t> pcm(frames * 2);
    std::mt19937 random(seed);
    std::normal_distribution<double> gauss(0.0, 32768.0 * std::pow(10.0, db / 20.0));
    for (int16_t& s : pcm) s = static_cast<int16_t>(std::lround(gauss(random)));
    return pcm;
}

inline void Append(std::vector<int16_t>& to, const std::vector<int16_t>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Mean-square level in dBFS of one channel (0 left, 1 right) over [from, to) seconds.
inline double LevelDb(const std::vector<int16_t>& pcm, int channel, double from, double to) {
    const size_t first = static_cast<size_t>(from * kRate), last = static_cast<size_t>(to * kRate);
    double sum = 0;
    for (size_t i = first; i < last; ++i) {
        const double x = pcm[2 * i + static_cast<size_t>(channel)] / 32768.0;
        sum += x * x;
    }
    return 10.0 * std::log10(sum / static_cast<double>(last - first) + 1e-20);
}

}  // namespace wavetest

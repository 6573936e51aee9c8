#include "level_meter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace compressor {

int LevelFromSquares(double sum_of_squares, int pairs) {
    // log10(0) would be minus infinity, whose conversion to int is undefined:
    // silence gets its level explicitly.
    if (sum_of_squares <= 0.0 || pairs <= 0) return kSilenceLevel;
    return static_cast<int>(20.0 * std::log10(std::sqrt(sum_of_squares / pairs) / 10.0));
}

void LevelMeter::OnBuffer(const uint8_t* pcm, size_t bytes) {
    if (counter_ < kBuffersPerMeasure - 1) {
        ++counter_;
        return;
    }
    counter_ = 0;
    const int pairs = static_cast<int>(std::min<size_t>(kWindowPairs, bytes / 4));
    if (pairs == 0) return;
    int16_t samples[kWindowPairs * 2];
    std::memcpy(samples, pcm, static_cast<size_t>(pairs) * 4);
    double left = 0, right = 0;
    for (int i = 0; i < pairs; ++i) {
        left += static_cast<double>(samples[2 * i]) * samples[2 * i];
        right += static_cast<double>(samples[2 * i + 1]) * samples[2 * i + 1];
    }
    // The level is always taken over the full window length, as the meter's
    // scale expects; a short buffer reads lower, never out of bounds.
    left_.store(LevelFromSquares(left, kWindowPairs), std::memory_order_relaxed);
    right_.store(LevelFromSquares(right, kWindowPairs), std::memory_order_relaxed);
}

}  // namespace compressor

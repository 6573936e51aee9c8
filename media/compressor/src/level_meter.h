// Left and right levels of the microphone, measured on every fourth PCM
// buffer from its first 128 stereo sample pairs.
#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>

namespace compressor {

// The level for an RMS of sqrt(sum_of_squares / pairs): 20 * log10(RMS / 10),
// truncated toward zero. Digital silence has no finite level: kSilenceLevel.
constexpr int kSilenceLevel = INT_MIN;
int LevelFromSquares(double sum_of_squares, int pairs);

class LevelMeter {
public:
    static constexpr int kWindowPairs = 128;
    static constexpr int kBuffersPerMeasure = 4;

    // One buffer of 16-bit interleaved stereo PCM (`bytes` long). A buffer
    // shorter than the window contributes the pairs it holds.
    void OnBuffer(const uint8_t* pcm, size_t bytes);

    int Left() const { return left_.load(std::memory_order_relaxed); }
    int Right() const { return right_.load(std::memory_order_relaxed); }

private:
    int counter_ = 0;  // buffers since the last measurement, 0-3
    std::atomic<int> left_{0};
    std::atomic<int> right_{0};
};

}  // namespace compressor

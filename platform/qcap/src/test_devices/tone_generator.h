// The test microphone's sound when it has no file: one sine tone per channel
// whose loudness swells and fades, so that level meters move.
#pragma once

#include <cstdint>
#include <vector>

namespace qcap {

class ToneGenerator {
public:
    ToneGenerator(int channels, int sample_rate) : channels_(channels), sample_rate_(sample_rate) {}

    // The next `frames` sample frames, 16-bit interleaved.
    const std::vector<int16_t>& Next(int frames);

private:
    int channels_;
    int sample_rate_;
    long long position_ = 0;  // sample frames produced so far
    std::vector<int16_t> samples_;
};

}  // namespace qcap

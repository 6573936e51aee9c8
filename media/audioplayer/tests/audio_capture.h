// What the sound device played, read back from the file the test runner's
// sound device writes (STUDIO_AUDIO_FILE): 32-bit float stereo at the device
// rate, to which Wine's mixer converts everything it plays.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace capture {

const double kDeviceRate = 48000.0;

// Whether the runner writes the sound to a file for this test program.
bool Available();
// The capture's current length; read what came after it with Since.
size_t Mark();
// The mark once the device has played out what an earlier song left in its
// buffers (the capture ends in silence), or after 5 s.
size_t SettledMark();
// Interleaved left/right samples written after the mark (from the start when
// the device reopened the file in between).
std::vector<float> Since(size_t mark);

struct Channels {
    std::vector<float> left, right;
};
// The frames that carry sound (silence around and between songs left out).
Channels Audible(const std::vector<float>& interleaved);
// Frequency of a steady tone by its zero crossings, in Hz at the device rate.
double ToneHz(const std::vector<float>& samples, size_t from = 0, size_t count = ~size_t(0));
double Rms(const std::vector<float>& samples);
// Tones of consecutive windows of the samples (for sound that changes).
std::vector<double> ToneSteps(const std::vector<float>& samples, size_t window);

}  // namespace capture

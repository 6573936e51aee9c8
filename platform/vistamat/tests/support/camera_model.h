// A camera's own marks on the light that reaches it, shared by the test scenes
// that model one: the lens's slight blur, and the sensor's noise before the
// curve to 8 bits.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "measured_presenter.h"

namespace vistamat_test {

// The lens's blur, under a pixel: a Gaussian of `deviation` pixels (taps out
// to two pixels each way, the picture's edge repeated), along the rows and then
// down the columns, of a picture of three floats a pixel.
void BlurUnderAPixel(std::vector<float>& picture, int width, int height, double deviation);

// The sensor's linear light with its noise, through the curve to 8 bits. Shot
// noise grows with the light, read noise does not; `noise` is the deviation at
// mid grey after the curve, a fifth of its variance read noise. `gauss()`
// draws a standard normal; `display(linear)` gives display levels.
template <class Gauss, class Display>
std::vector<uint8_t> NoisyDisplayBytes(const std::vector<float>& sensor, double noise, Gauss&& gauss, const Display& display) {
    const double midGrey = ToLinear(128);
    const double slope = (ToDisplay(static_cast<float>(midGrey) + 1e-3f) - ToDisplay(static_cast<float>(midGrey))) / 1e-3;
    const double deviation = noise / slope;
    const double read2 = 0.2 * deviation * deviation, shot = 0.8 * deviation * deviation / midGrey;
    std::vector<uint8_t> bytes(sensor.size());
    for (size_t i = 0; i < sensor.size(); ++i) {
        const double v = sensor[i];
        const double noisy = v + std::sqrt(read2 + shot * std::max(0.0, v)) * gauss();
        bytes[i] = static_cast<uint8_t>(std::clamp(std::lround(display(static_cast<float>(noisy))), 0L, 255L));
    }
    return bytes;
}

}  // namespace vistamat_test

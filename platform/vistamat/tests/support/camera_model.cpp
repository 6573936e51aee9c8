/*
 * Softens an interleaved three-channel float picture in place, in two one-dimensional passes
 * joined by a scratch buffer.
 */
#include "camera_model.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vistamat_test {

void BlurUnderAPixel(std::vector<float>& picture, int w, int h, double deviation) {
    float taps[5], tapSum = 0;
    // A deviation of 0.5 weighs the centre 1, its neighbours about 0.135; zero would give 0/0
    // here.
    for (int k = -2; k <= 2; ++k) tapSum += taps[k + 2] = static_cast<float>(std::exp(-k * k / (2 * deviation * deviation)));
    // Weights summing to one keep flat areas at their level.
    for (float& t : taps) t /= tapSum;
    // Written apart, since later pixels still read their unblurred neighbours.
    std::vector<float> pass(picture.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                float v = 0;
                for (int k = -2; k <= 2; ++k) v += taps[k + 2] * picture[(static_cast<size_t>(y) * w + std::clamp(x + k, 0, w - 1)) * 3 + c];
                pass[(static_cast<size_t>(y) * w + x) * 3 + c] = v;
            }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                float v = 0;
                for (int k = -2; k <= 2; ++k) v += taps[k + 2] * pass[(static_cast<size_t>(std::clamp(y + k, 0, h - 1)) * w + x) * 3 + c];
                picture[(static_cast<size_t>(y) * w + x) * 3 + c] = v;
            }
}

}  // namespace vistamat_test

/*
 * Paints a small block straight into the caller's pixel buffer around each usable landmark.
 */
#include "landmark_marks.h"

#include <algorithm>
#include <cmath>

namespace QelmoraExampleSpace {

void DrawLandmarkMarks(unsigned char* frame, int width, int height, const float* points, int count) {
    for (int i = 0; i < count; ++i) {
        const float fx = points[2 * i], fy = points[2 * i + 1];
        // Far-off or undefined points would not fit an int.
        if (!(std::fabs(fx) < 1e6f && std::fabs(fy) < 1e6f)) continue;
        const int x = static_cast<int>(fx), y = static_cast<int>(fy);
        // The clamped bounds do the clipping: x = 0 gives columns 0 to 1, while x = -5 gives 0 to
        // -4, so the loop never runs.
        for (int py = std::max(y - 1, 0); py <= std::min(y + 1, height - 1); ++py) {
            for (int px = std::max(x - 1, 0); px <= std::min(x + 1, width - 1); ++px) {
                unsigned char* p = frame + (static_cast<size_t>(py) * width + px) * 4;
                p[0] = 0;
                p[1] = 255;
                p[2] = 255;
            }
        }
    }
}

}  // namespace QelmoraExampleSpace

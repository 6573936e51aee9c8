/*
 * Sorts the pixels of a scene's truth into classes and measures how far a keyed picture over grey
 * strays from that truth in colour. The constructor fills one byte of class bits per pixel, and
 * JudgeColour reads them with the same row-by-row index. The judge refers to the scene without
 * copying it, so the scene must outlive the judge.
 */
#include "key_quality.h"

#include <algorithm>
#include <cmath>

namespace vistamat_test {

KeyJudge::KeyJudge(const Scene& scene) : scene_(scene), classes_(scene.alpha.size(), 0) {
    const int w = scene.width, h = scene.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const float a = scene.alpha[i];
            uint8_t c = 0;
            // Below half an 8-bit level a pixel counts as bare screen. The bits can combine: a
            // bare pixel beside a hair is both screen and edge.
            if (a < 0.5f / 255) c |= kScreenPixel;
            if (a >= 0.98f) c |= kSubjectPixel;
            // The edge: truth neither 0 nor 1 in the pixel or next to it.
            if (x > 0 && y > 0 && x + 1 < w && y + 1 < h) {
                float lo = 1, hi = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const float n = scene.Alpha(x + dx, y + dy);
                        lo = std::min(lo, n);
                        hi = std::max(hi, n);
                    }
                if (hi - lo > 0.01f || (hi > 0.01f && lo < 0.99f)) c |= kEdgePixel;
            }
            classes_[i] = c;
        }
}

void KeyJudge::JudgeColour(const PlanarFrame& overGrey, KeyQuality* q) const {
    double colour = 0, spill = 0;
    size_t subject = 0, covered = 0;
    for (int y = 0; y < scene_.height; ++y)
        for (int x = 0; x < scene_.width; ++x) {
            const float a = scene_.Alpha(x, y);
            if (a < 0.02f) continue;
            const float* f = scene_.Foreground(x, y);
            // The truth laid over grey 128: a half-covered pixel whose channel is 200 should read
            // 0.5 * 200 + 0.5 * 128 = 164.
            const float ideal[3] = {a * f[0] + (1 - a) * 128, a * f[1] + (1 - a) * 128, a * f[2] + (1 - a) * 128};
            const Rgb c = overGrey.At(x, y);
            const double rgb[3] = {c.r, c.g, c.b};
            // Only casts toward the screen count as spill.
            spill += std::max(0.0, SpillExcess(rgb, ideal, scene_.blue));
            ++covered;
            if (classes_[static_cast<size_t>(y) * scene_.width + x] & kSubjectPixel) {
                const double d[3] = {rgb[0] - ideal[0], rgb[1] - ideal[1], rgb[2] - ideal[2]};
                colour += std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                ++subject;
            }
        }
    q->colourError = subject ? colour / subject : 0;
    q->spillLeft = covered ? spill / covered : 0;
}

}  // namespace vistamat_test

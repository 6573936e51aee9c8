// How well a key matches a generated scene's truth: the figures on which the
// quality test compares the engine with FFmpeg's chromakey.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "green_screen_scene.h"
#include "yuv_convert.h"

namespace vistamat_test {

struct KeyQuality {
    double alphaError = 0;   // mean absolute alpha error over the frame
    double edgeError = 0;    // the same over the outline and the hair (truth between 0 and 1, and beside it)
    double holes = 0;        // share of the subject (truth 0.98 and more) keyed below 0.5
    double screenLeft = 0;   // share of the screen (truth 0, shadow included) keyed above 0.1
    double colourError = 0;  // mean RGB distance of the subject over grey from the truth over grey
    double spillLeft = 0;    // screen colour cast on the subject and its edges over grey (8-bit levels)
};

// What a pixel of the truth counts for (bits).
enum TruthClass : uint8_t { kScreenPixel = 1, kSubjectPixel = 2, kEdgePixel = 4 };

class KeyJudge {
public:
    explicit KeyJudge(const Scene& scene);
    const Scene& scene() const { return scene_; }
    uint8_t ClassOf(size_t i) const { return classes_[i]; }

    // The alpha figures of a key whose alpha at (x, y) alphaAt gives (0..1).
    template <class AlphaAt>
    void JudgeAlpha(AlphaAt alphaAt, KeyQuality* q) const {
        double sum = 0, edge = 0;
        size_t edges = 0, subject = 0, holes = 0, screen = 0, left = 0;
        for (int y = 0; y < scene_.height; ++y)
            for (int x = 0; x < scene_.width; ++x) {
                const size_t i = static_cast<size_t>(y) * scene_.width + x;
                const double a = alphaAt(x, y);
                const double e = a > scene_.alpha[i] ? a - scene_.alpha[i] : scene_.alpha[i] - a;
                sum += e;
                const uint8_t c = classes_[i];
                if (c & kEdgePixel) {
                    edge += e;
                    ++edges;
                }
                if (c & kSubjectPixel) {
                    ++subject;
                    holes += a < 0.5;
                }
                if (c & kScreenPixel) {
                    ++screen;
                    left += a > 0.1;
                }
            }
        q->alphaError = sum / scene_.alpha.size();
        q->edgeError = edges ? edge / edges : 0;
        q->holes = subject ? static_cast<double>(holes) / subject : 0;
        q->screenLeft = screen ? static_cast<double>(left) / screen : 0;
    }

    // The colour figures of the key laid over mid grey (the canvas as the engine
    // composes it, or a picture converted the same way).
    void JudgeColour(const PlanarFrame& overGrey, KeyQuality* q) const;

private:
    const Scene& scene_;
    std::vector<uint8_t> classes_;
};

}  // namespace vistamat_test

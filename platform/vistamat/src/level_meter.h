// The microphone meter drawn into the preview: two bars (left, right) at the
// right edge, from the host's two pictures (empty and full) or plain colours.
#pragma once

#include "image.h"
#include "kernels.h"

namespace vistamat {

class LevelMeter {
public:
    static constexpr double kFullScale = 66.0;  // level of a full-scale signal

    // Sets the full (lit) or empty picture; straight-alpha BGRA; an empty image
    // returns to plain colours.
    void SetPicture(bool lit, const Image& picture, const KernelSet& kernels);

    // Draws the bars for the two levels into `target`, a preview whose scale
    // against the canvas is `scale`.
    void Draw(Image& target, double scale, int left, int right, const KernelSet& kernels);

    void Release();

private:
    void PrepareBars(int width, int height, const KernelSet& kernels);
    void DrawBar(Image& target, int x, int y, double fraction, const KernelSet& kernels);

    Image lit_, empty_;              // the host's pictures, premultiplied
    Image litBar_, emptyBar_;        // scaled to the bar size
    int barWidth_ = 0, barHeight_ = 0;
    bool stale_ = true;
    double shown_[2] = {0, 0};       // displayed fractions, falling slowly
};

}  // namespace vistamat

// Composes the canvas from the layers of one frame, a band of rows at a time, so
// that the worker threads can share a frame.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"
#include "kernels.h"
#include "resampler.h"

namespace vistamat {

struct SceneLayers {
    struct Picture {
        const Image* image = nullptr;  // premultiplied
        LayerSampler sampler;
    };

    const Image* background = nullptr;  // canvas-sized, opaque; black when null
    const Image* second = nullptr;      // opaque
    LayerSampler secondSampler;
    const Image* person = nullptr;      // premultiplied (the keyed first video)
    LayerSampler personSampler;
    bool personOpaque = false;          // keying off: copy instead of blending
    const Image* front = nullptr;       // canvas-sized, premultiplied
    const std::vector<int32_t>* frontSpans = nullptr;  // per row: first and end column with coverage
    std::vector<Picture> pictures;      // overlays, then caption layers, bottom to top
};

void ComposeRows(const SceneLayers& scene, Image& canvas, int y0, int y1, SamplerScratch& scratch,
                 const KernelSet& kernels);

// Per row of a premultiplied picture: the first and the end column whose alpha
// is not zero (0, 0 for a transparent row).
void FindCoveredSpans(const Image& picture, std::vector<int32_t>& spans);

}  // namespace vistamat

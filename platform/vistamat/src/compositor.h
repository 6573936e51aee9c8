// Composes the canvas from the layers of one frame, a band of rows at a time, so
// that the worker threads can share a frame.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"
#include "frame_slot.h"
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
    const std::vector<int32_t>* personSpans = nullptr;  // per person row: first and end covered column
    const Image* front = nullptr;       // canvas-sized, premultiplied
    const CoveredRuns* frontRuns = nullptr;
    std::vector<Picture> pictures;      // overlays, then caption layers, bottom to top
};

void ComposeRows(const SceneLayers& scene, Image& canvas, int y0, int y1, SamplerScratch& scratch,
                 const KernelSet& kernels);

// Per row y0..y1 of `area` of a premultiplied picture: the first and the end
// column whose alpha is not zero, at spans[2 * y] and spans[2 * y + 1] (equal for
// a transparent row); spans must hold two entries per picture row.
void FindCoveredSpans(const Image& picture, const Rect& area, int y0, int y1, std::vector<int32_t>& spans);
// The runs of columns of every row that are not transparent; gaps shorter than
// `minGap` are bridged.
void FindCoveredRuns(const Image& picture, int minGap, CoveredRuns& covered);

}  // namespace vistamat

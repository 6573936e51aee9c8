#include "compositor.h"

#include <algorithm>
#include <cstring>

namespace vistamat {

namespace {

void BlendSampled(const Image& image, const LayerSampler& sampler, bool opaque, uint32_t* canvasRow, int y,
                  SamplerScratch& scratch, const KernelSet& k) {
    if (sampler.Empty() || y < sampler.YBegin() || y >= sampler.YEnd()) return;
    const int x0 = sampler.XBegin(), count = sampler.XEnd() - sampler.XBegin();
    if (opaque) {
        sampler.SampleRow(image, y, canvasRow + x0, scratch, k);
    } else {
        k.overRow(canvasRow + x0, sampler.RowPointer(image, y, scratch, k), count);
    }
}

}  // namespace

void ComposeRows(const SceneLayers& scene, Image& canvas, int y0, int y1, SamplerScratch& scratch,
                 const KernelSet& k) {
    const int width = canvas.Width();
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = canvas.Row(y);
        if (scene.background)
            std::memcpy(row, scene.background->Row(y), sizeof(uint32_t) * width);
        else
            std::fill_n(row, width, 0xFF000000u);
        if (scene.second) BlendSampled(*scene.second, scene.secondSampler, true, row, y, scratch, k);
        if (scene.person)
            BlendSampled(*scene.person, scene.personSampler, scene.personOpaque, row, y, scratch, k);
        if (scene.front) {
            const int begin = scene.frontSpans ? (*scene.frontSpans)[2 * y] : 0;
            const int end = scene.frontSpans ? (*scene.frontSpans)[2 * y + 1] : width;
            if (end > begin) k.overRow(row + begin, scene.front->Row(y) + begin, end - begin);
        }
        for (const auto& picture : scene.pictures)
            BlendSampled(*picture.image, picture.sampler, false, row, y, scratch, k);
    }
}

void FindCoveredSpans(const Image& picture, std::vector<int32_t>& spans) {
    spans.assign(static_cast<size_t>(picture.Height()) * 2, 0);
    for (int y = 0; y < picture.Height(); ++y) {
        const uint32_t* row = picture.Row(y);
        int first = 0, end = picture.Width();
        while (first < end && (row[first] >> 24) == 0) ++first;
        while (end > first && (row[end - 1] >> 24) == 0) --end;
        spans[2 * y] = first;
        spans[2 * y + 1] = end;
    }
}

}  // namespace vistamat

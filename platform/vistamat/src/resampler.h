// Separable resampling of 32-bit pictures onto the canvas or any target:
// bilinear when enlarging, area averaging when reducing. A LayerSampler maps a
// source picture with a scale and an offset (target = offset + scale * source,
// in pixel-edge coordinates) and produces target rows on demand, so that the
// compositor can blend them row by row on any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"
#include "kernels.h"

namespace vistamat {

// The taps of one axis: for each target position i, `taps` consecutive source
// pixels starting at index[i] (relative to srcBegin) with weights summing to 256,
// stored tap by tap: weights[t * Count() + i].
struct AxisFilter {
    int outBegin = 0, outEnd = 0;     // target positions drawn: [outBegin, outEnd)
    int srcBegin = 0, srcEnd = 0;     // source positions read:  [srcBegin, srcEnd)
    int taps = 0;
    bool identity = false;            // a plain copy: source srcBegin + i goes to outBegin + i
    std::vector<int32_t> index;       // per target position, relative to srcBegin
    std::vector<uint16_t> weights;    // tap-major, see above

    bool Empty() const { return outEnd <= outBegin; }
    int Count() const { return outEnd - outBegin; }
};

// Builds the filter for a source of srcSize pixels placed at target coordinate
// offset + scale * u (u in source pixels), clipped to targets [0, limit).
AxisFilter BuildAxisFilter(int srcSize, double scale, double offset, int limit);

struct Placement {
    double scaleX = 1, scaleY = 1;
    double offsetX = 0, offsetY = 0;  // target position of the source's top-left corner
};

// Reusable per-thread memory for sampling rows.
struct SamplerScratch {
    std::vector<uint32_t> vertical;
    std::vector<uint32_t> row;
    std::vector<const uint32_t*> rowPointers;
    std::vector<uint16_t> rowWeights;
};

class LayerSampler {
public:
    LayerSampler() = default;
    LayerSampler(int srcWidth, int srcHeight, const Placement& placement, int targetWidth, int targetHeight);

    bool Empty() const { return x_.Empty() || y_.Empty(); }
    int XBegin() const { return x_.outBegin; }
    int XEnd() const { return x_.outEnd; }
    int YBegin() const { return y_.outBegin; }
    int YEnd() const { return y_.outEnd; }
    // The source area the sampler reads.
    Rect SourceArea() const { return Rect{x_.srcBegin, y_.srcBegin, x_.srcEnd, y_.srcEnd}; }

    // Target row y (YBegin() <= y < YEnd()), columns [XBegin(), XEnd()), written to out.
    void SampleRow(const Image& src, int y, uint32_t* out, SamplerScratch& scratch,
                   const KernelSet& kernels) const;
    // Returns a pointer to target row y: straight into the source when the row is a
    // plain copy, otherwise into scratch.row.
    const uint32_t* RowPointer(const Image& src, int y, SamplerScratch& scratch, const KernelSet& kernels) const;
    // The same for the target columns [x0, x1) only (within XBegin()..XEnd()); the
    // pointer is to column x0.
    const uint32_t* RowPointer(const Image& src, int y, int x0, int x1, SamplerScratch& scratch,
                               const KernelSet& kernels) const;
    // The source rows that target row y reads: [*first, *first + *count).
    void SourceRows(int y, int* first, int* count) const;
    // The target columns that read any of the source columns [s0, s1), clipped to
    // XBegin()..XEnd(); empty (x0 == x1) when none does.
    void TargetColumns(int s0, int s1, int* x0, int* x1) const;

private:
    AxisFilter x_, y_;
};

// Resamples the whole of src into dst (dst keeps its size).
void ResampleInto(const Image& src, Image& dst, const Placement& placement, const KernelSet& kernels);

// Placement of a w x h picture scaled to cover a target rectangle or to fit
// inside it, keeping its aspect ratio, centred.
enum class Fit { kCover, kContain };
Placement FitPlacement(int w, int h, double x, double y, double width, double height, Fit fit);

}  // namespace vistamat

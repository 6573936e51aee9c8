/*
 * Scales pictures one axis at a time, with weights in 256ths. BuildAxisFilter works out, for each
 * target position on an axis, which source pixels it reads and how much of each; LayerSampler
 * holds one such filter per axis. For a target row, RowPointer first blends the source rows into
 * one line, then blends that line's columns. The sampler is not changed by sampling: working
 * memory is in the SamplerScratch the caller passes, so each thread needs its own.
 */
#include "resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vistamat {
namespace {

// Quantises the weights of one target position (stride apart in `out`) to
// integers summing to exactly 256; the largest weight takes the remainder.
void QuantiseWeights(const double* w, int taps, uint16_t* out, size_t stride) {
    double total = 0;
    for (int t = 0; t < taps; ++t) total += w[t];
    int sum = 0, largest = 0;
    for (int t = 0; t < taps; ++t) {
        // Weights that sum to nothing put everything on the first tap, so the sum is still 256.
        const int q = total > 0 ? static_cast<int>(std::lround(w[t] / total * 256.0)) : (t == 0 ? 256 : 0);
        out[t * stride] = static_cast<uint16_t>(q);
        sum += q;
        if (w[t] > w[largest]) largest = t;
    }
    // Rounding each weight alone can miss 256: three equal weights give 85 each, 255 in all, and
    // the first becomes 86. Without this a flat colour would change its level.
    out[largest * stride] = static_cast<uint16_t>(out[largest * stride] + (256 - sum));
}

}  // namespace

AxisFilter BuildAxisFilter(int srcSize, double scale, double offset, int limit) {
    AxisFilter f;
    // Written as !(scale > 1e-6) so that a NaN scale is turned away as well. The filter returned
    // has no targets.
    if (srcSize <= 0 || limit <= 0 || !(scale > 1e-6) || !std::isfinite(scale) || !std::isfinite(offset))
        return f;
    // Target pixel o is drawn when its centre lies on the source picture.
    const double first = std::ceil(offset - 0.5);
    // The range is half-open: 10 source pixels at scale 0.5 and offset 0 cover targets 0 to 4. Two
    // pictures meeting at an edge never both claim a pixel there.
    const double last = std::ceil(offset + scale * srcSize - 0.5);
    // Clamped as doubles, before the cast, because a far offset may not fit an int.
    f.outBegin = static_cast<int>(std::clamp(first, 0.0, static_cast<double>(limit)));
    f.outEnd = static_cast<int>(std::clamp(last, 0.0, static_cast<double>(limit)));
    if (f.outEnd <= f.outBegin) {
        f.outBegin = f.outEnd = 0;
        return f;
    }
    const int count = f.outEnd - f.outBegin;
    if (scale == 1.0 && offset == std::floor(offset)) {
        // Whole-pixel placement at the picture's own size: a copy.
        f.identity = true;
        f.taps = 1;
        // Target o reads source o - offset: with offset -3, target 0 reads source column 3.
        f.srcBegin = f.outBegin - static_cast<int>(offset);
        f.srcEnd = f.srcBegin + count;
        f.index.resize(count);
        for (int i = 0; i < count; ++i) f.index[i] = i;
        f.weights.assign(count, 256);
        return f;
    }
    const bool reduce = scale < 1.0;
    // When reducing, a target pixel is the mean of the source under it; otherwise it is
    // interpolated between two neighbours.
    const double support = reduce ? 1.0 / scale : 1.0;  // source pixels under one target pixel
    // A window that starts within a pixel touches one more than its rounded-up width: 2.5 wide
    // from 0.9 to 3.4 it meets pixels 0 to 3, four taps. A source smaller than that limits the
    // taps to its own size.
    const int taps = std::min(reduce ? static_cast<int>(std::ceil(support)) + 1 : 2, srcSize);
    f.taps = taps;

    std::vector<int> base(count);
    std::vector<double> weights(static_cast<size_t>(count) * taps, 0.0);
    int srcMin = srcSize, srcMax = 0;
    for (int i = 0; i < count; ++i) {
        const double u = (f.outBegin + i + 0.5 - offset) / scale;  // source coordinate of the centre
        double* w = &weights[static_cast<size_t>(i) * taps];
        int b;
        if (!reduce) {
            // Source pixel k has its centre at k + 0.5, so half a pixel comes off to count from
            // centres.
            const double s = u - 0.5;
            int i0 = static_cast<int>(std::floor(s));
            double frac = s - i0;
            // Before the first centre, and past the last one below, the edge pixel is used alone.
            if (i0 < 0) {
                i0 = 0;
                frac = 0;
            }
            if (i0 >= srcSize - 1) {
                i0 = srcSize - 1;
                frac = 0;
            }
            // At the last pixel the base steps back so that all taps stay inside the source: with
            // 10 pixels and i0 = 9, b is 8 and the second tap has the whole weight.
            b = std::min(i0, srcSize - taps);
            w[i0 - b] += 1.0 - frac;
            if (frac > 0) w[i0 + 1 - b] += frac;
        } else {
            // At scale 0.5 and offset 0, target 0 has u = 1 and the window 0 to 2: pixels 0 and 1
            // weigh 1 each, the third tap 0, which become 128, 128 and 0.
            const double lo = std::max(0.0, u - support / 2);
            const double hi = std::min(static_cast<double>(srcSize), u + support / 2);
            b = std::min(std::clamp(static_cast<int>(std::floor(lo)), 0, srcSize - 1), srcSize - taps);
            for (int t = 0; t < taps; ++t) {
                const int k = b + t;
                // The weight is the length of pixel k inside the window. A window cut off at the
                // picture's edge sums to less, which QuantiseWeights evens out by dividing by the
                // total.
                const double overlap = std::min(hi, k + 1.0) - std::max(lo, static_cast<double>(k));
                if (overlap > 0) w[t] = overlap;
            }
        }
        base[i] = b;
        srcMin = std::min(srcMin, b);
        srcMax = std::max(srcMax, b + taps);
    }
    f.srcBegin = srcMin;
    f.srcEnd = srcMax;
    f.index.resize(count);
    f.weights.resize(static_cast<size_t>(count) * taps);
    for (int i = 0; i < count; ++i) {
        f.index[i] = base[i] - srcMin;
        // Stored tap by tap: tap t of target i is at t * count + i, the layout RowPointer reads.
        QuantiseWeights(&weights[static_cast<size_t>(i) * taps], taps, &f.weights[i], count);
    }
    return f;
}

LayerSampler::LayerSampler(int srcWidth, int srcHeight, const Placement& p, int targetWidth, int targetHeight)
    : x_(BuildAxisFilter(srcWidth, p.scaleX, p.offsetX, targetWidth)),
      y_(BuildAxisFilter(srcHeight, p.scaleY, p.offsetY, targetHeight)) {
    // If either axis has no targets, nothing is drawn, so both are emptied and their ranges agree.
    if (x_.Empty() || y_.Empty()) x_ = y_ = AxisFilter{};
}

const uint32_t* LayerSampler::RowPointer(const Image& src, int y, SamplerScratch& s, const KernelSet& k) const {
    return RowPointer(src, y, x_.outBegin, x_.outEnd, s, k);
}

// Makes targets [x0, x1) of row y; the range must not be empty, and it and y must lie within the
// filters' targets. The result points into the source picture or into the scratch, so it is good
// until the next call with the same scratch.
const uint32_t* LayerSampler::RowPointer(const Image& src, int y, int x0, int x1, SamplerScratch& s,
                                         const KernelSet& k) const {
    const int i = y - y_.outBegin;
    const int taps = y_.taps;
    const int rows = y_.Count();
    const int firstRow = y_.srcBegin + y_.index[i];
    // The source columns these targets read.
    const int o0 = x0 - x_.outBegin, o1 = x1 - x_.outBegin;
    // The indices never decrease, so the first and the last target bound the columns needed.
    const int c0 = x_.index[o0], c1 = x_.index[o1 - 1] + x_.taps;  // relative to srcBegin
    const int span = c1 - c0;
    // The row the horizontal taps read, from source column srcBegin on (only
    // columns c0..c1 of it are made or read), so that the taps' indices serve
    // every part of the row as they stand.
    const uint32_t* line = nullptr;
    s.rowWeights.resize(taps);
    for (int t = 0; t < taps; ++t) {
        s.rowWeights[t] = y_.weights[static_cast<size_t>(t) * rows + i];
        // A weight of 256 means the other taps weigh nothing, so the source row is read in place
        // without blending.
        if (s.rowWeights[t] == 256) line = src.Row(firstRow + t) + x_.srcBegin;
    }
    if (!line) {
        s.rowPointers.resize(taps);
        for (int t = 0; t < taps; ++t) s.rowPointers[t] = src.Row(firstRow + t) + x_.srcBegin + c0;
        // Sized to c1 rather than to the span, since the blended columns are written from c0 on.
        if (s.vertical.size() < static_cast<size_t>(c1)) s.vertical.resize(c1);
        k.verticalTaps(s.rowPointers.data(), s.rowWeights.data(), taps, s.vertical.data() + c0, span);
        line = s.vertical.data();
    }
    if (x_.identity) return line + c0;
    const int count = o1 - o0;
    if (s.row.size() < static_cast<size_t>(count)) s.row.resize(count);
    k.horizontalTaps(line, c1, x_.index.data() + o0, x_.weights.data() + o0, x_.Count(), x_.taps, s.row.data(),
                     count);
    return s.row.data();
}

void LayerSampler::SourceRows(int y, int* first, int* count) const {
    *first = y_.srcBegin + y_.index[y - y_.outBegin];
    *count = y_.taps;
}

void LayerSampler::TargetColumns(int s0, int s1, int* x0, int* x1) const {
    *x0 = *x1 = x_.outBegin;
    if (s1 <= s0 || x_.Empty()) return;
    // index[] never decreases: the targets whose taps [index, index + taps) meet [s0, s1).
    const int lo = s0 - x_.srcBegin - x_.taps + 1, hi = s1 - x_.srcBegin;
    // For example, with 2 taps and srcBegin 0, source column 5 (s0 = 5, s1 = 6) gives lo = 4 and
    // hi = 6: the targets with index 4 or 5.
    const auto begin = std::lower_bound(x_.index.begin(), x_.index.end(), lo);
    const auto end = std::lower_bound(x_.index.begin(), x_.index.end(), hi);
    *x0 = x_.outBegin + static_cast<int>(begin - x_.index.begin());
    *x1 = x_.outBegin + static_cast<int>(end - x_.index.begin());
}

void LayerSampler::SampleRow(const Image& src, int y, uint32_t* out, SamplerScratch& s,
                             const KernelSet& k) const {
    const uint32_t* row = RowPointer(src, y, s, k);
    // A row already lying in `out` is left there; memcpy must not be given overlapping memory.
    if (row != out) std::memcpy(out, row, sizeof(uint32_t) * x_.Count());
}

// Pixels of dst outside the placed picture keep what they had.
void ResampleInto(const Image& src, Image& dst, const Placement& placement, const KernelSet& kernels) {
    LayerSampler sampler(src.Width(), src.Height(), placement, dst.Width(), dst.Height());
    if (sampler.Empty()) return;
    SamplerScratch scratch;
    for (int y = sampler.YBegin(); y < sampler.YEnd(); ++y)
        sampler.SampleRow(src, y, dst.Row(y) + sampler.XBegin(), scratch, kernels);
}

Placement FitPlacement(int w, int h, double x, double y, double width, double height, Fit fit) {
    Placement p;
    if (w <= 0 || h <= 0) return p;
    const double sx = width / w, sy = height / h;
    // For 200 x 100 into 100 x 100, kCover takes the larger factor 1 and offsets x by -50, cutting
    // both sides; otherwise the factor is 0.5 and y moves by 25, leaving margins.
    const double s = fit == Fit::kCover ? std::max(sx, sy) : std::min(sx, sy);
    p.scaleX = p.scaleY = s;
    p.offsetX = x + (width - w * s) / 2;
    p.offsetY = y + (height - h * s) / 2;
    return p;
}

}  // namespace vistamat

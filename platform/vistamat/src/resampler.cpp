#include "resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vistamat {
namespace {

// Quantises weights to integers summing to exactly 256; the largest weight takes
// the rounding remainder.
void QuantiseWeights(const std::vector<double>& w, uint16_t* out) {
    double total = 0;
    for (double v : w) total += v;
    int sum = 0;
    size_t largest = 0;
    for (size_t t = 0; t < w.size(); ++t) {
        const int q = total > 0 ? static_cast<int>(std::lround(w[t] / total * 256.0)) : (t == 0 ? 256 : 0);
        out[t] = static_cast<uint16_t>(q);
        sum += q;
        if (w[t] > w[largest]) largest = t;
    }
    out[largest] = static_cast<uint16_t>(out[largest] + (256 - sum));
}

}  // namespace

AxisFilter BuildAxisFilter(int srcSize, double scale, double offset, int limit) {
    AxisFilter f;
    if (srcSize <= 0 || limit <= 0 || !(scale > 1e-6) || !std::isfinite(scale) || !std::isfinite(offset))
        return f;
    // Target pixel o is drawn when its centre lies on the source picture.
    const double first = std::ceil(offset - 0.5);
    const double last = std::ceil(offset + scale * srcSize - 0.5);
    f.outBegin = static_cast<int>(std::clamp(first, 0.0, static_cast<double>(limit)));
    f.outEnd = static_cast<int>(std::clamp(last, 0.0, static_cast<double>(limit)));
    if (f.outEnd <= f.outBegin) {
        f.outBegin = f.outEnd = 0;
        return f;
    }
    const int count = f.outEnd - f.outBegin;
    const bool reduce = scale < 1.0;
    const double support = reduce ? 1.0 / scale : 1.0;  // source pixels under one target pixel
    int taps = reduce ? static_cast<int>(std::ceil(support)) + 1 : 2;
    taps = std::min(taps, srcSize);
    f.taps = taps;

    std::vector<int> first_index(count);
    std::vector<std::vector<double>> weights(count);
    int srcMin = srcSize, srcMax = 0;
    for (int i = 0; i < count; ++i) {
        const double u = (f.outBegin + i + 0.5 - offset) / scale;  // source coordinate of the centre
        std::vector<double> w(taps, 0.0);
        int base;
        if (!reduce) {
            const double s = u - 0.5;
            int i0 = static_cast<int>(std::floor(s));
            double frac = s - i0;
            if (i0 < 0) { i0 = 0; frac = 0; }
            if (i0 >= srcSize - 1) { i0 = srcSize - 1; frac = 0; }
            base = std::min(i0, srcSize - taps);
            w[i0 - base] += 1.0 - frac;
            if (frac > 0) w[i0 + 1 - base] += frac;
        } else {
            const double lo = std::max(0.0, u - support / 2), hi = std::min(static_cast<double>(srcSize), u + support / 2);
            const int a = std::clamp(static_cast<int>(std::floor(lo)), 0, srcSize - 1);
            base = std::min(a, srcSize - taps);
            for (int t = 0; t < taps; ++t) {
                const int k = base + t;
                const double overlap = std::min(hi, k + 1.0) - std::max(lo, static_cast<double>(k));
                if (overlap > 0) w[t] = overlap;
            }
        }
        first_index[i] = base;
        weights[i] = std::move(w);
        srcMin = std::min(srcMin, base);
        srcMax = std::max(srcMax, base + taps);
    }
    f.srcBegin = srcMin;
    f.srcEnd = srcMax;
    f.index.resize(count);
    f.weights.resize(static_cast<size_t>(count) * taps);
    // A filter whose every target takes exactly one source pixel, the next one
    // each time, is a plain copy.
    f.identity = true;
    int copyStart = -1;
    for (int i = 0; i < count; ++i) {
        f.index[i] = first_index[i] - srcMin;
        uint16_t* w = &f.weights[static_cast<size_t>(i) * taps];
        QuantiseWeights(weights[i], w);
        int sole = -1;
        for (int t = 0; t < taps; ++t)
            if (w[t] == 256) sole = first_index[i] + t;
        if (i == 0) copyStart = sole;
        if (sole < 0 || sole != copyStart + i) f.identity = false;
    }
    if (f.identity) {
        f.srcBegin = copyStart;
        f.srcEnd = copyStart + count;
        f.taps = 1;
        f.weights.assign(count, 256);
        for (int i = 0; i < count; ++i) f.index[i] = i;
    }
    return f;
}

LayerSampler::LayerSampler(int srcWidth, int srcHeight, const Placement& p, int targetWidth, int targetHeight)
    : x_(BuildAxisFilter(srcWidth, p.scaleX, p.offsetX, targetWidth)),
      y_(BuildAxisFilter(srcHeight, p.scaleY, p.offsetY, targetHeight)) {
    if (x_.Empty() || y_.Empty()) x_ = y_ = AxisFilter{};
}

const uint32_t* LayerSampler::RowPointer(const Image& src, int y, SamplerScratch& s,
                                         const KernelSet& k) const {
    const int i = y - y_.outBegin;
    const int taps = y_.taps;
    const uint16_t* w = &y_.weights[static_cast<size_t>(i) * taps];
    const int firstRow = y_.srcBegin + y_.index[i];
    const int span = x_.srcEnd - x_.srcBegin;
    const uint32_t* line = nullptr;
    for (int t = 0; t < taps; ++t)
        if (w[t] == 256) line = src.Row(firstRow + t) + x_.srcBegin;
    if (!line) {
        s.rowPointers.resize(taps);
        for (int t = 0; t < taps; ++t) s.rowPointers[t] = src.Row(firstRow + t) + x_.srcBegin;
        if (s.vertical.size() < static_cast<size_t>(span)) s.vertical.resize(span);
        k.verticalTaps(s.rowPointers.data(), w, taps, s.vertical.data(), span);
        line = s.vertical.data();
    }
    if (x_.identity) return line;
    const int count = x_.Count();
    if (s.row.size() < static_cast<size_t>(count)) s.row.resize(count);
    k.horizontalTaps(line, x_.index.data(), x_.weights.data(), x_.taps, s.row.data(), count);
    return s.row.data();
}

void LayerSampler::SampleRow(const Image& src, int y, uint32_t* out, SamplerScratch& s,
                             const KernelSet& k) const {
    const uint32_t* row = RowPointer(src, y, s, k);
    if (row != out) std::memcpy(out, row, sizeof(uint32_t) * x_.Count());
}

void ResampleInto(const Image& src, Image& dst, const Placement& placement, const KernelSet& kernels) {
    LayerSampler sampler(src.Width(), src.Height(), placement, dst.Width(), dst.Height());
    if (sampler.Empty()) return;
    SamplerScratch scratch;
    for (int y = sampler.YBegin(); y < sampler.YEnd(); ++y)
        sampler.SampleRow(src, y, dst.Row(y) + sampler.XBegin(), scratch, kernels);
}

Placement CoverPlacement(int w, int h, double x, double y, double width, double height) {
    Placement p;
    if (w <= 0 || h <= 0) return p;
    const double s = std::max(width / w, height / h);
    p.scaleX = p.scaleY = s;
    p.offsetX = x + (width - w * s) / 2;
    p.offsetY = y + (height - h * s) / 2;
    return p;
}

Placement ContainPlacement(int w, int h, double x, double y, double width, double height) {
    Placement p;
    if (w <= 0 || h <= 0) return p;
    const double s = std::min(width / w, height / h);
    p.scaleX = p.scaleY = s;
    p.offsetX = x + (width - w * s) / 2;
    p.offsetY = y + (height - h * s) / 2;
    return p;
}

}  // namespace vistamat

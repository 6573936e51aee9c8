// The general resize driver: checks, lowering of the method for small images,
// clipping, the filled size and sample positions, the offset and weight tables,
// the row buffers, and one plane-kernel call per image (or per plane) through
// the variant's kernel set. Include only from a variant's translation unit.
#pragma once

#include <algorithm>
#include <cstddef>

#include "core/numeric.h"
#include "resize/kernel_tables.h"
#include "resize/resize_stages.h"

namespace qelcutdisp {
namespace {

// Destination extent along one axis and the source positions of its samples.
struct ResizeAxis {
    int count;
    double step;
    double start;
};

inline PrimStatus SettleAxis(int w, double factor, int dstExtent, bool nearest, int mode, double fraction,
                             ResizeAxis* axis) {
    if (mode == 1) {
        const double X = static_cast<double>(w) * factor;
        if (1e-7 + X >= static_cast<double>(dstExtent)) {
            axis->count = dstExtent;
        } else {
            const int c = TruncToInt(1e-7 + X);
            if (c >= 1)
                axis->count = c;
            else if (1e-7 + X < 0.5)
                return kStsResizeTooSmallErr;
            else
                axis->count = 1;
        }
        if (nearest) {
            axis->step = 1.0 / factor;
            axis->start = axis->step * 0.5;
        } else {
            axis->step = X > 1.0 ? static_cast<double>(w - 1) / (X - 1.0) : 0.0;
            axis->start = 0.0;
        }
    } else {
        const double span = nearest ? static_cast<double>(w) / factor : static_cast<double>(w - 1) / factor;
        const int c = TruncClamp(span + 1e-7, 0, 0x7FFFFFFE);
        if (c < dstExtent - 1)
            axis->count = nearest ? (c > 1 ? c : 1) : c + 1;
        else
            axis->count = dstExtent;
        axis->step = factor;
        axis->start = nearest ? factor * 0.5 : 0.0;
    }
    axis->start += fraction;
    return kStsOk;
}

// Index of a position, held inside the image: positions within 1e-7 below an
// integer count as that integer, and an index one past the image's last sample
// (a start fraction close to 1) is treated as the last sample.
inline int SampleIndex(double p, int last) {
    const int j = TruncToInt(p + 1e-7);
    return j < 0 ? 0 : j > last ? last : j;
}

// Base sample and weight of one position under the method's edge rules; j
// counts from the rectangle's origin and `last` is the image's last sample
// from there. Linear: the second sample's weight, the pair starting one before
// the image's last sample (weight 1). Cubic: the position past the second of
// four taps that stay inside the image (exactly 2 at its last sample).
// Lanczos and nearest: the position past j, the kernel handling the edges.
struct SamplePlace {
    int j;
    double weight;
};

inline SamplePlace PlaceSample(int method, double p, int origin, int last) {
    int j = SampleIndex(p, last);
    if (method == kInterLinear) {
        if (j == last) return {j - 1, 1.0};
    } else if (method == kInterCubic) {
        if (j == last) return {j - 2, 2.0};
        if (origin + j == 0)
            ++j;
        else if (j == last - 1)
            --j;
    }
    return {j, p - static_cast<double>(j)};
}

// per × count + slack elements, or 0 (which no allocation grants) beyond an int.
inline int ElementCount(int per, int count, int slack) {
    const std::int64_t c = static_cast<std::int64_t>(per) * count + slack;
    return c > 0x7FFFFFFF ? 0 : static_cast<int>(c);
}

// Taps a method reads around the base sample, as offsets from it.
inline int FirstTap(int method) { return method == kInterLanczos ? -2 : method == kInterCubic ? -1 : 0; }
inline int LastTap(int method) {
    return method == kInterLanczos ? 3 : method == kInterCubic ? 2 : method == kInterLinear ? 1 : 0;
}

// Row buffers of a method: two for linear, four for cubic, six for Lanczos.
inline int BufferCount(int method) {
    return method == kInterLanczos ? 6 : method == kInterCubic ? 4 : method == kInterLinear ? 2 : 0;
}

// Rows per strip when the observer takes rows as they are made: a strip of a
// wide 4-byte picture stays in the second-level cache.
constexpr int kResizeStripRows = 24;

inline int ElementShift(int dataType) { return dataType == kResize32f ? 2 : dataType == kResize8u ? 0 : 1; }

// The work tables and buffers of one call, released together.
template <class D>
struct DriverTables {
    void* blocks[12] = {};
    int used = 0;
    void* Take(void* block) {
        blocks[used++] = block;
        return block;
    }
    bool Complete() const {
        for (int i = 0; i < used; ++i)
            if (!blocks[i]) return false;
        return true;
    }
    ~DriverTables() {
        for (int i = 0; i < used; ++i) D::Free(blocks[i]);
    }
};

template <class D>
PrimStatus ResizeDriverImpl(const void* src, int srcWidth, int srcHeight, int srcStep, RoiRect* rect, void* dst,
                            int dstStep, RoiSize dstSize, double xFactor, double yFactor, double xFraction,
                            double yFraction, int pixelStride, int channels, int dataType, int planar,
                            int interpolation, int mode, const ResizeObserver* observer) {
    if (!src || !dst) return kStsNullPtrErr;
    if (srcWidth <= 0 || srcHeight <= 0) return kStsSizeErr;
    if (!rect) return kStsNullPtrErr;
    if (rect->x < 0 || rect->y < 0 || rect->width <= 0 || rect->height <= 0) return kStsSizeErr;
    if (rect->x >= srcWidth || rect->y >= srcHeight) return kStsRectOutside;
    if (dstSize.width <= 0 || dstSize.height <= 0) return kStsSizeErr;
    if (xFactor <= 0 || yFactor <= 0) return kStsResizeFactorErr;
    if (interpolation != kInterNearest && interpolation != kInterLinear && interpolation != kInterCubic &&
        interpolation != kInterLanczos)
        return kStsInterpolationErr;

    int method = interpolation;
    if (method == kInterLanczos && (srcWidth < 8 || srcHeight < 8)) method = kInterCubic;
    if (method == kInterCubic && (srcWidth < 4 || srcHeight < 4)) method = kInterLinear;
    if (srcWidth < 2 || srcHeight < 2) method = kInterNearest;

    // Data types outside 0 to 3, and 16-bit signed data with cubic or Lanczos
    // (whose slot rule would land in another group or on an empty slot), are
    // refused; so is a slot that holds no kernel.
    if (dataType < kResize8u || dataType > kResize16s) return kStsInterpolationErr;
    if (dataType == kResize16s && (method == kInterCubic || method == kInterLanczos)) return kStsInterpolationErr;
    const bool single = channels == 1 || planar != 0;
    const ResizeKernelSet& set = ResizeKernelTables[D::kSet];
    NearestPlaneFn nearest = nullptr;
    LinearPlaneFn linear = nullptr;
    CubicPlaneFn cubic = nullptr;
    LanczosPlaneFn lanczos = nullptr;
    if (method == kInterNearest)
        nearest = set.nearest[single ? 4 + dataType : channels == 4 ? 8 + dataType : dataType];
    else if (method == kInterLinear)
        linear = set.linear[dataType + (single ? 4 : 0)];
    else if (method == kInterCubic)
        cubic = set.cubic[dataType + (single ? 3 : 0)];
    else
        lanczos = set.lanczos[dataType + (single ? 3 : 0)];
    if (!nearest && !linear && !cubic && !lanczos) return kStsInterpolationErr;

    if (static_cast<std::int64_t>(rect->x) + rect->width > srcWidth) rect->width = srcWidth - rect->x;
    if (static_cast<std::int64_t>(rect->y) + rect->height > srcHeight) rect->height = srcHeight - rect->y;

    const bool isNearest = method == kInterNearest;
    ResizeAxis ax, ay;
    if (const PrimStatus s = SettleAxis(rect->width, xFactor, dstSize.width, isNearest, mode, xFraction, &ax)) return s;
    if (const PrimStatus s = SettleAxis(rect->height, yFactor, dstSize.height, isNearest, mode, yFraction, &ay)) return s;
    const int n = ax.count, m = ay.count;

    const int shift = ElementShift(dataType);
    const int elementSize = 1 << shift;
    const int srcStepE = srcStep >> shift, dstStepE = dstStep >> shift;
    const int lastColumn = srcWidth - 1 - rect->x, lastRow = srcHeight - 1 - rect->y;
    const int columnScale = (!single && channels != 1) ? pixelStride : 1;

    // Linear interpolation of integer data weighs in Q14 and filters into
    // 16-bit rows; every other filtering method uses floats throughout.
    const bool q14 = method == kInterLinear && dataType != kResize32f;
    DriverTables<D> tables;
    auto* rowTable = static_cast<std::int32_t*>(tables.Take(D::Alloc32(m)));
    auto* colTable = static_cast<std::int32_t*>(tables.Take(D::Alloc32(n)));
    void* rowWeights = nullptr;
    void* colWeights = nullptr;
    if (!isNearest) {
        rowWeights = tables.Take(q14 ? D::Alloc16(m) : D::Alloc32(m));
        colWeights = tables.Take(q14 ? D::Alloc16(ElementCount(2, n, 0)) : D::Alloc32(n));
    }
    if (!tables.Complete()) return kStsNoMemErr;

    // The first and last source row and column that the kernels read (taps
    // included, held inside the image), from the rectangle's origin.
    int firstRow = lastRow, lastReadRow = -rect->y, firstColumn = lastColumn, lastReadColumn = -rect->x;
    auto noteRead = [&](int j, int origin, int last, int& first, int& lastRead) {
        const int a = j + FirstTap(method), b = j + LastTap(method);
        first = std::min(first, std::max(a, -origin));
        lastRead = std::max(lastRead, std::min(b, last));
    };
    // The tables hold 32-bit element offsets: a region whose rows lie beyond
    // their reach (a picture of more than 2^31 elements) is refused.
    bool offsetsFit = true;
    double p = ay.start;
    for (int i = 0; i < m; ++i, p += ay.step) {
        const SamplePlace place = PlaceSample(method, p, rect->y, lastRow);
        if (q14)
            static_cast<std::uint16_t*>(rowWeights)[i] =
                static_cast<std::uint16_t>(TruncToInt(place.weight * 16384.0 + 1e-7));
        else if (!isNearest)
            static_cast<float*>(rowWeights)[i] = static_cast<float>(place.weight);
        const std::int64_t offset = static_cast<std::int64_t>(place.j) * srcStepE;
        offsetsFit = offsetsFit && offset == static_cast<std::int32_t>(offset);
        rowTable[i] = static_cast<std::int32_t>(offset);
        noteRead(place.j, rect->y, lastRow, firstRow, lastReadRow);
    }
    p = ax.start;
    for (int k = 0; k < n; ++k, p += ax.step) {
        const SamplePlace place = PlaceSample(method, p, rect->x, lastColumn);
        if (q14) {
            const int w = TruncToInt(place.weight * 16384.0 + 1e-7);
            static_cast<std::int16_t*>(colWeights)[2 * k] = static_cast<std::int16_t>(16384 - w);
            static_cast<std::int16_t*>(colWeights)[2 * k + 1] = static_cast<std::int16_t>(w);
        } else if (!isNearest) {
            static_cast<float*>(colWeights)[k] = static_cast<float>(place.weight);
        }
        const std::int64_t offset = static_cast<std::int64_t>(place.j) * columnScale;
        offsetsFit = offsetsFit && offset == static_cast<std::int32_t>(offset);
        colTable[k] = static_cast<std::int32_t>(offset);
        noteRead(place.j, rect->x, lastColumn, firstColumn, lastReadColumn);
    }
    if (!offsetsFit) return kStsSizeErr;

    // Lanczos weighs six taps per position, built from the fractions.
    float* colLanczos = nullptr;
    float* rowLanczos = nullptr;
    if (lanczos) {
        colLanczos = static_cast<float*>(tables.Take(D::Alloc32(ElementCount(6, n, 0))));
        rowLanczos = static_cast<float*>(tables.Take(D::Alloc32(ElementCount(6, m, 0))));
        if (!tables.Complete()) return kStsNoMemErr;
        D::LanczosWeights(static_cast<const float*>(colWeights), n, colLanczos);
        D::LanczosWeights(static_cast<const float*>(rowWeights), m, rowLanczos);
    }

    void* buffers[6] = {};
    const int bufCount = single ? ElementCount(1, n, 4) : channels == 3 ? ElementCount(3, n, 12) : ElementCount(4, n, 16);
    for (int b = 0; b < BufferCount(method); ++b)
        buffers[b] = tables.Take(q14 ? D::Alloc16(bufCount) : D::Alloc32(bufCount));
    if (!tables.Complete()) return kStsNoMemErr;

    if (observer) {
        const RoiRect read = {rect->x + firstColumn, rect->y + firstRow, lastReadColumn - firstColumn + 1,
                              lastReadRow - firstRow + 1};
        observer->regions(observer->context, read, RoiRect{0, 0, n, m});
    }

    // Lanczos kernels take the one-row refill when rows advance by at most
    // one source row: enlargement in factor mode, a step below 1 in step mode.
    const int verticalEnlarge = mode == 1 ? yFactor >= 1.0 : !(yFactor >= 1.0);
    // Destination rows y0 to y0 + rows - 1 of one image or plane.
    auto runKernel = [&](const void* start, void* out, int y0, int rows, int stride, int ch) {
        const std::int32_t* rt = rowTable + y0;
        if (nearest) {
            nearest(start, out, dstStepE, n, rows, rt, colTable, stride);
        } else if (linear) {
            const void* weights = q14 ? static_cast<const void*>(static_cast<const std::uint16_t*>(rowWeights) + y0)
                                      : static_cast<const void*>(static_cast<const float*>(rowWeights) + y0);
            linear(start, out, srcStepE, dstStepE, n, rows, rt, colTable, weights, colWeights, buffers[0], buffers[1],
                   stride, ch);
        } else if (cubic) {
            cubic(start, out, srcStepE, dstStepE, n, rows, rt, colTable, static_cast<const float*>(rowWeights) + y0,
                  static_cast<const float*>(colWeights), buffers[0], buffers[1], buffers[2], buffers[3], stride, ch);
        } else {
            lanczos(start, out, srcStepE, dstStepE, n, rows, rt, colTable, rowLanczos + std::size_t{6} * y0,
                    colLanczos, buffers[0], buffers[1], buffers[2], buffers[3], buffers[4], buffers[5], rect->x,
                    rect->y, srcWidth - rect->x, srcHeight - rect->y, verticalEnlarge, stride, ch);
        }
    };

    const std::ptrdiff_t rowStart = static_cast<std::ptrdiff_t>(rect->y) * srcStep;
    if (!planar) {
        const auto* start = static_cast<const std::uint8_t*>(src) + rowStart +
                            static_cast<std::ptrdiff_t>(rect->x) * pixelStride * elementSize;
        if (observer && observer->rows) {
            // A strip restarts the kernel's row ring: its first source rows
            // are filtered once more, which gives the same bytes.
            for (int y0 = 0; y0 < m; y0 += kResizeStripRows) {
                const int rows = std::min(m - y0, kResizeStripRows);
                runKernel(start, static_cast<std::uint8_t*>(dst) + static_cast<std::ptrdiff_t>(y0) * dstStep, y0,
                          rows, pixelStride, channels);
                observer->rows(observer->context, y0, y0 + rows);
            }
        } else {
            runKernel(start, dst, 0, m, pixelStride, channels);
        }
    } else {
        const void* const* srcPlanes = static_cast<const void* const*>(src);
        void* const* dstPlanes = static_cast<void* const*>(dst);
        const int planes = channels == 4 ? 4 : 3;
        for (int plane = 0; plane < planes; ++plane) {
            const auto* start = static_cast<const std::uint8_t*>(srcPlanes[plane]) + rowStart +
                                static_cast<std::ptrdiff_t>(rect->x) * elementSize;
            runKernel(start, dstPlanes[plane], 0, m, 0, 0);
        }
    }
    return kStsOk;
}

}  // namespace
}  // namespace qelcutdisp

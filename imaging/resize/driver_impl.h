// The general resize driver: checks, lowering of the method for small images,
// clipping, the filled size and sample positions, the offset and weight tables,
// the row buffers, and one plane-kernel call per image (or per plane) through
// the variant's kernel set. Include only from a variant's translation unit.
#pragma once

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

// Rows per strip when the observer takes rows as they are made: a strip of a
// wide 4-byte picture stays in the second-level cache.
constexpr int kResizeStripRows = 24;

inline int ElementShift(int dataType) { return dataType == kResize32f ? 2 : dataType == kResize8u ? 0 : 1; }

// The work tables and buffers of one call, released together.
template <class D>
struct DriverTables {
    void* blocks[6] = {};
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
    if (method == kInterNearest)
        nearest = set.nearest[single ? 4 + dataType : channels == 4 ? 8 + dataType : dataType];
    else if (method == kInterLinear)
        linear = set.linear[dataType + (single ? 4 : 0)];
    if (!nearest && !linear) return kStsInterpolationErr;  // cubic and Lanczos kernels are not held yet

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

    DriverTables<D> tables;
    auto* rowTable = static_cast<std::int32_t*>(tables.Take(D::Alloc32(m)));
    auto* colTable = static_cast<std::int32_t*>(tables.Take(D::Alloc32(n)));
    void* rowWeights = nullptr;
    void* colWeights = nullptr;
    void* bufA = nullptr;
    void* bufB = nullptr;
    const bool floatWeights = dataType == kResize32f;
    if (!isNearest) {
        rowWeights = tables.Take(floatWeights ? D::Alloc32(m) : D::Alloc16(m));
        colWeights = tables.Take(floatWeights ? D::Alloc32(n) : D::Alloc16(2 * n));
        const int bufCount = single ? n + 4 : channels == 3 ? 3 * n + 12 : 4 * n + 16;
        bufA = tables.Take(floatWeights ? D::Alloc32(bufCount) : D::Alloc16(bufCount));
        bufB = tables.Take(floatWeights ? D::Alloc32(bufCount) : D::Alloc16(bufCount));
    }
    if (!tables.Complete()) return kStsNoMemErr;

    // The first and last source row and column that the kernels read (taps
    // included), from the rectangle's origin.
    int firstRow = lastRow, lastReadRow = 0, firstColumn = lastColumn, lastReadColumn = 0;
    const int taps = isNearest ? 0 : 1;
    double p = ay.start;
    for (int i = 0; i < m; ++i, p += ay.step) {
        int j = SampleIndex(p, lastRow);
        if (!isNearest) {
            if (j == lastRow) {
                --j;
                if (floatWeights)
                    static_cast<float*>(rowWeights)[i] = 1.0f;
                else
                    static_cast<std::uint16_t*>(rowWeights)[i] = 16384;
            } else if (floatWeights) {
                static_cast<float*>(rowWeights)[i] = static_cast<float>(p - j);
            } else {
                static_cast<std::uint16_t*>(rowWeights)[i] = static_cast<std::uint16_t>(TruncToInt((p - j) * 16384.0 + 1e-7));
            }
        }
        rowTable[i] = static_cast<std::int32_t>(static_cast<std::int64_t>(j) * srcStepE);
        firstRow = j < firstRow ? j : firstRow;
        lastReadRow = j + taps > lastReadRow ? j + taps : lastReadRow;
    }
    p = ax.start;
    for (int k = 0; k < n; ++k, p += ax.step) {
        int j = SampleIndex(p, lastColumn);
        if (!isNearest) {
            if (j == lastColumn) {
                --j;
                if (floatWeights) {
                    static_cast<float*>(colWeights)[k] = 1.0f;
                } else {
                    static_cast<std::int16_t*>(colWeights)[2 * k] = 0;
                    static_cast<std::int16_t*>(colWeights)[2 * k + 1] = 16384;
                }
            } else if (floatWeights) {
                static_cast<float*>(colWeights)[k] = static_cast<float>(p - j);
            } else {
                const int w = TruncToInt((p - j) * 16384.0 + 1e-7);
                static_cast<std::int16_t*>(colWeights)[2 * k] = static_cast<std::int16_t>(16384 - w);
                static_cast<std::int16_t*>(colWeights)[2 * k + 1] = static_cast<std::int16_t>(w);
            }
        }
        colTable[k] = static_cast<std::int32_t>(static_cast<std::int64_t>(j) * columnScale);
        firstColumn = j < firstColumn ? j : firstColumn;
        lastReadColumn = j + taps > lastReadColumn ? j + taps : lastReadColumn;
    }
    if (observer) {
        const RoiRect read = {rect->x + firstColumn, rect->y + firstRow, lastReadColumn - firstColumn + 1,
                              lastReadRow - firstRow + 1};
        observer->regions(observer->context, read, RoiRect{0, 0, n, m});
    }

    const std::ptrdiff_t rowStart = static_cast<std::ptrdiff_t>(rect->y) * srcStep;
    auto callKernel = [&](const void* start, void* out, int stride, int ch) {
        if (nearest)
            nearest(start, out, dstStepE, n, m, rowTable, colTable, stride);
        else
            linear(start, out, srcStepE, dstStepE, n, m, rowTable, colTable, rowWeights, colWeights, bufA, bufB,
                   stride, ch);
    };
    if (!planar && observer && observer->rows) {
        const auto* start = static_cast<const std::uint8_t*>(src) + rowStart +
                            static_cast<std::ptrdiff_t>(rect->x) * pixelStride * elementSize;
        // A strip restarts the kernel's row ring: its first source rows are
        // filtered once more, which gives the same bytes.
        const int strip = kResizeStripRows;
        for (int y0 = 0; y0 < m; y0 += strip) {
            const int rows = m - y0 < strip ? m - y0 : strip;
            void* out = static_cast<std::uint8_t*>(dst) + static_cast<std::ptrdiff_t>(y0) * dstStep;
            if (nearest) {
                nearest(start, out, dstStepE, n, rows, rowTable + y0, colTable, pixelStride);
            } else {
                const void* weights = floatWeights
                                          ? static_cast<const void*>(static_cast<const float*>(rowWeights) + y0)
                                          : static_cast<const void*>(static_cast<const std::uint16_t*>(rowWeights) + y0);
                linear(start, out, srcStepE, dstStepE, n, rows, rowTable + y0, colTable, weights, colWeights, bufA,
                       bufB, pixelStride, channels);
            }
            observer->rows(observer->context, y0, y0 + rows);
        }
    } else if (!planar) {
        const auto* start = static_cast<const std::uint8_t*>(src) + rowStart +
                            static_cast<std::ptrdiff_t>(rect->x) * pixelStride * elementSize;
        callKernel(start, dst, pixelStride, channels);
    } else {
        const void* const* srcPlanes = static_cast<const void* const*>(src);
        void* const* dstPlanes = static_cast<void* const*>(dst);
        const int planes = channels == 4 ? 4 : 3;
        for (int plane = 0; plane < planes; ++plane) {
            const auto* start = static_cast<const std::uint8_t*>(srcPlanes[plane]) + rowStart +
                                static_cast<std::ptrdiff_t>(rect->x) * elementSize;
            callKernel(start, dstPlanes[plane], 0, 0);
        }
    }
    return kStsOk;
}

}  // namespace
}  // namespace qelcutdisp

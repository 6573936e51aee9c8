// The super-sampling driver: checks, clipping, the filled size, the ratios and
// their case, then one kernel call per image (or per plane) of the variant's
// super-sampling kernels, which the traits S name. Include only from a
// variant's translation unit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/numeric.h"
#include "resize/resize_stages.h"

namespace qelcutdisp {
namespace {

// Filled extent along one axis: the destination extent, the covered extent, or
// 1 when the covered extent truncates to 0 but reaches half a pixel.
inline PrimStatus FilledExtent(int w, double factor, int dstExtent, int* filled) {
    // The small addend lifts products that rounding left just below a whole number: 100 * 0.29
    // gives 28.999999999999996, which would truncate to 28 but now yields 29.
    const double X = static_cast<double>(w) * factor + 1e-7;
    const int c0 = TruncToInt(X);
    // The covered extent is capped by the destination, so an extent of 10 at factor 0.25 covers
    // 2.5 and fills 2 pixels, or 1 if the destination has only 1. An extent of 1 at factor 0.5
    // still fills 1 pixel, while 2 at factor 0.2 reaches only 0.4 and fails, leaving *filled
    // unwritten.
    if (c0 >= dstExtent)
        *filled = dstExtent;
    else if (c0 >= 1)
        *filled = c0;
    else if (X < 0.5)
        return kStsResizeTooSmallErr;
    else
        *filled = 1;
    return kStsOk;
}

// Turns the run-time channel count into one of the three kernel layouts for element type T. Counts
// other than 1 and 4 take the three-channel kernel, which alone receives pixelStride, since its
// pixels may be wider than the three channels it handles.
template <class S, class T>
PrimStatus SuperSampleImage(const void* src, void* dst, int srcStep, int dstStep, int c, int n, int m, double rx,
                            double ry, double area, int pixelStride, int channels, int ratioCase, int h) {
    // The pointers become typed here, but both steps are passed on unscaled, in the unit the
    // driver was given.
    const T* s = static_cast<const T*>(src);
    T* d = static_cast<T*>(dst);
    if (channels == 1) return S::template One<T>(s, d, srcStep, dstStep, c, n, m, rx, ry, area, ratioCase, h);
    if (channels == 4) return S::template Four<T>(s, d, srcStep, dstStep, c, n, m, rx, ry, area, ratioCase, h);
    return S::template Three<T>(s, d, srcStep, dstStep, c, n, m, rx, ry, area, pixelStride, ratioCase, h);
}

// The rectangle is both input and output: clipping is written back to the caller's rect, and it
// stays clipped even if the filled size is then found too small. Everything that can fail in the
// driver itself comes before the observer call, so an observer is not told of a resize that these
// checks reject.
template <class S>
PrimStatus SuperSampleDriverImpl(const void* src, RoiSize srcSize, int srcStep, RoiRect* rect, void* dst, int dstStep,
                                 RoiSize dstSize, double xFactor, double yFactor, int pixelStride, int channels,
                                 int dataType, int planar, const ResizeObserver* observer) {
    if (!src || !dst || !rect) return kStsNullPtrErr;
    if (srcSize.width <= 0 || srcSize.height <= 0) return kStsSizeErr;
    if (rect->x < 0 || rect->y < 0 || rect->width <= 0 || rect->height <= 0) return kStsSizeErr;
    // An origin inside the image guarantees that at least one column and one row survive the
    // clipping below.
    if (rect->x >= srcSize.width || rect->y >= srcSize.height) return kStsRectOutside;
    if (dstSize.width <= 0 || dstSize.height <= 0) return kStsSizeErr;
    // Both factors are inverted further down, so zero has to be turned away first.
    if (xFactor <= 0 || yFactor <= 0) return kStsResizeFactorErr;

    // Comparing with the space left, rather than adding x and width, avoids integer overflow for
    // huge widths. With a source width of 100, x 90 and width 20, the width becomes 10.
    if (rect->width > srcSize.width - rect->x) rect->width = srcSize.width - rect->x;
    if (rect->height > srcSize.height - rect->y) rect->height = srcSize.height - rect->y;
    const int w = rect->width, h = rect->height;
    int n = 0, m = 0;
    // Both axes must succeed; the height is only worked out once the width has passed, and the
    // first failure is returned.
    PrimStatus status = FilledExtent(w, xFactor, dstSize.width, &n);
    if (status == kStsOk) status = FilledExtent(h, yFactor, dstSize.height, &m);
    if (status != kStsOk) return status;

    // rx and ry are source pixels per destination pixel, and area is the reciprocal of their
    // product, the share of one source pixel in a destination pixel's mean. Factors 0.25 and 0.5
    // give 4, 2 and 0.125.
    const double rx = 1.0 / xFactor, ry = 1.0 / yFactor, area = xFactor * yFactor;
    // n + 1 goes through single precision, as the column count always has.
    const double columns = static_cast<double>(static_cast<float>(n + 1)) * rx;
    // Limits the source columns to what n + 1 destination pixels span, plus one for a partial
    // column. With w 100, rx 4 and n 10, columns is 44 and c is 45; with n 25 it is 104, so c is
    // 100. Comparing before truncating keeps a very large value from being converted to int. Rows
    // get no such trim, so h stays the full clipped height.
    int c = columns >= static_cast<double>(w) ? w : TruncToInt(columns) + 1;
    if (c > w) c = w;
    double fx = rx - static_cast<double>(TruncToInt(rx));
    double fy = ry - static_cast<double>(TruncToInt(ry));
    // A fraction this small is taken as rounding noise, so a ratio of 3.00000001 counts as whole.
    // Only the local fractions change; rx and ry reach the kernels as computed. A ratio just below
    // a whole number, such as 2.99999999, still counts as fractional.
    if (fx < 1e-7) fx = 0.0;
    if (fy < 1e-7) fy = 0.0;
    // Bit 0 marks a fractional vertical ratio and bit 1 a fractional horizontal one. Factors 0.4
    // and 0.5 give rx 2.5 and ry 2, hence case 2; two whole ratios give 0 and two fractional ones
    // 3.
    const int ratioCase = (fy != 0.0 ? 1 : 0) + (fx != 0.0 ? 2 : 0);

    if (dataType < kResize8u || dataType > kResize32f) return kStsOk;
    // The read rectangle uses the trimmed column count c, not the clipped width, and is in source
    // image coordinates. A planar resize reports once for all its planes, since they share the
    // geometry.
    if (observer) observer->regions(observer->context, RoiRect{rect->x, rect->y, c, h}, RoiRect{0, 0, n, m});
    const int elementSize = dataType == kResize8u ? 1 : dataType == kResize16u ? 2 : 4;
    // The step counts bytes here, as the offset is added to a char pointer. Widening before the
    // multiplication keeps large images from overflowing int.
    const std::ptrdiff_t rowOffset = static_cast<std::ptrdiff_t>(rect->y) * srcStep;
    // Selects the element type once for both layouts; the type check above leaves only float for
    // the last return. Geometry is captured, so callers vary just the pointers, stride and channel
    // count.
    auto run = [&](const void* s, void* d, int stride, int chans) {
        if (dataType == kResize8u)
            return SuperSampleImage<S, std::uint8_t>(s, d, srcStep, dstStep, c, n, m, rx, ry, area, stride, chans,
                                                     ratioCase, h);
        if (dataType == kResize16u)
            return SuperSampleImage<S, std::uint16_t>(s, d, srcStep, dstStep, c, n, m, rx, ry, area, stride, chans,
                                                      ratioCase, h);
        return SuperSampleImage<S, float>(s, d, srcStep, dstStep, c, n, m, rx, ry, area, stride, chans, ratioCase,
                                          h);
    };
    if (!planar) {
        // Columns are skipped in whole pixels: x 10 with stride 4 and 16-bit elements moves 80
        // bytes. The destination is not shifted, because output starts at its origin.
        const char* start = static_cast<const char*>(src) + rowOffset +
                            static_cast<std::ptrdiff_t>(rect->x) * pixelStride * elementSize;
        return run(start, dst, pixelStride, channels);
    }
    // For planar images src and dst are arrays of plane pointers, not pixel addresses.
    const void* const* planes = static_cast<const void* const*>(src);
    void* const* dstPlanes = static_cast<void* const*>(dst);
    const int count = channels == 4 ? 4 : 3;
    for (int p = 0; p < count; ++p) {
        // Elements within a plane are adjacent, so x is scaled by the element size alone: x 10
        // moves 20 bytes for 16-bit data. Each plane then runs as a one-channel image with stride
        // 1.
        const char* start = static_cast<const char*>(planes[p]) + rowOffset +
                            static_cast<std::ptrdiff_t>(rect->x) * elementSize;
        status = run(start, dstPlanes[p], 1, 1);
    }
    return status;
}

}  // namespace
}  // namespace qelcutdisp

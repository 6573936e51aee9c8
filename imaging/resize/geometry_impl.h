// Geometry of the resize about a centre point: checks, clipping of the source
// rectangle, the destination rectangle that the scaled rectangle covers, the
// source rectangle that maps onto it and the sub-pixel start fractions. Double
// precision, operation by operation. Include only from a variant's translation unit.
#pragma once

#include <cmath>

#include "core/numeric.h"
#include "resize/resize_stages.h"

namespace qelcutdisp {
namespace {

inline double MinOf(double a, double b) { return a < b ? a : b; }

inline PrimStatus ResizeGeometry(RoiSize srcSize, RoiRect* roi, RoiSize dstSize, double xFactor, double yFactor,
                                 double xCenter, double yCenter, RoiRect* dstRect, RoiRect* srcRect,
                                 double* xFraction, double* yFraction) {
    if (srcSize.width <= 0 || srcSize.height <= 0) return kStsSizeErr;
    if (!roi) return kStsNullPtrErr;
    if (roi->x < 0 || roi->y < 0 || roi->width <= 0 || roi->height <= 0) return kStsSizeErr;
    if (roi->x >= srcSize.width || roi->y >= srcSize.height) return kStsRectOutside;
    if (dstSize.width <= 0 || dstSize.height <= 0) return kStsSizeErr;
    if (xFactor <= 0 || yFactor <= 0) return kStsResizeFactorErr;
    if (!dstRect || !srcRect || !xFraction || !yFraction) return kStsNullPtrErr;

    // Clipped to the image in 64 bits: x + width may exceed the int range.
    std::int64_t right = static_cast<std::int64_t>(roi->x) + roi->width;
    if (right > srcSize.width) {
        roi->width = srcSize.width - roi->x;
        right = srcSize.width;
    }
    std::int64_t bottom = static_cast<std::int64_t>(roi->y) + roi->height;
    if (bottom > srcSize.height) {
        roi->height = srcSize.height - roi->y;
        bottom = srcSize.height;
    }

    const double dw = dstSize.width, dh = dstSize.height;
    const double hx = dw * 0.5, hy = dh * 0.5;
    const double u = (static_cast<double>(roi->x) - xCenter) * xFactor + hx;
    const double v = (static_cast<double>(roi->y) - yCenter) * yFactor + hy;
    int dx = TruncToInt(std::ceil(u));
    if (dx < 0) dx = 0;
    int dy = TruncToInt(std::ceil(v));
    if (dy < 0) dy = 0;
    dstRect->x = dx;
    dstRect->y = dy;
    dstRect->width = TruncToInt(MinOf(dw, static_cast<double>(right) * xFactor + u)) - dx;
    dstRect->height = TruncToInt(MinOf(dh, static_cast<double>(bottom) * yFactor + v)) - dy;

    const double rx = 1.0 / xFactor, ry = 1.0 / yFactor;
    srcRect->width = TruncToInt(std::ceil(MinOf((dw - u) * rx, static_cast<double>(roi->width))));
    srcRect->height = TruncToInt(std::ceil(MinOf((dh - v) * ry, static_cast<double>(roi->height))));
    const double xs = xCenter + (static_cast<double>(dx) - hx) * rx;
    const double ys = yCenter + (static_cast<double>(dy) - hy) * ry;
    srcRect->x = TruncToInt(xs);
    srcRect->y = TruncToInt(ys);
    *xFraction = xs - static_cast<double>(srcRect->x);
    *yFraction = ys - static_cast<double>(srcRect->y);
    return kStsOk;
}

}  // namespace
}  // namespace qelcutdisp

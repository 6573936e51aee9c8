// The drawn curve: the spline sampled in window pixels.
#ifndef PENCURVE_CURVE_SAMPLER_H
#define PENCURVE_CURVE_SAMPLER_H

#include <windows.h>

#include <vector>

#include "spline_point.h"

namespace pencurve {

// Samples per segment, joints included at both ends.
constexpr int kSegmentSamples = 301;

// Refills `curve`: a flat run from the left edge to the first control point when
// that point lies right of the edge, the n - 1 segments at 301 samples each, a
// flat run from the last control point to the right edge when it lies left of
// it; every point truncated and clamped to the rectangle.
void SampleCurve(const std::vector<SplinePoint>& spline, const std::vector<POINT>& control,
                 const RECT& rect, std::vector<POINT>& curve);

}  // namespace pencurve

#endif

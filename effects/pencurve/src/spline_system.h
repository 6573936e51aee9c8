// The spline points of the interpolating B-spline through the control points.
#ifndef PENCURVE_SPLINE_SYSTEM_H
#define PENCURVE_SPLINE_SYSTEM_H

#include <windows.h>

#include <vector>

#include "spline_point.h"

namespace pencurve {

// The n + 3 spline points C0..C(n+2) for n >= 2 control points: the curve passes
// through P0..P(n-2) at its joints and ends in P(n-1). The (n + 3)-row system is
// solved densely by Gauss-Jordan elimination with partial pivoting, x and y at once.
std::vector<SplinePoint> SolveSplinePoints(const std::vector<POINT>& control);

}  // namespace pencurve

#endif

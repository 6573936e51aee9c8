#include "hit_test.h"

#include <algorithm>
#include <cmath>

#include "spline_point.h"

namespace pencurve {
namespace {

constexpr double kReachSquared = 5.0 * 5.0;

// Samples per segment at most: two a pixel on any screen. Points read from a
// file can lie billions of pixels apart, and a click must not hang on them.
constexpr double kMaxSegmentSamples = 65536;

double DistanceSquared(double x, double y, const POINT& p) {
    const double dx = x - p.x;
    const double dy = y - p.y;
    return dx * dx + dy * dy;
}

int FindControlPoint(const std::vector<POINT>& control, const POINT& p) {
    for (size_t i = 0; i < control.size(); ++i)
        if (DistanceSquared(control[i].x, control[i].y, p) < kReachSquared) return static_cast<int>(i);
    return -1;
}

// Whether a sample of segment j (control points j - 1 to j, spline points C(j) to
// C(j + 3) of the polygon) lies within reach of p.
bool SegmentWithinReach(const std::vector<POINT>& polygon, const std::vector<POINT>& control,
                        size_t j, const POINT& p) {
    const POINT& a = control[j - 1];
    const POINT& b = control[j];
    const double extent = std::max(std::fabs(double(b.x) - a.x), std::fabs(double(b.y) - a.y));
    const double samples = std::min(2 * extent, kMaxSegmentSamples);
    if (samples == 0) return false;  // coincident points: nothing to sample
    for (double k = 0; k <= samples; ++k) {
        const SplinePoint q = EvaluateSegment(&polygon[j], k / samples);
        if (DistanceSquared(q.x, q.y, p) <= kReachSquared) return true;
    }
    return false;
}

}  // namespace

int HitTest(const std::vector<POINT>& polygon, std::vector<POINT>& control, POINT p, int& index,
            bool insert) {
    const size_t n = control.size();
    if (n <= 1) return kHitNothing;
    const int point = FindControlPoint(control, p);
    if (point >= 0) {
        index = point;
        return kHitPoint;
    }
    // Only a polygon computed from these control points describes their curve; an
    // emptied or stale one would be read past its end.
    if (polygon.size() != n + 3) return kHitNothing;
    for (size_t j = 1; j < n; ++j) {
        if (!SegmentWithinReach(polygon, control, j, p)) continue;
        if (!insert) {
            index = -1;
            return kHitCurve;
        }
        // Control points stay in increasing x, or the new point could never be dragged.
        if (!(control[j - 1].x < p.x && p.x < control[j].x)) return kHitNothing;
        control.insert(control.begin() + j, p);
        index = static_cast<int>(j);
        return kHitPoint;
    }
    return kHitNothing;
}

}  // namespace pencurve

// The uniform cubic B-spline: its points and the evaluation of one segment.
#ifndef PENCURVE_SPLINE_POINT_H
#define PENCURVE_SPLINE_POINT_H

namespace pencurve {

struct SplinePoint {
    double x;
    double y;
};

// The segment over the four consecutive spline points c[0..3] at t in [0, 1].
// Point is SplinePoint or POINT (the hit test reads the integer polygon).
template <class Point>
SplinePoint EvaluateSegment(const Point* c, double t) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double w0 = (1 - 3 * t + 3 * t2 - t3) / 6;
    const double w1 = (4 - 6 * t2 + 3 * t3) / 6;
    const double w2 = (1 + 3 * t + 3 * t2 - 3 * t3) / 6;
    const double w3 = t3 / 6;
    return {w0 * c[0].x + w1 * c[1].x + w2 * c[2].x + w3 * c[3].x,
            w0 * c[0].y + w1 * c[1].y + w2 * c[2].y + w3 * c[3].y};
}

}  // namespace pencurve

#endif

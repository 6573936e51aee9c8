#include "curve_sampler.h"

#include <algorithm>
#include <cstdint>

#include "int_conversion.h"

namespace pencurve {
namespace {

// Level points from x = from to x = to - 1 at height y. Runs stop at the
// rectangle: points beyond it would only be clamped onto its edge, and a point
// read from a file far outside must not make millions of them.
void AppendRun(int64_t from, int64_t to, int y, const RECT& rect, std::vector<POINT>& curve) {
    from = std::max<int64_t>(from, rect.left);
    to = std::min<int64_t>(to, int64_t{rect.right} + 1);
    for (int64_t x = from; x < to; ++x) curve.push_back({static_cast<LONG>(x), y});
}

void Clamp(POINT& p, const RECT& rect) {
    p.x = std::min(std::max(p.x, rect.left), rect.right);
    p.y = std::min(std::max(p.y, rect.top), rect.bottom);
}

}  // namespace

void SampleCurve(const std::vector<SplinePoint>& spline, const std::vector<POINT>& control,
                 const RECT& rect, std::vector<POINT>& curve) {
    curve.clear();
    const POINT first = control.front();
    const POINT last = control.back();
    // The runs follow the curve's own ends, so lookup entry j always describes
    // input level j, whichever curve was edited before.
    if (first.x > rect.left) AppendRun(rect.left, first.x, first.y, rect, curve);
    for (size_t i = 0; i + 1 < control.size(); ++i) {
        for (int k = 0; k < kSegmentSamples; ++k) {
            const SplinePoint p = EvaluateSegment(&spline[i + 1], k / double(kSegmentSamples - 1));
            curve.push_back({TruncateToInt(p.x), TruncateToInt(p.y)});
        }
    }
    if (last.x < rect.right) AppendRun(last.x, rect.right, last.y, rect, curve);
    for (POINT& p : curve) Clamp(p, rect);
}

}  // namespace pencurve

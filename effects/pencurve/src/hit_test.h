// Which control point, or which place on the curve, a click hits.
#ifndef PENCURVE_HIT_TEST_H
#define PENCURVE_HIT_TEST_H

#include <windows.h>

#include <vector>

namespace pencurve {

enum HitResult { kHitNothing = 0, kHitPoint = 1, kHitCurve = -1 };

// A control point closer than 5 pixels: its index, kHitPoint. Otherwise the first
// curve sample at most 5 pixels away: without insert, index -1 and kHitCurve;
// with insert, p becomes a control point before the segment's end j (index j,
// kHitPoint) when p.x lies strictly between the segment's ends, else kHitNothing.
// `index` is left alone when nothing is hit.
int HitTest(const std::vector<POINT>& polygon, std::vector<POINT>& control, POINT p, int& index,
            bool insert);

}  // namespace pencurve

#endif

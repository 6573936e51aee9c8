/*
 * Turns mouse events into edits of the caller's control points and brings the derived lists up to
 * date afterwards. A click sets the selection through the hit test, a move shifts the selected
 * point, and a deletion uses the last selection, which outlives the drag. The rectangle and both
 * selections persist between calls but the lists do not, so an index refers to whichever list
 * comes with the call.
 */
#include "curve_editor.h"

#include "curve_sampler.h"
#include "hit_test.h"
#include "int_conversion.h"
#include "lookup_table.h"
#include "spline_system.h"

namespace pencurve {
namespace {

constexpr size_t kMinControlPoints = 2;
constexpr size_t kMaxControlPoints = 199;

}  // namespace

void CurveEditor::Recompute(std::vector<POINT>& polygon, const std::vector<POINT>& control,
                            std::vector<POINT>& curve, std::vector<POINT>& lookup) const {
    // The sampler reads the first and last control point unchecked, so the count is tested before
    // any list is emptied.
    if (control.size() < kMinControlPoints || control.size() > kMaxControlPoints) return;
    const std::vector<SplinePoint> spline = SolveSplinePoints(control);
    polygon.clear();
    // The hit test reads this truncated polygon; the curve below is sampled from the unrounded
    // spline.
    for (const SplinePoint& c : spline) polygon.push_back({TruncateToInt(c.x), TruncateToInt(c.y)});
    SampleCurve(spline, control, rect_, curve);
    BuildLookup(curve, control, rect_, lookup);
}

void CurveEditor::Reset(const CurveLists& lists, const RECT& rect, bool keep) {
    rect_ = rect;
    lists.curve.clear();
    lists.polygon.clear();
    if (!keep) lists.control.assign({{rect.left, rect.bottom}, {rect.right, rect.top}});
    Recompute(lists);
}

int CurveEditor::ButtonDown(const POINT& p, const CurveLists& lists) {
    const int hit = HitTest(lists.polygon, lists.control, p, selectedPoint_, true);
    if (hit != kHitPoint) {
        // A click that grabs nothing must not leave an earlier grab to be dragged.
        EndDrag();
        return hit;
    }
    // An insertion shifts the later indices, so the index just written by the hit test replaces
    // the older selection.
    lastSelectedPoint_ = selectedPoint_;
    dragging_ = true;
    Recompute(lists);
    return hit;
}

void CurveEditor::MouseMove(const POINT& p, const CurveLists& lists) {
    if (!dragging_ || selectedPoint_ < 0) return;
    const size_t index = static_cast<size_t>(selectedPoint_);
    if (index < lists.control.size()) {
        if (!MoveAllowed(lists.control, index, p)) return;
        lists.control[index] = p;
    }
    Recompute(lists);
}

// Strict comparisons keep x strictly increasing: neighbours at 100 and 120 admit 101 to 119.
bool CurveEditor::MoveAllowed(const std::vector<POINT>& control, size_t index, const POINT& p) const {
    const size_t n = control.size();
    if (n < 2) return false;  // no neighbour to keep the order with
    const bool xInside = rect_.left <= p.x && p.x <= rect_.right;
    const bool yInside = rect_.top <= p.y && p.y <= rect_.bottom;
    if (index == 0) return xInside && yInside && p.x < control[1].x;
    if (index == n - 1) return p.x <= rect_.right && yInside && p.x > control[n - 2].x;
    return control[index - 1].x < p.x && p.x < control[index + 1].x && xInside && yInside;
}

void CurveEditor::ButtonUp() {
    EndDrag();
}

void CurveEditor::EndDrag() {
    dragging_ = false;
    selectedPoint_ = -1;
}

void CurveEditor::DeletePoint(const CurveLists& lists) {
    std::vector<POINT>& control = lists.control;
    const int d = lastSelectedPoint_;
    const int n = static_cast<int>(control.size());
    // Only inner points are erased, so three points can shrink to two but no further.
    if (d > 0 && d < n - 1) {
        control.erase(control.begin() + d);
        // A drag on the removed point would go on with its successor.
        if (selectedPoint_ == d) EndDrag();
    } else if (d >= 0 && d == n - 1) {
        control[d] = {rect_.right, rect_.top};
    } else if (d == 0) {
        control[d] = {rect_.left, rect_.bottom};
    }
    // After an erase the old index would name the successor, and a repeated call would delete that
    // too.
    lastSelectedPoint_ = -1;
    Recompute(lists);
}

}  // namespace pencurve

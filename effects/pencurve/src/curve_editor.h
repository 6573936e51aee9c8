// The process-wide editing state: one rectangle and one drag, one curve at a time.
#ifndef PENCURVE_CURVE_EDITOR_H
#define PENCURVE_CURVE_EDITOR_H

#include <windows.h>

#include <cstddef>
#include <vector>

namespace pencurve {

// The caller's four point lists of one curve.
struct CurveLists {
    std::vector<POINT>& polygon;
    std::vector<POINT>& control;
    std::vector<POINT>& curve;
    std::vector<POINT>& lookup;
};

class CurveEditor {
public:
    void SetRect(const RECT& rect) { rect_ = rect; }
    const RECT& Rect() const { return rect_; }

    // Polygon, curve and lookup from 2 to 199 control points; otherwise nothing.
    void Recompute(std::vector<POINT>& polygon, const std::vector<POINT>& control,
                   std::vector<POINT>& curve, std::vector<POINT>& lookup) const;
    void Reset(const CurveLists& lists, const RECT& rect, bool keep);

    int ButtonDown(const POINT& p, const CurveLists& lists);
    void MouseMove(const POINT& p, const CurveLists& lists);
    void ButtonUp();
    void DeletePoint(const CurveLists& lists);

private:
    void Recompute(const CurveLists& lists) const {
        Recompute(lists.polygon, lists.control, lists.curve, lists.lookup);
    }
    bool MoveAllowed(const std::vector<POINT>& control, size_t index, const POINT& p) const;
    void EndDrag();

    RECT rect_ = {0, 0, 0, 0};
    int selectedPoint_ = -1;      // the point being dragged
    int lastSelectedPoint_ = -1;  // the point the last hit selected, for deleting
    bool dragging_ = false;
};

}  // namespace pencurve

#endif

// The library's plain exported functions over the one process-wide editor.
#include "PenCurve.h"

#include <cstddef>

#include "curve_editor.h"
#include "hit_test.h"

namespace {

// Holds the rectangle and the selection across calls; the point lists arrive anew with each call.
pencurve::CurveEditor editor;

}  // namespace

extern "C" {

int SetMyRect(const RECT* rect) {
    if (!rect) return 0;
    editor.SetRect(*rect);
    return rect->top;
}

void SetPoint(std::vector<POINT>& polygon, std::vector<POINT>& control, std::vector<POINT>& curve,
              const RECT* rect, std::vector<POINT>& lookup, bool keep) {
    if (!rect) return;
    // The braces bind the caller's lists by reference for this call, so the editor changes them in
    // place.
    editor.Reset({polygon, control, curve, lookup}, *rect, keep);
}

void B3Line(std::vector<POINT>& polygon, const std::vector<POINT>& control, std::vector<POINT>& curve,
            std::vector<POINT>& lookup) {
    // Takes only the rectangle from the editor; drag and selection stay as they are.
    editor.Recompute(polygon, control, curve, lookup);
}

int IsOnLine(const std::vector<POINT>& polygon, std::vector<POINT>& control, const POINT* p, int* index,
             bool insert) {
    if (!p) return 0;
    // The hit test leaves its index alone on a miss, so starting from the caller's value lets the
    // write-back below keep it unchanged.
    int found = index ? *index : -1;
    // An insertion here recomputes nothing. Two control points go with a polygon of five; after an
    // insertion three need six, so curve hits return 0 until B3Line has run.
    const int hit = pencurve::HitTest(polygon, control, *p, found, insert);
    if (index) *index = found;
    return hit;
}

int ButtonDown(const POINT* p, std::vector<POINT>& polygon, std::vector<POINT>& control,
               std::vector<POINT>& curve, std::vector<POINT>& lookup) {
    if (!p) return 0;
    return editor.ButtonDown(*p, {polygon, control, curve, lookup});
}

void MouseMove(const POINT* p, std::vector<POINT>& polygon, std::vector<POINT>& control,
               std::vector<POINT>& curve, std::vector<POINT>& lookup) {
    if (!p) return;
    editor.MouseMove(*p, {polygon, control, curve, lookup});
}

void ButtonUp() {
    editor.ButtonUp();
}

void DeletePoint(std::vector<POINT>& polygon, std::vector<POINT>& control, std::vector<POINT>& curve,
                 std::vector<POINT>& lookup) {
    editor.DeletePoint({polygon, control, curve, lookup});
}

bool EditMousePoint(std::vector<POINT>& control, int index, const POINT* p) {
    if (!p || index < 0 || static_cast<size_t>(index) >= control.size()) return false;
    // Neither the rectangle nor the order in x is checked here, so the caller has to keep x
    // strictly increasing.
    control[index] = *p;
    return true;
}

}  // extern "C"

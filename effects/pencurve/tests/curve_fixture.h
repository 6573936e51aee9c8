// One curve's lists and area, driven through the exports as the camera window does.
#ifndef PENCURVE_TEST_CURVE_FIXTURE_H
#define PENCURVE_TEST_CURVE_FIXTURE_H

#include <PenCurve.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const POINT& a, const POINT& b) { return !(a == b); }
inline void PrintTo(const POINT& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

// The window's red curve area and a plain 0..255 square.
constexpr RECT kWindowArea = {15, 50, 270, 305};
constexpr RECT kUnitArea = {0, 0, 255, 255};

struct Curve {
    explicit Curve(const RECT& a) : area(a) {}

    void Reset() { SetPoint(polygon, control, curve, &area, lookup, false); }
    void Load(const std::vector<POINT>& points) {
        control = points;
        SetPoint(polygon, control, curve, &area, lookup, true);
    }
    int Down(POINT p) {
        SetMyRect(&area);
        return ButtonDown(&p, polygon, control, curve, lookup);
    }
    void Move(POINT p) {
        SetMyRect(&area);
        MouseMove(&p, polygon, control, curve, lookup);
    }
    void Delete() {
        SetMyRect(&area);
        DeletePoint(polygon, control, curve, lookup);
    }
    int Hit(POINT p, int* index) {
        SetMyRect(&area);
        return IsOnLine(polygon, control, &p, index, false);
    }

    RECT area;
    std::vector<POINT> polygon, control, curve, lookup;
};

// Each test starts with no drag and no last selected point.
class PenCurveTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// 256 entries, entry j for input j, outputs 0..255.
::testing::AssertionResult IsLevelLookup(const std::vector<POINT>& lookup);
// Whether some curve point lies within 1 pixel (each axis) of p.
bool CurvePassesNear(const std::vector<POINT>& curve, POINT p);
std::vector<POINT> IdentityLookup();

#endif

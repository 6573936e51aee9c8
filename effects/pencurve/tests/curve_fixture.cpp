/*
 * Shared helpers of the curve tests: SetUp clears the drag and selection that the library keeps
 * between calls, and the other functions check or build point lists.
 */
#include "curve_fixture.h"

#include <cstdlib>

void PenCurveTest::SetUp() {
    ButtonUp();
    Curve scratch(kUnitArea);
    scratch.Reset();
    scratch.Delete();  // forgets the last selected point (the scratch curve absorbs it)
}

::testing::AssertionResult IsLevelLookup(const std::vector<POINT>& lookup) {
    // Checked first, because the loop below indexes 256 entries unconditionally.
    if (lookup.size() != 256) return ::testing::AssertionFailure() << lookup.size() << " entries";
    for (int j = 0; j < 256; ++j) {
        if (lookup[j].x != j) return ::testing::AssertionFailure() << "entry " << j << " input " << lookup[j].x;
        if (lookup[j].y < 0 || lookup[j].y > 255)
            return ::testing::AssertionFailure() << "entry " << j << " output " << lookup[j].y;
    }
    return ::testing::AssertionSuccess();
}

bool CurvePassesNear(const std::vector<POINT>& curve, POINT p) {
    // One pixel off on both axes still counts: (101, 199) is near (100, 200), but (102, 200) is
    // not.
    for (const POINT& c : curve)
        if (std::abs(c.x - p.x) <= 1 && std::abs(c.y - p.y) <= 1) return true;
    return false;
}

std::vector<POINT> IdentityLookup() {
    std::vector<POINT> identity;
    for (int v = 0; v < 256; ++v) identity.push_back({v, v});
    return identity;
}

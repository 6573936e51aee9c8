/*
 * Checks the two modes of SetPoint: with false it replaces the control points by the area's
 * diagonal, with true it keeps them and recomputes the rest. The list sizes are tied together: n
 * control points give n + 3 spline points and, with the ends on the area's edges, 301 curve points
 * for each of the n - 1 segments.
 */
#include "curve_fixture.h"

using ResetTest = PenCurveTest;

TEST_F(ResetTest, ResetGivesTheDiagonalAndTheIdentityLookup) {
    for (const RECT& area : {kUnitArea, kWindowArea}) {
        SCOPED_TRACE(area.left);
        Curve c(area);
        // Leftover points show that Reset replaces the list instead of adding to it.
        c.control = {{1, 2}, {3, 4}, {5, 6}};
        c.Reset();
        EXPECT_EQ(c.control, (std::vector<POINT>{{area.left, area.bottom}, {area.right, area.top}}));
        EXPECT_EQ(c.lookup, IdentityLookup());
        EXPECT_EQ(c.polygon.size(), 5u);
        ASSERT_EQ(c.curve.size(), 301u);
        EXPECT_EQ(c.curve.back(), (POINT{area.right, area.top}));
        EXPECT_TRUE(CurvePassesNear(c.curve, {area.left, area.bottom}));
    }
}

TEST_F(ResetTest, ThreePointsGiveSixSplinePointsAndTwoSegments) {
    Curve c(kWindowArea);
    c.Load({{15, 305}, {100, 150}, {270, 50}});
    EXPECT_EQ(c.polygon.size(), 6u);
    EXPECT_EQ(c.curve.size(), 602u);
    for (const POINT& p : c.control) EXPECT_TRUE(CurvePassesNear(c.curve, p)) << p.x << "," << p.y;
    EXPECT_TRUE(IsLevelLookup(c.lookup));
    // Column 100 is input 100 - 15 = 85, and y 150 is output 305 - 150 = 155, give or take one
    // level.
    EXPECT_NEAR(c.lookup[85].y, 305 - 150, 1);
}

// The system holds for every count: the curve meets each of its control points.
TEST_F(ResetTest, CurvePassesThroughEveryControlPoint) {
    for (int n : {2, 3, 7, 60, 199}) {
        SCOPED_TRACE(n);
        std::vector<POINT> points;
        for (int i = 0; i < n; ++i)
            points.push_back({15 + i * 255 / (n - 1), i % 2 ? 120 : 240});
        Curve c(kWindowArea);
        c.Load(points);
        ASSERT_EQ(c.polygon.size(), size_t(n + 3));
        EXPECT_EQ(c.curve.size(), size_t(301 * (n - 1)));
        for (const POINT& p : points) EXPECT_TRUE(CurvePassesNear(c.curve, p)) << p.x << "," << p.y;
        EXPECT_TRUE(IsLevelLookup(c.lookup));
    }
}

// A stored curve comes back as it was computed, whatever the lists held before.
TEST_F(ResetTest, KeepRecomputesFromStoredPoints) {
    Curve fresh(kWindowArea);
    fresh.Load({{15, 305}, {90, 200}, {270, 50}});
    Curve reused(kWindowArea);
    // Stale lists of unrelated sizes, so anything that Load failed to replace would show up in the
    // comparisons.
    reused.polygon = {{7, 7}};
    reused.curve = {{8, 8}, {9, 9}};
    reused.lookup = {{1, 1}};
    reused.Load(fresh.control);
    EXPECT_EQ(reused.polygon, fresh.polygon);
    EXPECT_EQ(reused.curve, fresh.curve);
    EXPECT_EQ(reused.lookup, fresh.lookup);
}

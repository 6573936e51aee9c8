/*
 * Checks the lookup and the functions behind it at their limits: steep tails, shared x values,
 * point counts outside the accepted range, bad indexes and extreme coordinates. Load runs the
 * whole path from control points to polygon, curve and lookup, and a usable lookup has one entry
 * per input with outputs in 0..255. Rejected counts must leave the earlier lookup in place.
 */
#include <climits>

#include "curve_fixture.h"

using LookupTest = PenCurveTest;

// A curve falling steeply into the bottom-right corner: linear extrapolation of
// its last two entries goes below 0, which must not wrap to a bright level.
TEST_F(LookupTest, FallingTailStopsAtZero) {
    Curve c(kWindowArea);
    c.Load({{15, 50}, {200, 60}, {270, 305}});
    ASSERT_TRUE(IsLevelLookup(c.lookup));
    // Guards the test case itself: 2 * y254 - y253 continues the line by one step, and only a
    // negative value shows that the 0 below comes from clamping.
    EXPECT_LT(2 * c.lookup[254].y - c.lookup[253].y, 0);
    EXPECT_EQ(c.lookup[255].y, 0);
}

TEST_F(LookupTest, PointsSharingOneX) {
    struct Case {
        const char* name;
        RECT area;
        std::vector<POINT> points;
    } cases[] = {
        {"three on one x", kWindowArea, {{100, 280}, {100, 200}, {100, 80}}},
        {"two on one x", kWindowArea, {{100, 250}, {100, 100}}},
        {"two on each edge", kWindowArea, {{15, 305}, {15, 200}, {270, 150}, {270, 50}}},
        {"an area without width", {100, 50, 100, 305}, {{100, 280}, {100, 80}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Curve c(k.area);
        c.Load(k.points);
        ASSERT_EQ(c.polygon.size(), k.points.size() + 3);
        for (const POINT& p : c.polygon) {
            // The control coordinates lie within 50..305, so a spline point beyond 1000 would mean
            // that the solve broke down on the equal x values.
            EXPECT_LT(std::abs(p.x), 1000);
            EXPECT_LT(std::abs(p.y), 1000);
        }
        EXPECT_TRUE(IsLevelLookup(c.lookup));
    }
}

// One distinct x has no slope to extend: the tail repeats the single level.
TEST_F(LookupTest, SingleColumnCurveRepeatsItsLevel) {
    Curve c({100, 0, 100, 200});
    c.Load({{100, 0}, {100, 0}});
    std::vector<POINT> expected;
    // The output is the height above the bottom edge, 200 - 0 = 200, and is not stretched to 255
    // in this lower area.
    for (int j = 0; j < 256; ++j) expected.push_back({j, 200});
    EXPECT_EQ(c.lookup, expected);
}

TEST_F(LookupTest, TwoHundredPointsLeaveTheOutputsAsTheyWere) {
    Curve c(kWindowArea);
    c.Load({{15, 305}, {100, 150}, {270, 50}});
    const Curve before = c;
    std::vector<POINT> many;
    // One point more than the largest count that the reset tests expect to be computed, 199.
    for (int i = 0; i < 200; ++i) many.push_back({15 + i, 305 - i});
    // Assigned directly, because Load goes through SetPoint, which would empty the polygon and
    // curve that are compared here.
    c.control = many;
    B3Line(c.polygon, c.control, c.curve, c.lookup);
    EXPECT_EQ(c.polygon, before.polygon);
    EXPECT_EQ(c.curve, before.curve);
    EXPECT_EQ(c.lookup, before.lookup);
    // A single point is below the minimum of two and must be refused in the same way.
    c.control = {{15, 305}};
    B3Line(c.polygon, c.control, c.curve, c.lookup);
    EXPECT_EQ(c.lookup, before.lookup);
    // SetPoint empties the polygon and the curve first; the lookup stays.
    c.Load(many);
    EXPECT_TRUE(c.polygon.empty());
    EXPECT_TRUE(c.curve.empty());
    EXPECT_EQ(c.lookup, before.lookup);
}

TEST_F(LookupTest, EditMousePointOnlyWithinTheList) {
    Curve c(kWindowArea);
    c.Load({{15, 305}, {100, 150}, {270, 50}});
    const Curve before = c;
    const POINT p = {120, 160};
    // Valid indexes are 0..2, so -1 and 3 are the nearest misses on either side.
    for (int index : {-1, 3, INT_MIN, INT_MAX}) EXPECT_FALSE(EditMousePoint(c.control, index, &p)) << index;
    EXPECT_EQ(c.control, before.control);
    EXPECT_TRUE(EditMousePoint(c.control, 1, &p));
    EXPECT_EQ(c.control[1], p);
    EXPECT_EQ(c.polygon, before.polygon);  // nothing recomputed
}

// Points from a hand-edited settings file can lie anywhere.
TEST_F(LookupTest, HugeCoordinatesStayBounded) {
    // The cases cross the area with differences beyond 32 bits (2000000000 + 2000000000), lie
    // wholly right or left of it, or put a single y out of range.
    const std::vector<POINT> cases[] = {
        {{-2000000000, 2000000000}, {2000000000, -2000000000}},
        {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}},
        {{2000000000, 100}, {2100000000, 150}},
        {{-2100000000, 100}, {-2000000000, 150}},
        {{15, 305}, {100, INT_MAX}, {270, 50}},
    };
    for (const auto& points : cases) {
        SCOPED_TRACE(points[0].x);
        Curve c(kWindowArea);
        c.Load(points);
        ASSERT_EQ(c.polygon.size(), points.size() + 3);
        // At most 301 samples for each segment, plus one point per area column, 270 - 15 + 1 =
        // 256, for the flat runs at the ends.
        EXPECT_LE(c.curve.size(), 301 * (points.size() - 1) + 256);
        for (const POINT& p : c.curve) {
            EXPECT_TRUE(p.x >= 15 && p.x <= 270 && p.y >= 50 && p.y <= 305) << p.x << "," << p.y;
            if (HasFailure()) break;
        }
        EXPECT_TRUE(IsLevelLookup(c.lookup));
        int index = 7;
        const int hit = c.Hit({140, 180}, &index);  // samples stay few, far apart as the points are
        // Only 1 is ruled out: it would report a control point, and none lies near the click.
        EXPECT_TRUE(hit == 0 || hit == -1);
    }
    Curve c(kWindowArea);
    c.Load({{-2000000000, 2000000000}, {2000000000, -2000000000}});
    // For two points C2 is P0 - (P1 - P0) / 2, here -4000000000 in x and 4000000000 in y, so both
    // coordinates have to saturate rather than wrap.
    EXPECT_EQ(c.polygon[2], (POINT{INT_MIN, INT_MAX}));
}

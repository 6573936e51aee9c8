#include "curve_fixture.h"

using HitTest = PenCurveTest;

namespace {

// A level curve along the top edge: every spline y is exactly 0, so distances
// to it are exact.
constexpr RECT kLevelArea = {0, 0, 200, 200};

}  // namespace

TEST_F(HitTest, PointsAreReachedBelowFivePixelsAndTheCurveAtFive) {
    struct Case {
        POINT click;
        int result;
        int index;
    } cases[] = {
        {{104, 2}, 1, 1},    // 4.47 px from the middle point
        {{100, 4}, 1, 1},    // 4 px
        {{3, 4}, -1, -1},    // 5 px from the first point: only the curve is that close
        {{105, 0}, -1, -1},  // on the curve, 5 px from the middle point
        {{150, 4}, -1, -1},  // 4 px below the curve
        {{150, 6}, 0, 7},    // 6 px: nothing, the index untouched
    };
    Curve c(kLevelArea);
    c.Load({{0, 0}, {100, 0}, {200, 0}});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.click.x * 1000 + k.click.y);
        int index = 7;
        EXPECT_EQ(c.Hit(k.click, &index), k.result);
        EXPECT_EQ(index, k.index);
    }
    EXPECT_EQ(c.control.size(), 3u);
}

TEST_F(HitTest, ClickExactlyFivePixelsFromTheCurveInsertsAndDrags) {
    Curve c(kLevelArea);
    c.Load({{0, 0}, {200, 0}});
    // The spline of two points is a straight line; its middle sample lies on (100, 0).
    EXPECT_EQ(c.polygon, (std::vector<POINT>{{-300, 0}, {100, 0}, {-100, 0}, {300, 0}, {100, 0}}));
    EXPECT_EQ(c.Down({100, 6}), 0);
    EXPECT_EQ(c.control.size(), 2u);
    EXPECT_EQ(c.Down({100, 5}), 1);
    EXPECT_EQ(c.control, (std::vector<POINT>{{0, 0}, {100, 5}, {200, 0}}));
    EXPECT_EQ(c.polygon.size(), 6u);
    c.Move({120, 60});
    EXPECT_EQ(c.control[1], (POINT{120, 60}));
    EXPECT_TRUE(CurvePassesNear(c.curve, {120, 60}));
}

// A steep rise: its curve comes within reach of clicks left of its first point.
// Inserting there would break the increasing x, and the point could never move.
TEST_F(HitTest, InsertionOutsideTheSegmentIsRefused) {
    Curve c(kUnitArea);
    c.Load({{5, 255}, {8, 0}, {255, 0}});
    const POINT click = {2, 245};
    int index = 0;
    ASSERT_EQ(c.Hit(click, &index), -1);
    const std::vector<POINT> before = c.control;
    EXPECT_EQ(c.Down(click), 0);
    EXPECT_EQ(c.control, before);
}

TEST_F(HitTest, MissEndsAnArmedDragButKeepsThePointForDeleting) {
    Curve c(kWindowArea);
    c.Load({{15, 305}, {100, 200}, {180, 120}, {270, 50}});
    ASSERT_EQ(c.Down({100, 200}), 1);
    EXPECT_EQ(c.Down({250, 290}), 0);
    const std::vector<POINT> before = c.control;
    c.Move({120, 180});
    EXPECT_EQ(c.control, before);
    c.Delete();
    EXPECT_EQ(c.control, (std::vector<POINT>{{15, 305}, {180, 120}, {270, 50}}));
}

// The curve is tested only from a polygon computed from these control points.
TEST_F(HitTest, CurveIsNotReadFromAnEmptiedOrStalePolygon) {
    Curve c(kLevelArea);
    c.Load({{0, 0}, {100, 0}, {200, 0}});
    int index = 7;
    EXPECT_EQ(c.Hit({150, 3}, &index), -1);
    c.polygon.clear();
    EXPECT_EQ(c.Hit({150, 3}, &index), 0);
    c.Load({{0, 0}, {100, 0}, {200, 0}});
    c.control.push_back({200, 100});
    EXPECT_EQ(c.Hit({150, 3}, &index), 0);
    EXPECT_EQ(c.Down({150, 3}), 0);
    EXPECT_EQ(c.control.size(), 4u);
    EXPECT_EQ(c.Hit({200, 98}, &index), 1);
    EXPECT_EQ(index, 3);
}

// Coincident points make a segment without samples; the next one is still found.
TEST_F(HitTest, CoincidentPointsLeaveTheOtherSegmentsHittable) {
    Curve c(kLevelArea);
    c.Load({{0, 0}, {0, 0}, {200, 0}});
    int index = 7;
    EXPECT_EQ(c.Hit({150, 3}, &index), -1);
    EXPECT_EQ(c.Hit({150, 9}, &index), 0);
}

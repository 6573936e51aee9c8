/*
 * Drives drags through ButtonDown, MouseMove and ButtonUp and checks which moves are accepted and
 * that curve and lookup follow the control points. A move needs an earlier press that grabbed a
 * point. The grabbed index belongs to the library, not to one curve, so it can meet a list that is
 * too short for it. The lookup, in contrast, has to depend on its own curve alone.
 */
#include "curve_fixture.h"

using DragTest = PenCurveTest;

namespace {

// The end points sit on the bottom-left and top-right corners of the area, so x 14 or 271 and y 49
// or 306 are each one pixel outside.
const std::vector<POINT> kFourPoints = {{15, 305}, {100, 200}, {180, 120}, {270, 50}};

}  // namespace

TEST_F(DragTest, MovesKeepPointsInsideAndInOrder) {
    // Area borders are inclusive, neighbours are not: point 1 may go to y 305 but not 306, and x
    // 180, the x of point 2, is refused just as 190 is.
    struct Case {
        int point;
        POINT target;
        bool moves;
    } cases[] = {
        {1, {120, 180}, true},   {1, {180, 180}, false}, {1, {190, 180}, false}, {1, {15, 180}, false},
        {1, {120, 306}, false},  {1, {120, 49}, false},  {1, {120, 305}, true},  {0, {50, 305}, true},
        {0, {100, 305}, false},  {0, {120, 305}, false}, {0, {14, 305}, false},  {0, {50, 306}, false},
        {0, {15, 50}, true},     {3, {200, 50}, true},   {3, {180, 50}, false},  {3, {150, 50}, false},
        {3, {271, 50}, false},   {3, {200, 49}, false},  {3, {270, 305}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "point " << k.point << " to " << k.target.x << "," << k.target.y);
        Curve c(kWindowArea);
        c.Load(kFourPoints);
        ASSERT_EQ(c.Down(kFourPoints[k.point]), 1);
        // Copied after the press, so a refused move is shown to leave curve and lookup untouched
        // as well as the control points.
        const Curve before = c;
        c.Move(k.target);
        std::vector<POINT> expected = kFourPoints;
        if (k.moves) expected[k.point] = k.target;
        EXPECT_EQ(c.control, expected);
        if (k.moves) {
            EXPECT_TRUE(CurvePassesNear(c.curve, k.target));
        } else {
            EXPECT_EQ(c.curve, before.curve);
            EXPECT_EQ(c.lookup, before.lookup);
        }
        ButtonUp();
    }
}

TEST_F(DragTest, NothingMovesWithoutAGrabbedPoint) {
    Curve c(kWindowArea);
    c.Load(kFourPoints);
    c.Move({120, 180});  // no drag yet
    ASSERT_EQ(c.Down({100, 200}), 1);
    ButtonUp();
    c.Move({120, 180});
    EXPECT_EQ(c.control, kFourPoints);
}

// A point index the list does not hold moves nothing, but the curve is recomputed.
TEST_F(DragTest, GrabbedIndexBeyondTheListOnlyRecomputes) {
    Curve four(kWindowArea);
    four.Load(kFourPoints);
    // Grabs index 3, while the reset curve below holds only indexes 0 and 1.
    ASSERT_EQ(four.Down({270, 50}), 1);
    Curve two(kWindowArea);
    two.Reset();
    // Emptied so that the 2 + 3 = 5 spline points checked below can only come from the
    // recomputation in Move.
    two.polygon.clear();
    two.Move({120, 180});
    EXPECT_EQ(two.control, (std::vector<POINT>{{15, 305}, {270, 50}}));
    EXPECT_EQ(two.polygon.size(), 5u);
}

TEST_F(DragTest, FirstPointDraggedRightLeavesAFlatRunFromTheLeftEdge) {
    Curve c(kWindowArea);
    c.Reset();
    ASSERT_EQ(c.Down({15, 305}), 1);
    c.Move({60, 250});
    ButtonUp();
    for (int x = 15; x < 60; ++x) EXPECT_EQ(c.curve[x - 15], (POINT{x, 250})) << x;
    ASSERT_TRUE(IsLevelLookup(c.lookup));
    // Inputs 0..44 are the columns 15..59 left of the point, and their output is the height above
    // the bottom edge, 305 - 250 = 55.
    for (int j = 0; j < 45; ++j) EXPECT_EQ(c.lookup[j].y, 55) << j;
    EXPECT_EQ(c.lookup[255].y, 255);
}

// The flat runs follow the curve's own ends, not what another curve did last.
TEST_F(DragTest, LookupDoesNotDependOnOtherCurvesEdits) {
    const std::vector<POINT> stored = {{60, 250}, {150, 150}, {230, 90}};
    Curve red(kWindowArea);
    red.Load(stored);
    const std::vector<POINT> expected = red.lookup;
    ASSERT_TRUE(IsLevelLookup(expected));
    EXPECT_EQ(expected[0].y, 55);
    EXPECT_EQ(expected[255].y, 215);

    Curve green({285, 50, 540, 305});
    green.Reset();
    // The order matters: the last two edits press where the first two left the points.
    const POINT edits[][2] = {
        {{285, 305}, {320, 305}},  // its first point right of its edge
        {{540, 50}, {500, 50}},    // its last point left of its edge
        {{320, 305}, {285, 305}},  // back to the edges
        {{500, 50}, {540, 50}},
    };
    for (const auto& edit : edits) {
        ASSERT_EQ(green.Down(edit[0]), 1);
        green.Move(edit[1]);
        ButtonUp();
        // A press that inserts a point also returns 1, so the count proves that an end point was
        // grabbed.
        ASSERT_EQ(green.control.size(), 2u);
        red.Load(stored);
        EXPECT_EQ(red.lookup, expected) << edit[1].x;
    }
}

#include "curve_fixture.h"

using DeleteTest = PenCurveTest;

namespace {

const std::vector<POINT> kFourPoints = {{40, 280}, {100, 200}, {180, 120}, {240, 80}};

}  // namespace

TEST_F(DeleteTest, InnerPointsGoAndEndPointsGoBackToTheirCorners) {
    struct Case {
        int point;
        std::vector<POINT> after;
    } cases[] = {
        {1, {{40, 280}, {180, 120}, {240, 80}}},
        {2, {{40, 280}, {100, 200}, {240, 80}}},
        {0, {{15, 305}, {100, 200}, {180, 120}, {240, 80}}},
        {3, {{40, 280}, {100, 200}, {180, 120}, {270, 50}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.point);
        Curve c(kWindowArea);
        c.Load(kFourPoints);
        ASSERT_EQ(c.Down(kFourPoints[k.point]), 1);
        ButtonUp();
        c.Delete();
        EXPECT_EQ(c.control, k.after);
        EXPECT_EQ(c.polygon.size(), k.after.size() + 3);
        EXPECT_TRUE(IsLevelLookup(c.lookup));
        // Nothing is selected any more: a second delete changes nothing.
        c.Delete();
        EXPECT_EQ(c.control, k.after);
    }
}

TEST_F(DeleteTest, IndexBeyondTheListChangesNothing) {
    Curve four(kWindowArea);
    four.Load(kFourPoints);
    ASSERT_EQ(four.Down({180, 120}), 1);
    ButtonUp();
    Curve two(kWindowArea);
    two.Reset();
    two.Delete();
    EXPECT_EQ(two.control, (std::vector<POINT>{{15, 305}, {270, 50}}));
    four.Delete();  // the selection is gone
    EXPECT_EQ(four.control, kFourPoints);
}

// A right click on a point while the left button drags: the removed point's
// successor must not be dragged in its place.
TEST_F(DeleteTest, DeletingTheDraggedPointEndsTheDrag) {
    Curve c(kWindowArea);
    c.Load(kFourPoints);
    ASSERT_EQ(c.Down({100, 200}), 1);
    c.Delete();
    c.Move({150, 150});
    EXPECT_EQ(c.control, (std::vector<POINT>{{40, 280}, {180, 120}, {240, 80}}));
}

// A reset end point stays in the drag that holds it.
TEST_F(DeleteTest, ResetEndPointKeepsItsDrag) {
    Curve c(kWindowArea);
    c.Load(kFourPoints);
    ASSERT_EQ(c.Down({40, 280}), 1);
    c.Delete();
    c.Move({30, 290});
    EXPECT_EQ(c.control[0], (POINT{30, 290}));
}

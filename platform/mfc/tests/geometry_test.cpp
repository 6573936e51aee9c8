// CRect, CPoint and CSize arithmetic.
#include <gtest/gtest.h>

#include "afx.h"

namespace {

// Checks rectangle, point and size arithmetic in two ways. A table pairs a lambda that computes a
// rectangle with the value it must give, and one test runs the whole table, so a new operator case
// needs just a new row. The other test walks through queries, conversions and point and size
// operators step by step.
struct RectCase {
    const char* name;
    CRect (*op)();
    CRect expected;
};

// Adding or subtracting a rectangle moves the four sides apart or together instead of shifting
// them: 10 - 1 = 9, 10 - 2 = 8, 20 + 3 = 23, 20 + 4 = 24.
const RectCase kRectCases[] = {
    {"offset by point", [] { return CRect(1, 2, 3, 4) + CPoint(10, 20); }, CRect(11, 22, 13, 24)},
    {"offset by size", [] { return CRect(1, 2, 3, 4) - CSize(1, 2); }, CRect(0, 0, 2, 2)},
    {"inflate by rect", [] { return CRect(10, 10, 20, 20) + CRect(1, 2, 3, 4); }, CRect(9, 8, 23, 24)},
    {"deflate four sides", [] { CRect r(0, 0, 100, 50); r.DeflateRect(1, 2, 3, 4); return r; }, CRect(1, 2, 97, 46)},
    {"inflate x y", [] { CRect r(10, 10, 20, 20); r.InflateRect(2, 3); return r; }, CRect(8, 7, 22, 23)},
    {"intersection", [] { return CRect(0, 0, 10, 10) & CRect(5, 5, 20, 20); }, CRect(5, 5, 10, 10)},
    {"empty intersection", [] { return CRect(0, 0, 10, 10) & CRect(20, 20, 30, 30); }, CRect(0, 0, 0, 0)},
    {"union", [] { return CRect(0, 0, 10, 10) | CRect(5, 5, 20, 20); }, CRect(0, 0, 20, 20)},
    {"normalize", [] { CRect r(10, 20, 0, 5); r.NormalizeRect(); return r; }, CRect(0, 5, 10, 20)},
    {"move to", [] { CRect r(1, 1, 11, 6); r.MoveToXY(100, 200); return r; }, CRect(100, 200, 110, 205)},
    {"point and size", [] { return CRect(CPoint(3, 4), CSize(10, 20)); }, CRect(3, 4, 13, 24)},
};

TEST(GeometryTest, RectOperators) {
    for (const RectCase& c : kRectCases) EXPECT_TRUE(c.op() == c.expected) << c.name;
}

TEST(GeometryTest, RectQueriesAndPointsAndSizes) {
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(100, r.Width());
    EXPECT_EQ(50, r.Height());
    EXPECT_EQ(CSize(100, 50), r.Size());
    // Halfway between the sides: (10 + 110) / 2 = 60 and (20 + 70) / 2 = 45.
    EXPECT_EQ(CPoint(60, 45), r.CenterPoint());
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(110, 70)));  // right and bottom are outside
    // TopLeft gives a reference into the rectangle, so the assignment moves two sides and leaves
    // right and bottom at 110 and 70.
    r.TopLeft() = CPoint(0, 0);
    EXPECT_EQ(CRect(0, 0, 110, 70), r);
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    EXPECT_TRUE(CRect().IsRectNull());
    LPCRECT p = r;
    EXPECT_EQ(110, p->right);

    CPoint pt(MAKELPARAM(-3, 40));  // packed mouse coordinates are signed
    EXPECT_EQ(CPoint(-3, 40), pt);
    EXPECT_EQ(CSize(5, 5), CPoint(7, 9) - CPoint(2, 4));
    EXPECT_EQ(CPoint(9, 13), CPoint(7, 9) + CSize(2, 4));
    EXPECT_EQ(CPoint(-7, -9), -CPoint(7, 9));
    CPoint q(1, 1);
    q += CSize(2, 3);
    q.Offset(1, 1);
    // (1, 1) plus (2, 3) is (3, 4), and the offset adds one to each.
    EXPECT_EQ(CPoint(4, 5), q);
    EXPECT_EQ(CSize(3, 5), CSize(1, 2) + CSize(2, 3));
    EXPECT_TRUE(CSize(1, 2) != CSize(2, 1));
}

}  // namespace

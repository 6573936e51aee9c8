// The shared halftone brush: one object for the process, a checkerboard of
// alternate pixels, and PATINVERT with it undone by a second PATINVERT.
#include <gtest/gtest.h>

#include "afxwin.h"

namespace {

TEST(HalftoneBrushTest, IsOneCheckerboardThatInvertsBack) {
    CBrush* brush = CDC::GetHalftoneBrush();
    ASSERT_TRUE(brush != nullptr && brush->GetSafeHandle() != nullptr);
    EXPECT_EQ(brush, CDC::GetHalftoneBrush());

    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CClientDC screen(nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 16, 16));
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    CBrush* oldBrush = dc.SelectObject(brush);
    dc.PatBlt(0, 0, 16, 16, PATCOPY);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 15; ++x)
            ASSERT_NE(dc.GetPixel(x, y), dc.GetPixel(x + 1, y)) << x << "," << y;
    EXPECT_EQ(dc.GetPixel(0, 0), dc.GetPixel(1, 1));
    EXPECT_NE(dc.GetPixel(0, 0), dc.GetPixel(0, 1));

    dc.FillSolidRect(0, 0, 16, 16, RGB(40, 90, 160));
    dc.PatBlt(0, 0, 16, 16, PATINVERT);
    // Half of the pixels change, the other half stay.
    EXPECT_NE(dc.GetPixel(0, 0), dc.GetPixel(1, 0));
    dc.PatBlt(0, 0, 16, 16, PATINVERT);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(RGB(40, 90, 160), dc.GetPixel(x, y)) << x << "," << y;
    dc.SelectObject(oldBrush);
    dc.SelectObject(old);
}

}  // namespace

// The scoped DC classes: double buffers copy back what was drawn (and only that),
// the selectors put back what was selected before.
#include <gtest/gtest.h>

#include "canvas.h"
#include "skin/ScopedDC.h"

namespace {

// Checks the scoped device context classes by letting them go out of scope and looking at what is
// left behind. The buffer tests draw into a buffer over a small canvas or a window's paint DC, and
// the target's pixels show what the destructor copied. The selector tests compare the DC's current
// objects and text colour before, during and after a scope. The inner braces matter throughout:
// the closing one is where the copy or the restore happens.
const COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

CSize SelectedBitmapSize(HDC hDC) {
    // Reads the bitmap currently selected in the DC, which for a buffer is its backing store.
    BITMAP bm = {};
    ::GetObject(::GetCurrentObject(hDC, OBJ_BITMAP), sizeof(bm), &bm);
    return CSize(bm.bmWidth, bm.bmHeight);
}

TEST(BufferDcTest, CopiesTheAreaBackAtTheSamePlace) {
    Canvas target(40, 30, kWhite);
    const CRect area(10, 5, 30, 20);
    {
        CBufferDC buffer(target->m_hDC, area);
        // The bitmap reaches from the origin to the area's right and bottom edge, 30 x 20 rather
        // than 20 x 15, so target coordinates fit without a shift.
        EXPECT_EQ(CSize(30, 20), SelectedBitmapSize(buffer.m_hDC));  // from (0, 0) to the corner
        // Fills more than the area on purpose; the pixels checked after the scope show that only
        // the area is copied.
        buffer.FillSolidRect(0, 0, 40, 30, kRed);                     // target coordinates
        EXPECT_EQ(kWhite, target.At(15, 10));                         // nothing yet
    }
    EXPECT_EQ(kRed, target.At(10, 5));
    // Right and bottom are exclusive: column 29 and row 19 are the last ones copied, 30 and 20 are
    // already outside.
    EXPECT_EQ(kRed, target.At(29, 19));
    EXPECT_EQ(kWhite, target.At(9, 5));   // outside the area
    EXPECT_EQ(kWhite, target.At(30, 19));
    EXPECT_EQ(kWhite, target.At(15, 20));
}

TEST(BufferDcTest, DiscardLeavesTheTargetAndSnapshotStartsFromIt) {
    Canvas target(20, 20, kBlue);
    {
        CBufferDC buffer(target->m_hDC, CRect(0, 0, 20, 20), 0);
        buffer.FillSolidRect(0, 0, 20, 20, kRed);
        EXPECT_EQ(target->m_hDC, buffer.GetDestDC()->m_hDC);
        // Cancels the copy in the destructor, so the red fill never reaches the blue target.
        buffer.Discard();
    }
    EXPECT_EQ(kBlue, target.At(5, 5));
    {
        CBufferDC buffer(target->m_hDC, CRect(0, 0, 20, 20));
        // Loads the target's pixels into the buffer first. The whole area is copied back, so the
        // untouched right half stays blue only because of this.
        buffer.TakeSnapshot();
        buffer.FillSolidRect(0, 0, 10, 20, kRed);  // only the left half changes
    }
    EXPECT_EQ(kRed, target.At(5, 5));
    EXPECT_EQ(kBlue, target.At(15, 5));
}

TEST(BufferDcTest, FromAPaintDcUsesThePaintRectangleAndClipsToIt) {
    // Only a shown window has a paint rectangle.
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"paint", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr,
                             nullptr));
    {
        // Nothing invalid: an empty paint rectangle still gets a 1 x 1 buffer.
        wnd.ValidateRect(nullptr);
        // BeginPaint takes its rectangle from the invalid region, which was just emptied.
        CPaintDC dc(&wnd);
        CBufferDC buffer(dc);
        ASSERT_NE(nullptr, buffer.m_hDC);
        EXPECT_EQ(CSize(1, 1), SelectedBitmapSize(buffer.m_hDC));
    }
    {
        const CRect dirty(20, 10, 50, 40);
        wnd.InvalidateRect(&dirty, FALSE);
        CPaintDC dc(&wnd);
        ASSERT_EQ(dirty, CRect(dc.m_ps.rcPaint));
        // Declared after the paint DC and so destroyed before it: the buffer copies back while the
        // DC is still open.
        CBufferDC buffer(dc);
        // Sized to the corner of the dirty rectangle (20, 10, 50, 40), not to its 30 x 30 extent.
        EXPECT_EQ(CSize(50, 40), SelectedBitmapSize(buffer.m_hDC));
        CRect clip;
        buffer.GetClipBox(&clip);
        EXPECT_EQ(dirty, clip);
    }
    wnd.DestroyWindow();
}

TEST(BufferDcTest, ExBufferHasTheAreaSizeAndTargetCoordinates) {
    Canvas target(40, 40, kWhite);
    {
        CBufferDCEx buffer(target->m_hDC, CRect(10, 10, 30, 25));
        // Here the bitmap is only as large as the area, so the class has to shift the origin:
        // target point (12, 12) lies at bitmap pixel (2, 2).
        EXPECT_EQ(CSize(20, 15), SelectedBitmapSize(buffer.m_hDC));
        buffer.FillSolidRect(10, 10, 20, 15, kWhite);
        buffer.FillSolidRect(12, 12, 3, 3, kRed);  // target coordinates
    }
    EXPECT_EQ(kRed, target.At(12, 12));
    EXPECT_EQ(kRed, target.At(14, 14));
    EXPECT_EQ(kWhite, target.At(15, 15));
    EXPECT_EQ(kWhite, target.At(9, 9));
}

TEST(SelectorTest, EachPutsBackWhatWasSelected) {
    Canvas canvas(10, 10);
    CDC& dc = canvas.dc();
    const HGDIOBJ bitmapBefore = ::GetCurrentObject(dc, OBJ_BITMAP);
    const HGDIOBJ fontBefore = ::GetCurrentObject(dc, OBJ_FONT);
    const HGDIOBJ penBefore = ::GetCurrentObject(dc, OBJ_PEN);
    const HGDIOBJ brushBefore = ::GetCurrentObject(dc, OBJ_BRUSH);
    // A known colour, to recognise it when the font selector puts it back.
    dc.SetTextColor(RGB(1, 2, 3));

    CBitmap other;
    other.CreateCompatibleBitmap(&dc, 4, 4);
    {
        // GDI allows a bitmap in one DC at a time, so this scope must end before the same bitmap
        // is selected into dc below.
        CCompatibleDC mem(&dc, &other);
        EXPECT_EQ(other.GetSafeHandle(), ::GetCurrentObject(mem, OBJ_BITMAP));
    }
    {
        // Declared before the selector, so it is deleted only after the selector has taken it out
        // of the DC.
        CBitmap second;
        second.CreateCompatibleBitmap(&dc, 2, 2);
        CBitmapDC select(&dc, &other);
        EXPECT_EQ(other.GetSafeHandle(), ::GetCurrentObject(dc, OBJ_BITMAP));
        select.SetBitmap(&second);
        EXPECT_EQ(second.GetSafeHandle(), ::GetCurrentObject(dc, OBJ_BITMAP));
    }
    // After two selections the original comes back, not the one that was replaced last.
    EXPECT_EQ(bitmapBefore, ::GetCurrentObject(dc, OBJ_BITMAP));

    CFont font1, font2;
    font1.CreateFont(10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    font2.CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    {
        CFontDC select(&dc, &font1, RGB(9, 9, 9));
        EXPECT_EQ(font1.GetSafeHandle(), ::GetCurrentObject(dc, OBJ_FONT));
        EXPECT_EQ(RGB(9, 9, 9), dc.GetTextColor());
        select.SetFontColor(&font2, 0xFFFFFFFF);  // no colour: the text colour stays
        EXPECT_EQ(font2.GetSafeHandle(), ::GetCurrentObject(dc, OBJ_FONT));
        EXPECT_EQ(RGB(9, 9, 9), dc.GetTextColor());
        // Goes back to the colour from before the selector, while the font stays selected until
        // the scope ends.
        select.ReleaseColor();
        EXPECT_EQ(RGB(1, 2, 3), dc.GetTextColor());
    }
    EXPECT_EQ(fontBefore, ::GetCurrentObject(dc, OBJ_FONT));
    EXPECT_EQ(RGB(1, 2, 3), dc.GetTextColor());

    {
        CPenDC pen(dc.m_hDC, RGB(10, 20, 30));
        EXPECT_EQ(RGB(10, 20, 30), pen.Color());
        pen.Color(RGB(40, 50, 60));
        EXPECT_EQ(RGB(40, 50, 60), pen.Color());
        CBrushDC brush(dc.m_hDC, RGB(70, 80, 90));
        EXPECT_EQ(RGB(70, 80, 90), brush.Color());
        // Rectangle draws its outline with the pen and its inside with the brush, so (0, 0) shows
        // one and (5, 5) the other.
        dc.Rectangle(0, 0, 10, 10);
        EXPECT_EQ(RGB(40, 50, 60), canvas.At(0, 0));
        EXPECT_EQ(RGB(70, 80, 90), canvas.At(5, 5));
    }
    EXPECT_EQ(penBefore, ::GetCurrentObject(dc, OBJ_PEN));
    EXPECT_EQ(brushBefore, ::GetCurrentObject(dc, OBJ_BRUSH));
    {
        // The caller keeps ownership of this pen; it is declared first so that it outlives the
        // selector.
        CPen callers(PS_SOLID, 1, RGB(1, 1, 1));
        CPenDC pen(&dc, &callers);
        EXPECT_EQ(callers.GetSafeHandle(), ::GetCurrentObject(dc, OBJ_PEN));
        EXPECT_EQ(0u, pen.Color());  // not its own pen
    }
    EXPECT_EQ(penBefore, ::GetCurrentObject(dc, OBJ_PEN));
}

TEST(WindowRectTest, EmptyForWhatIsNoWindow) {
    EXPECT_TRUE(CWindowRect((HWND)nullptr).IsRectEmpty());
    EXPECT_TRUE(CClientRect((const CWnd*)nullptr).IsRectEmpty());
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"rect", WS_POPUP, 7, 9, 60, 40, nullptr, nullptr));
    // Position (7, 9) plus size 60 x 40 gives the corner (67, 49). A bare popup has no border, so
    // its client area has the same size.
    EXPECT_EQ(CRect(7, 9, 67, 49), CWindowRect(&wnd));
    EXPECT_EQ(CRect(0, 0, 60, 40), CClientRect(wnd.m_hWnd));
    wnd.DestroyWindow();
}

}  // namespace

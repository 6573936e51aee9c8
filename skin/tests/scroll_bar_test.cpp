// The emulated scroll-bar state of the SkinSB_ exports, and the bars they paint
// into a shown window's frame (read through the window DC right after the call,
// before the system paints its own bars again).
#include <gtest/gtest.h>

#include "cell_bitmaps.h"
#include "skin/SkinScrollBar.h"
#include "skin/ZDMFC_ScrollBar.h"

namespace {

// Checks the replacement scroll bars twice over: the numbers and style bits they keep for a
// window, and the pixels they paint into its frame. The fixture makes a hidden window with both
// bars and a skin bitmap whose cells each have their own colour, so a pixel tells which cell was
// drawn. A test registers the window with that skin, changes the bar's state and reads it back;
// painting tests show the window first. Pixels must be read right after the call that paints, with
// no message handling between, or the system's own bars may cover them.
void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
}

SCROLLINFO Info(UINT mask, int min, int max, UINT page, int pos) {
    // Filled in declaration order; the last value is the tracking position.
    SCROLLINFO si = {sizeof(si), mask, min, max, page, pos, 0};
    return si;
}

class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 16 columns and 3 rows of 16 x 16 cells. The painting tests name a cell by column and
        // row: row 0 serves the vertical bar, row 1 the horizontal one.
        skin = MakeCellBitmap(16, 3, 16, 16);
        // No WS_VISIBLE, so tests that only look at state need no painting. The extended style
        // comes from a member that a derived fixture may have changed.
        hwnd = ::CreateWindowExW(exStyle, L"STATIC", L"", WS_POPUP | WS_HSCROLL | WS_VSCROLL, 40, 40, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(hwnd != nullptr);
    }
    void TearDown() override {
        // Unregisters while the window still exists, and before the skin it was registered with is
        // deleted. For an unregistered window it just returns FALSE.
        SkinSB_Uninit(hwnd);
        ::DestroyWindow(hwnd);
        ::DeleteObject(skin);
    }
    void Show() {
        ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        ::UpdateWindow(hwnd);
        Pump();
    }
    COLORREF WindowPixel(int x, int y) {
        // A window DC covers the frame, where the bars are, and counts from the window's top left
        // corner.
        HDC dc = ::GetWindowDC(hwnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(hwnd, dc);
        return c;
    }
    RECT Client() {
        // Turns the client rectangle into window coordinates by way of the screen, to match
        // WindowPixel. Its right edge is then the first column of the vertical bar.
        RECT client, window;
        ::GetClientRect(hwnd, &client);
        ::MapWindowPoints(hwnd, nullptr, (POINT*)&client, 2);
        ::GetWindowRect(hwnd, &window);
        ::OffsetRect(&client, -window.left, -window.top);
        return client;
    }
    LONG Style() { return ::GetWindowLongW(hwnd, GWL_STYLE); }

    // Read when the window is created, so it has to be set before SetUp runs.
    DWORD exStyle = 0;
    HBITMAP skin = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(ScrollBarTest, SetScrollInfoClampsPagesAndPositions) {
    ASSERT_TRUE(SkinSB_InitH(hwnd, skin));
    // The highest position is max - page + 1: for 0 to 100 with page 20 that is 81, so 90 becomes
    // 81 and -5 becomes 0. A page of 50 over 0 to 9 is cut to the range's 10 values; everything
    // then fits, the position drops to 0 and the bar disappears.
    struct Case {
        int min, max;
        UINT page;
        int pos;
        UINT storedPage;
        int storedPos;
        bool shown;
    } cases[] = {
        {0, 100, 20, 90, 20, 81, true},
        {0, 100, 20, -5, 20, 0, true},
        {0, 100, 20, 40, 20, 40, true},
        {0, 9, 50, 3, 10, 0, false},
        {5, 5, 0, 9, 0, 5, false},
    };
    for (const Case& c : cases) {
        SCROLLINFO si = Info(SIF_ALL, c.min, c.max, c.page, c.pos);
        SkinSB_SetScrollInfo(hwnd, SB_VERT, &si, FALSE);
        // Starts from zeros, so the values compared below were filled in by the call.
        SCROLLINFO got = Info(SIF_ALL, 0, 0, 0, 0);
        ASSERT_TRUE(SkinSB_GetScrollInfo(hwnd, SB_VERT, &got));
        EXPECT_EQ(c.storedPage, got.nPage) << c.min << ".." << c.max << " page " << c.page;
        EXPECT_EQ(c.storedPos, got.nPos) << c.min << ".." << c.max << " pos " << c.pos;
        EXPECT_EQ(c.shown, (Style() & WS_VSCROLL) != 0) << c.min << ".." << c.max << " page " << c.page;
        // bring the bar back for the next row
        SCROLLINFO back = Info(SIF_RANGE | SIF_PAGE, 0, 1000, 1, 0);
        SkinSB_SetScrollInfo(hwnd, SB_VERT, &back, FALSE);
    }
}

TEST_F(ScrollBarTest, DisableNoScrollKeepsTheBarWithBothArrowsDisabledAndNoThumb) {
    ASSERT_TRUE(SkinSB_InitH(hwnd, skin));
    Show();
    // A page of 50 over ten values would normally hide the bar; SIF_DISABLENOSCROLL keeps it and
    // disables it instead.
    SCROLLINFO si = Info(SIF_ALL | SIF_DISABLENOSCROLL, 0, 9, 50, 0);
    SkinSB_SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    EXPECT_TRUE(Style() & WS_VSCROLL);
    // the arrows were disabled (both flags set): enabling them again reports a change
    const RECT c = Client();
    // Columns 3 and 7 are the disabled looks of the first and second arrow, whose enabled looks
    // are columns 0 and 4.
    EXPECT_EQ(CellColour(3, 0), WindowPixel(c.right + 8, c.top + 8));
    EXPECT_EQ(CellColour(7, 0), WindowPixel(c.right + 8, c.bottom - 8));
    // Samples the stretch between the arrows every 5 pixels: finding column 14, the empty track,
    // everywhere means no thumb was drawn.
    for (int y = c.top + 17; y < c.bottom - 17; y += 5) ASSERT_EQ(CellColour(14, 0), WindowPixel(c.right + 8, y)) << y;
    EXPECT_TRUE(SkinSB_EnableScrollBar(hwnd, SB_VERT, ESB_ENABLE_BOTH));
    // The return value reports a change, so the same call a second time gives FALSE.
    EXPECT_FALSE(SkinSB_EnableScrollBar(hwnd, SB_VERT, ESB_ENABLE_BOTH));
}

TEST_F(ScrollBarTest, PositionRangeAndArrowFlags) {
    ASSERT_TRUE(SkinSB_InitH(hwnd, skin));
    SCROLLINFO si = Info(SIF_ALL, 0, 100, 20, 10);
    SkinSB_SetScrollInfo(hwnd, SB_HORZ, &si, FALSE);
    // Returns the previous position. Unlike SetScrollInfo, this call does not clamp: 500 is stored
    // although the range ends at 100.
    EXPECT_EQ(10, SkinSB_SetScrollPos(hwnd, SB_HORZ, 500, FALSE));
    EXPECT_EQ(500, SkinSB_GetScrollPos(hwnd, SB_HORZ));
    // SB_CTL names a control rather than a window's own bar, so there is no stored state and the
    // answer is 0.
    EXPECT_EQ(0, SkinSB_SetScrollPos(hwnd, SB_CTL, 5, FALSE));

    int min = -1, max = -1;
    EXPECT_TRUE(SkinSB_SetScrollRange(hwnd, SB_HORZ, -3, 7, FALSE));
    EXPECT_TRUE(SkinSB_GetScrollRange(hwnd, SB_HORZ, &min, &max));
    EXPECT_EQ(-3, min);
    EXPECT_EQ(7, max);
    EXPECT_FALSE(SkinSB_GetScrollRange(hwnd, SB_HORZ, nullptr, &max));
    EXPECT_TRUE(Style() & WS_HSCROLL);
    // A range with a single value leaves nothing to scroll, so the style bit goes away.
    EXPECT_TRUE(SkinSB_SetScrollRange(hwnd, SB_HORZ, 0, 0, FALSE));
    EXPECT_FALSE(Style() & WS_HSCROLL);

    // The flags add up: disabling one arrow and then the other are two changes, after which
    // disabling both changes nothing.
    EXPECT_TRUE(SkinSB_EnableScrollBar(hwnd, SB_VERT, ESB_DISABLE_LTUP));
    EXPECT_TRUE(SkinSB_EnableScrollBar(hwnd, SB_VERT, ESB_DISABLE_RTDN));
    EXPECT_FALSE(SkinSB_EnableScrollBar(hwnd, SB_VERT, ESB_DISABLE_BOTH));  // both already set
    EXPECT_TRUE(SkinSB_EnableScrollBar(hwnd, SB_VERT, ESB_ENABLE_BOTH));
    EXPECT_FALSE(SkinSB_EnableScrollBar(hwnd, SB_CTL, ESB_DISABLE_BOTH));

    SCROLLINFO wrongSize = Info(SIF_ALL, 0, 0, 0, 0);
    // 12 is too small to hold the structure, so the size check must refuse it.
    wrongSize.cbSize = 12;
    EXPECT_FALSE(SkinSB_GetScrollInfo(hwnd, SB_VERT, &wrongSize));
    SCROLLINFO nothingAsked = Info(0, 0, 0, 0, 0);
    // An empty mask asks for nothing, which counts as failure.
    EXPECT_FALSE(SkinSB_GetScrollInfo(hwnd, SB_VERT, &nothingAsked));
}

TEST_F(ScrollBarTest, RegistrationErrorsAndHandingBack) {
    ::SetLastError(0);
    // The last error is cleared before each attempt, so the code read afterwards comes from this
    // call.
    EXPECT_FALSE(SkinSB_InitH(nullptr, skin));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, ::GetLastError());
    ::SetLastError(0);
    EXPECT_FALSE(SkinSB_InitH(hwnd, nullptr));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, ::GetLastError());
    // A null file name is refused outright, while a name that fails to load still registers the
    // window, as the end of this test shows.
    EXPECT_FALSE(SkinSB_Init(hwnd, nullptr));
    EXPECT_FALSE(SkinSB_IsValid(hwnd));
    EXPECT_FALSE(SkinSB_Uninit(hwnd));

    // the window's own state is taken over at registration
    SCROLLINFO system = Info(SIF_ALL, 0, 50, 10, 7);
    ::SetScrollInfo(hwnd, SB_VERT, &system, FALSE);
    ASSERT_TRUE(SkinSB_InitH(hwnd, skin));
    EXPECT_TRUE(SkinSB_IsValid(hwnd));
    // A second registration is refused and leaves the first record alone: the position taken over
    // from the system is still 7.
    EXPECT_FALSE(SkinSB_InitH(hwnd, skin));
    EXPECT_FALSE(SkinSB_Init(hwnd, L"no such file.bmp"));
    EXPECT_EQ(7, SkinSB_GetScrollPos(hwnd, SB_VERT));

    SCROLLINFO si = Info(SIF_ALL, 0, 200, 30, 120);
    SkinSB_SetScrollInfo(hwnd, SB_VERT, &si, FALSE);
    // Unregistering writes the emulated state back to the system's bar, which is read next with
    // the plain Windows call.
    ASSERT_TRUE(SkinSB_Uninit(hwnd));
    EXPECT_FALSE(SkinSB_IsValid(hwnd));
    SCROLLINFO back = Info(SIF_ALL, 0, 0, 0, 0);
    ASSERT_TRUE(::GetScrollInfo(hwnd, SB_VERT, &back));
    EXPECT_EQ(200, back.nMax);
    EXPECT_EQ(30u, back.nPage);
    EXPECT_EQ(120, back.nPos);
    // Without a record the answer is 0, even though the window's own bar now stands at 120.
    EXPECT_EQ(0, SkinSB_GetScrollPos(hwnd, SB_VERT));

    // a file that does not load still registers the window
    EXPECT_TRUE(SkinSB_Init(hwnd, L"no such file.bmp"));
    EXPECT_TRUE(SkinSB_Uninit(hwnd));
}

TEST_F(ScrollBarTest, ShowScrollBarSwitchesStyleBitsOfAnyWindow) {
    // The window was not registered here; the call works on the style bits alone.
    EXPECT_TRUE(SkinSB_ShowScrollBar(hwnd, SB_BOTH, FALSE));
    EXPECT_EQ(0, Style() & (WS_HSCROLL | WS_VSCROLL));
    EXPECT_TRUE(SkinSB_ShowScrollBar(hwnd, SB_VERT, TRUE));
    EXPECT_EQ(WS_VSCROLL, Style() & (WS_HSCROLL | WS_VSCROLL));
    // With SB_CTL the window itself is shown, and it was created hidden.
    EXPECT_TRUE(SkinSB_ShowScrollBar(hwnd, SB_CTL, TRUE));
    EXPECT_TRUE(::IsWindowVisible(hwnd));
}

// Paints the vertical bar whole and reads the thumb's cells along its middle.
struct ThumbCase {
    int max;
    UINT page;
    // Whether the thumb is long enough for a centre cell between its two ends.
    bool centrePiece;
};

TEST_F(ScrollBarTest, PaintedCellsAndThumbSizes) {
    ASSERT_TRUE(SkinSB_InitH(hwnd, skin));
    Show();
    const RECT c = Client();
    // The track is what remains of the client height after two 16 pixel arrows.
    const int x = c.right + 8, track = (c.bottom - c.top) - 32;
    for (const ThumbCase& t : {ThumbCase{100, 20, true}, ThumbCase{1000, 1, false}, ThumbCase{100, 12, false}}) {
        SCROLLINFO si = Info(SIF_ALL, 0, t.max, t.page, 0);
        SkinSB_SetScrollInfo(hwnd, SB_VERT, &si, FALSE);
        // The call before only stores the values; this one, with redraw on, paints the bar. At
        // position 0 the thumb starts directly below the first arrow.
        SkinSB_SetScrollPos(hwnd, SB_VERT, 0, TRUE);
        // The thumb gets the page's share of the track, but at least 10 pixels. On a 151 pixel
        // track, page 20 of 101 values gives 30, page 1 of 1001 rounds to 0 and becomes 10, and
        // page 12 of 101 gives 18.
        const int thumb = std::max(10, ::MulDiv((int)t.page, track, t.max + 1));
        EXPECT_EQ(CellColour(0, 0), WindowPixel(x, c.top + 8));
        EXPECT_EQ(CellColour(4, 0), WindowPixel(x, c.bottom - 8));
        EXPECT_EQ(CellColour(8, 0), WindowPixel(x, c.top + 16)) << "page " << t.page;
        EXPECT_EQ(CellColour(8, 0), WindowPixel(x, c.top + 16 + thumb - 1)) << "page " << t.page;
        // The first pixel past the thumb already belongs to the track, so together with the line
        // above this fixes the length exactly.
        EXPECT_EQ(CellColour(14, 0), WindowPixel(x, c.top + 16 + thumb)) << "page " << t.page;
        EXPECT_EQ(t.centrePiece, WindowPixel(x, c.top + 16 + thumb / 2) == CellColour(11, 0)) << "page " << t.page;
    }
    // the horizontal bar below the client area, from row 1, with a disabled first arrow
    SCROLLINFO si = Info(SIF_ALL, 0, 100, 50, 0);
    SkinSB_SetScrollInfo(hwnd, SB_HORZ, &si, FALSE);
    // Takes no redraw argument and repaints by itself, so the pixels can be read straight away.
    SkinSB_EnableScrollBar(hwnd, SB_HORZ, ESB_DISABLE_LTUP);
    EXPECT_EQ(CellColour(3, 1), WindowPixel(c.left + 8, c.bottom + 8));
    EXPECT_EQ(CellColour(4, 1), WindowPixel(c.right - 8, c.bottom + 8));
    EXPECT_EQ(CellColour(14, 1), WindowPixel(c.left + 20, c.bottom + 8));  // no thumb while disabled
}

class LeftScrollBarTest : public ScrollBarTest {
protected:
    // Runs before SetUp, which creates the window with this style.
    LeftScrollBarTest() { exStyle = WS_EX_LEFTSCROLLBAR; }
};

TEST_F(LeftScrollBarTest, VerticalBarLiesLeftOfTheClientArea) {
    ASSERT_TRUE(SkinSB_InitH(hwnd, skin));
    Show();
    SCROLLINFO si = Info(SIF_ALL, 0, 100, 20, 0);
    SkinSB_SetScrollInfo(hwnd, SB_VERT, &si, FALSE);
    SkinSB_SetScrollPos(hwnd, SB_VERT, 0, TRUE);
    const RECT c = Client();
    // The bar now ends where the client area begins, so its middle is found by counting left from
    // there.
    EXPECT_EQ(CellColour(0, 0), WindowPixel(c.left - 8, c.top + 8));
    EXPECT_EQ(CellColour(8, 0), WindowPixel(c.left - 8, c.top + 17));
}

TEST(MfcScrollBar, RegistersWindowsWithTheSharedSkin) {
    ZDMFC_ScrollBar holder;
    // The bitmap is a static member, shared by all holders, and is looked at once one holder has
    // been constructed.
    ASSERT_TRUE(ZDMFC_ScrollBar::m_bmScrollBar.GetSafeHandle() != nullptr);
    BITMAP bm = {};
    ZDMFC_ScrollBar::m_bmScrollBar.GetObject(sizeof(bm), &bm);
    // 256 x 48 is the same layout as the test skin: 16 columns by 3 rows of 16 pixel cells.
    EXPECT_EQ(256, bm.bmWidth);
    EXPECT_EQ(48, bm.bmHeight);
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VSCROLL, 0, 0, 100, 100, nullptr, nullptr));
    holder.InitScroolBar(&wnd);
    EXPECT_TRUE(SkinSB_IsValid(wnd.m_hWnd));
    holder.InitScroolBar(nullptr);  // nothing to register
    // A plain CWnd is used here, so the test removes the record itself while the handle is still
    // valid.
    SkinSB_Uninit(wnd.m_hWnd);
    wnd.DestroyWindow();
}

}  // namespace

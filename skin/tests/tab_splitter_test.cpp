// The skinned tab strip (height pinned to the tab image, padding gaps, the cells it
// paints, text cut to 99 characters) and the splitter dragged by mouse messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_files.h"
#include "skin/ZDMFC_Splitter.h"
#include "skin/ZDMFC_TabCtrl.h"

namespace {

// Dispatches what is queued and returns as soon as the queue is empty, without waiting for later
// messages.
void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
}

// GetWindowRect answers in screen coordinates; converting to the parent's client area makes the
// result comparable with the rectangles given to Create and MoveWindow.
CRect RectInParent(CWnd& wnd) {
    CRect rect;
    wnd.GetWindowRect(&rect);
    wnd.GetParent()->ScreenToClient(&rect);
    return rect;
}

class ParentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A popup without a border, so its client area is the full 1140 x 300 and has room for the
        // 1120-pixel tab control of the text test.
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)::GetStockObject(WHITE_BRUSH)),
                                    L"tabs", WS_POPUP | WS_VISIBLE, 30, 30, 1140, 300, nullptr, nullptr));
    }
    void TearDown() override { parent.DestroyWindow(); }
    CWnd parent;
};

// The six parts of a 22 x 22 tab image, each in its own colour.
const Rgba kNormalLeft = {200, 0, 0, 255}, kNormalMiddle = {0, 200, 0, 255}, kNormalRight = {0, 0, 200, 255},
           kSelectedLeft = {200, 200, 0, 255}, kSelectedMiddle = {0, 200, 200, 255},
           kSelectedRight = {200, 0, 200, 255};

// Columns 0 to 10 hold the normal tab and 11 to 21 the selected one. Each half is a 5-pixel left
// edge, a 1-pixel middle to be stretched and a 5-pixel right edge, so a pixel's colour tells which
// part was drawn there.
std::vector<BYTE> TabImage() {
    Picture p(22, 22);
    p.FillRect(0, 0, 5, 22, kNormalLeft);
    p.FillRect(5, 0, 6, 22, kNormalMiddle);
    p.FillRect(6, 0, 11, 22, kNormalRight);
    p.FillRect(11, 0, 16, 22, kSelectedLeft);
    p.FillRect(16, 0, 17, 22, kSelectedMiddle);
    p.FillRect(17, 0, 22, 22, kSelectedRight);
    return EncodePackedDib(p);
}

using TabTest = ParentTest;

// The height asked for is ignored both times: 200 and then 150 become the image's 22, so the
// bottom is 10 + 22 = 32, while the width follows the caller.
TEST_F(TabTest, HeightFollowsTheTabImageAtCreationAndResize) {
    ZDMFC_TabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 210), &parent, 100));
    ASSERT_TRUE(ZDMFC_TabCtrl::m_ImageDefTab.IsValid());
    EXPECT_EQ(22, ZDMFC_TabCtrl::m_ImageDefTab.GetHeight());
    EXPECT_EQ(CRect(10, 10, 310, 32), RectInParent(tabs));
    tabs.MoveWindow(10, 10, 250, 150);
    EXPECT_EQ(CRect(10, 10, 260, 32), RectInParent(tabs));
}

TEST_F(TabTest, PaddingGapsSelectNothingAndTheSelectedTabUsesTheRightHalf) {
    ZDMFC_TabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 410, 40), &parent, 100));
    std::vector<BYTE> image = TabImage();
    EXPECT_FALSE(tabs.SetTabImage((BYTE*)nullptr, 0, BMPFMT_BMP));
    EXPECT_TRUE(tabs.SetTabImage(image.data(), (DWORD)image.size(), BMPFMT_BMP));
    // The last 4 pixels of each item rectangle become the gap. The drawn tab therefore ends at
    // right - 5, and right - 2 lies in the gap; the pixel and click checks below rest on this.
    tabs.SetItemPadding(4);
    tabs.InsertItem(0, L"First tab");
    tabs.InsertItem(1, L"Second tab");
    tabs.SetCurSel(0);
    tabs.UpdateWindow();

    CRect first, second;
    tabs.GetItemRect(0, &first);
    tabs.GetItemRect(1, &second);
    const int y = first.top - 1;  // the image row drawn 2 pixels above the item, away from the text
    CClientDC dc(&tabs);
    // Offset 1 falls in the 5-pixel left edge, offset 6 in the stretched middle, and right - 5 is
    // the last drawn column before the gap.
    EXPECT_EQ(Ref(kSelectedLeft), dc.GetPixel(first.left + 1, y));
    EXPECT_EQ(Ref(kSelectedMiddle), dc.GetPixel(first.left + 6, y));
    EXPECT_EQ(Ref(kSelectedRight), dc.GetPixel(first.right - 5, y));
    EXPECT_EQ(0xF5E5CFu, dc.GetPixel(first.right - 2, y)) << "the padding is not drawn";
    EXPECT_EQ(Ref(kNormalLeft), dc.GetPixel(second.left + 1, y));
    EXPECT_EQ(Ref(kNormalMiddle), dc.GetPixel(second.CenterPoint().x, y));
    // No background image: a base line on the last row beyond the tabs.
    EXPECT_EQ(0xE1A24Cu, dc.GetPixel(second.right + 20, 21));

    // SendMessage runs the control's handler before it returns, so the selection can be checked
    // without pumping messages. The first click is 2 pixels from the item's right end, inside the
    // gap; the second is 6 pixels from it, on the tab.
    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.right - 2, second.top + 4));
    tabs.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(second.right - 2, second.top + 4));
    EXPECT_EQ(0, tabs.GetCurSel()) << "a click in the padding selects nothing";
    tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.right - 6, second.top + 4));
    tabs.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(second.right - 6, second.top + 4));
    EXPECT_EQ(1, tabs.GetCurSel());

    // The picture is only 7 pixels wide and the pixel read lies far beyond that, so the background
    // has to cover the strip's width. Nothing here forces a repaint: the check needs SetTabBgImage
    // to have redrawn the control before it returns.
    Picture back(7, 22, {10, 120, 30, 255});
    std::vector<BYTE> backBytes = EncodePackedDib(back);
    EXPECT_TRUE(tabs.SetTabBgImage(backBytes.data(), (DWORD)backBytes.size(), BMPFMT_BMP));
    EXPECT_EQ(RGB(10, 120, 30), dc.GetPixel(second.right + 20, 21)) << "no base line over a background image";
}

TEST_F(TabTest, TabTextIsCutTo99Characters) {
    struct Case {
        int spaces;
        bool drawn;
    };
    // With 99 spaces the cut at 99 drops all six X characters and leaves nothing visible; with 90
    // the text is 96 characters long and is drawn whole.
    for (const Case& c : {Case{99, false}, Case{90, true}}) {
        ZDMFC_TabCtrl tabs;
        ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | TCS_FIXEDWIDTH, CRect(10, 50, 1130, 80), &parent, 101));
        // The tab is made 1080 pixels wide so that the character limit, not the tab's width,
        // decides whether the X characters show.
        tabs.SetItemSize(CSize(1080, 20));
        const std::wstring text = std::wstring(c.spaces, L' ') + L"XXXXXX";
        tabs.InsertItem(0, text.c_str());
        tabs.UpdateWindow();
        CRect item;
        tabs.GetItemRect(0, &item);
        CClientDC dc(&tabs);
        bool black = false;  // any text pixel in the tab
        // The scan keeps 6 pixels away from both sides, so the tab's own edges cannot be taken for
        // text, and stops at the first dark pixel.
        for (int y = item.top; y < item.bottom && !black; ++y)
            for (int x = item.left + 6; x < item.right - 6 && !black; ++x) black = GetGValue(dc.GetPixel(x, y)) < 0x80;  // smoothed glyphs: dark, not pure black
        EXPECT_EQ(c.drawn, black) << c.spaces << " spaces before the text";
        tabs.DestroyWindow();
    }
}

struct Moved {
    UINT id;
    int x, y;
};

// Keeps the reports in the order they arrive, so a test can check both how many there were and
// what each one said.
class RecordingSink : public ISplitterEvent {
public:
    void OnSplitterMoved(UINT controlId, int x, int y) override { moves.push_back({controlId, x, y}); }
    std::vector<Moved> moves;
};

class SplitterTest : public ParentTest {
protected:
    void SetUp() override {
        ParentTest::SetUp();
        // The bar covers x 150 to 160 and y 20 to 220 of the parent. It is taller than wide and is
        // expected to report itself as vertical; its id, 77, is what the sink must receive.
        HWND bar = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 150, 20, 10, 200, parent.m_hWnd,
                                     (HMENU)77, nullptr, nullptr);
        ASSERT_TRUE(splitter.SubclassWindow(bar));
        // The range limits the whole bar, not its centre: a 10-pixel bar can lie anywhere from
        // 100-110 to 390-400.
        splitter.SetSplitterRange(100, 400);
        splitter.SetSplitterEvent(&sink);
        splitter.SetSplitterColor(0x3080F0);
    }
    void TearDown() override {
        // The bar's window goes before its parent and while the sink still exists; the sink is
        // declared after the splitter and so is destroyed before it.
        splitter.DestroyWindow();
        ParentTest::TearDown();
    }
    // A mouse message at a point of the parent's client area.
    void Mouse(UINT message, int x, int y) {
        // The message carries coordinates relative to the bar, so a point to its left turns
        // negative: with the bar at 150, parent x 40 becomes -110. MAKELPARAM keeps the low 16
        // bits, which the receiver has to read as signed.
        POINT p = {x, y};
        parent.MapWindowPoints(&splitter, &p, 1);
        splitter.SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
    ZDMFC_Splitter splitter;
    RecordingSink sink;
};

TEST_F(SplitterTest, DragStaysInRangeAndTellsTheSink) {
    EXPECT_EQ(SPLITTER_VERTICAL, splitter.GetSplitterType());
    // The bar was created without these styles, so subclassing must have added them.
    EXPECT_EQ(SS_OWNERDRAW | SS_NOTIFY, splitter.GetStyle() & (SS_TYPEMASK | SS_NOTIFY));
    Mouse(WM_LBUTTONDOWN, 155, 60);
    EXPECT_EQ(splitter.m_hWnd, ::GetCapture());
    // 40 lies below the range and shows the "no" cursor; 250 lies inside it and shows the sizing
    // cursor.
    Mouse(WM_MOUSEMOVE, 40, 60);
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_NO), ::GetCursor());
    Mouse(WM_MOUSEMOVE, 250, 60);
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_SIZEWE), ::GetCursor());
    // The release point decides, not the last move to 250: x 40 is clamped so that the bar lies at
    // 100 to 110. The sink gets the bar's centre, 105, as x, and the release point's own 70 as y.
    Mouse(WM_LBUTTONUP, 40, 70);
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_EQ(CRect(100, 20, 110, 220), RectInParent(splitter));
    ASSERT_EQ(1u, sink.moves.size());
    EXPECT_EQ(77u, sink.moves[0].id);
    EXPECT_EQ(105, sink.moves[0].x);
    EXPECT_EQ(70, sink.moves[0].y);

    // The bar has moved, so the second drag starts at its new centre, 105. Releasing at 600 stops
    // the right edge at 400, which puts the centre at 395.
    Mouse(WM_LBUTTONDOWN, 105, 60);
    Mouse(WM_MOUSEMOVE, 600, 60);
    EXPECT_EQ(::LoadCursorW(nullptr, IDC_NO), ::GetCursor());
    Mouse(WM_LBUTTONUP, 600, 60);
    EXPECT_EQ(CRect(390, 20, 400, 220), RectInParent(splitter));
    ASSERT_EQ(2u, sink.moves.size());
    EXPECT_EQ(395, sink.moves[1].x);
    // The bar paints its colour.
    splitter.UpdateWindow();
    CClientDC dc(&splitter);
    EXPECT_EQ(0x3080F0u, dc.GetPixel(5, 100));
}

// Two ways to end a drag without a move: releasing at the starting point, even after the mouse has
// been elsewhere, and losing the focus.
TEST_F(SplitterTest, ReleaseWhereItStartedOrFocusLossMovesNothing) {
    Mouse(WM_LBUTTONDOWN, 155, 60);
    Mouse(WM_MOUSEMOVE, 250, 60);
    Mouse(WM_LBUTTONUP, 155, 60);
    EXPECT_TRUE(sink.moves.empty());
    EXPECT_EQ(CRect(150, 20, 160, 220), RectInParent(splitter));

    Mouse(WM_LBUTTONDOWN, 155, 60);
    Mouse(WM_MOUSEMOVE, 250, 60);
    // Taking the focus away in mid-drag must release the capture and drop the drag, so the button
    // release that follows neither moves the bar nor reports.
    parent.SetFocus();
    Pump();
    EXPECT_NE(splitter.m_hWnd, ::GetCapture());
    Mouse(WM_LBUTTONUP, 250, 60);
    EXPECT_TRUE(sink.moves.empty());
    EXPECT_EQ(CRect(150, 20, 160, 220), RectInParent(splitter));
}

}  // namespace

// The popup list and its skinned scroll bars on the screen: hover selection, the
// clicked text reaching the owner whole, hiding, numbering, the skin's failure,
// and the skin bars' geometry, repeat and thumb drag mirrored into the list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/ListStatic.h"
#include "controls/SkinScrollWnd.h"
#include "picture_files.h"
#include "recording_parent.h"
#include "ui_responder.h"
#include "ui_wait.h"

namespace {

// Column k, row r of the 9 x 3 skin: a colour of its own.
COLORREF SkinCell(int column, int row) { return RGB(20 + column * 25, 40 + row * 70, 200 - column * 20); }

std::wstring WriteSkin() {
    Picture skin(144, 48);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 9; ++column) {
            const COLORREF c = SkinCell(column, row);
            skin.FillRect(column * 16, row * 16, column * 16 + 16, row * 16 + 16,
                          {GetRValue(c), GetGValue(c), GetBValue(c), 255});
        }
    const std::vector<BYTE> bytes = EncodeBmp(skin, 24);
    HANDLE file = ::CreateFileW(L"scroll_skin.bmp", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    ::CloseHandle(file);
    return L"scroll_skin.bmp";
}

std::wstring TextOf(WPARAM wParam, LPARAM) { return wParam != 0 ? (LPCWSTR)wParam : L"(null)"; }

class PopupListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pointer waits away from the popups: resting over one (where an
        // earlier test or program left it), it would hover its own row as the
        // popup appears, and on a loaded machine after the test's own move.
        ::GetCursorPos(&pointerBefore);
        ::SetCursorPos(1200, 900);
        ASSERT_TRUE(owner.Open(300, 200, 20, 20));
        owner.Watch(WM_LISTSTATIC_SELECTED, TextOf);
    }
    void TearDown() override { ::SetCursorPos(pointerBefore.x, pointerBefore.y); }
    std::unique_ptr<CListStatic> Popup(int items, const std::wstring& third = L"third") {
        auto popup = std::make_unique<CListStatic>();
        EXPECT_TRUE(popup->Create(&owner, CRect(400, 100, 600, 200)));
        for (int i = 0; i < items; ++i) {
            CString text;
            text.Format(L"item %d", i);
            popup->GetList().AddString(i == 2 ? CString(third.c_str()) : text);
        }
        popup->GetList().UpdateWindow();
        return popup;
    }
    RecordingParent owner;
    POINT pointerBefore = {};
};

// The numbers go on across the process (other tests here make popups too), so
// the first one seen is 600 or later and each next one takes the next number.
TEST_F(PopupListTest, PopupsAreNumberedFrom600) {
    auto first = Popup(0), second = Popup(0);
    const int number = first->GetList().GetDlgCtrlID();
    EXPECT_GE(number, 600);
    EXPECT_EQ(number + 1, second->GetList().GetDlgCtrlID());
    wchar_t name[32] = {};
    ::GetWindowTextW(first->m_hWnd, name, 32);
    EXPECT_EQ(L"ListStatic" + std::to_wstring(number), std::wstring(name));
    ::GetWindowTextW(second->m_hWnd, name, 32);
    EXPECT_EQ(L"ListStatic" + std::to_wstring(number + 1), std::wstring(name));
    EXPECT_EQ((DWORD)(WS_EX_TOOLWINDOW | WS_EX_TOPMOST), first->GetExStyle() & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
    EXPECT_EQ(20, first->GetList().GetItemHeight(0));
}

TEST_F(PopupListTest, HoverSelectsAndAReleaseSendsTheWholeTextAndHides) {
    const std::wstring longText(300, L'长');
    auto popup = Popup(4, longText);
    CMyListBox& list = popup->GetList();
    Mouse(&list, WM_MOUSEMOVE, 30, 50);
    EXPECT_EQ(2, list.GetCurSel());
    // The selected item is drawn white under the pointer, the others dark.
    EXPECT_TRUE(PumpUntil([&] { return ClientPixel(&list, 2, 50) == RGB(255, 255, 255); }));
    EXPECT_EQ(RGB(86, 86, 86), ClientPixel(&list, 2, 10));
    Mouse(&list, WM_LBUTTONDOWN, 30, 50, MK_LBUTTON);
    Mouse(&list, WM_LBUTTONUP, 30, 50);
    const auto sent = owner.Of(WM_LISTSTATIC_SELECTED);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(longText, sent[0].payload);
    EXPECT_EQ(list.GetDlgCtrlID(), sent[0].lParam);
    EXPECT_FALSE(popup->IsWindowVisible());
}

TEST_F(PopupListTest, AnEmptyListSendsNothingAndLosingActivationHides) {
    auto popup = Popup(0);
    Click(&popup->GetList(), 30, 30);
    EXPECT_TRUE(owner.Of(WM_LISTSTATIC_SELECTED).empty());
    EXPECT_TRUE(popup->IsWindowVisible());
    popup->SetActiveWindow();
    owner.SetActiveWindow();
    EXPECT_TRUE(PumpUntil([&] { return !popup->IsWindowVisible(); }));
}

TEST_F(PopupListTest, AnUnreadableSkinSaysSoAndKeepsTheStandardBar) {
    auto popup = Popup(20);
    UiResponder responder;
    responder.AnswerBox(IDOK);
    popup->SetScrollSkin(L"no_such_skin.bmp");
    const auto boxes = responder.Boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(L"载入图片失败！", boxes[0].text);
    EXPECT_EQ(nullptr, CSkinScrollWnd::FromHosted(popup->GetList().m_hWnd));
}

class SkinScrollTest : public PopupListTest {
protected:
    void SetUp() override {
        PopupListTest::SetUp();
        popup = Popup(20);
        popup->SetScrollSkin(WriteSkin().c_str());
        frame = CSkinScrollWnd::FromHosted(popup->GetList().m_hWnd);
        ASSERT_NE(nullptr, frame);
        ASSERT_TRUE(PumpUntil([&] {
            SCROLLINFO si = {sizeof(si), SIF_ALL};
            frame->VerticalBar().SendMessage(SBM_GETSCROLLINFO, 0, (LPARAM)&si);
            return frame->VerticalBar().IsWindowVisible() && si.nMax == 19 && si.nPage == 5;
        }));
    }
    int Top() { return popup->GetList().GetTopIndex(); }
    std::unique_ptr<CListStatic> popup;
    CSkinScrollWnd* frame = nullptr;
};

TEST_F(SkinScrollTest, SixteenPixelBarsBesideTheListWithoutAHorizontalOne) {
    CSkinScrollBar& bar = frame->VerticalBar();
    CRect rc;
    bar.GetWindowRect(&rc);
    frame->ScreenToClient(&rc);
    EXPECT_EQ(CRect(184, 0, 200, 100), rc);
    EXPECT_FALSE(frame->HorizontalBar().IsWindowVisible());
    EXPECT_EQ(0, frame->GetCornerState());
    // Up arrow, track and down arrow in their row-0 cells.
    EXPECT_TRUE(PumpUntil([&] { return ClientPixel(&bar, 8, 4) == SkinCell(0, 0); }));
    EXPECT_EQ(SkinCell(1, 0), ClientPixel(&bar, 8, 96));
    EXPECT_EQ(SkinCell(3, 0), ClientPixel(&bar, 8, 80));
}

TEST_F(SkinScrollTest, TheThumbFollowsTheRangeAndDisappearsWhenThePageCoversIt) {
    CSkinScrollBar& bar = frame->VerticalBar();
    // Track 68 px, page 5 of 20: a 17 px thumb at the top.
    EXPECT_EQ(CRect(0, 16, 16, 33), bar.GetPartRect(CSkinScrollBar::kThumb));
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 19, 30, 0};
    bar.SendMessage(SBM_SETSCROLLINFO, TRUE, (LPARAM)&si);
    EXPECT_TRUE(bar.GetPartRect(CSkinScrollBar::kThumb).IsRectEmpty());
    si.nPage = 1, si.nMax = 999;
    bar.SendMessage(SBM_SETSCROLLINFO, TRUE, (LPARAM)&si);
    EXPECT_EQ(6, bar.GetPartRect(CSkinScrollBar::kThumb).Height());  // never shorter
    bar.MoveWindow(184, 0, 16, 37);                                   // a 5 px track
    EXPECT_TRUE(bar.GetPartRect(CSkinScrollBar::kThumb).IsRectEmpty());
}

TEST_F(SkinScrollTest, HoldingTheDownArrowScrollsAtOnceThenRepeatsToTheEnd) {
    CSkinScrollBar& bar = frame->VerticalBar();
    CPoint arrow(8, 92);
    bar.ClientToScreen(&arrow);
    ::SetCursorPos(arrow.x, arrow.y);
    Mouse(&bar, WM_LBUTTONDOWN, 8, 92, MK_LBUTTON);
    EXPECT_EQ(1, Top());
    Pump(250);
    EXPECT_EQ(1, Top());  // the first repeat waits half a second
    EXPECT_TRUE(PumpUntil([&] { return Top() >= 2; }));
    EXPECT_TRUE(PumpUntil([&] { return Top() == 15; }));
    Mouse(&bar, WM_LBUTTONUP, 8, 92);
    Pump(300);
    EXPECT_EQ(15, Top());
}

TEST_F(SkinScrollTest, LosingTheCaptureEndsTheRepeat) {
    CSkinScrollBar& bar = frame->VerticalBar();
    Mouse(&bar, WM_LBUTTONDOWN, 8, 92, MK_LBUTTON);
    owner.SetCapture();
    ::ReleaseCapture();
    Pump(1000);
    EXPECT_EQ(1, Top());
}

TEST_F(SkinScrollTest, ADraggedThumbTracksThenSetsThePositionAndTheListFollows) {
    RecordingParent host;
    ASSERT_TRUE(host.Open(100, 120, 400, 300));
    host.Watch(WM_VSCROLL);
    CSkinScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 16, 100), &host, 5));
    bar.SetBitmap(frame->VerticalBar().GetScrollSkinBitmap());
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 19, 5, 0};
    bar.SendMessage(SBM_SETSCROLLINFO, TRUE, (LPARAM)&si);
    // 68 px track less a 17 px thumb for 15 positions: 34 px move to 10.
    Mouse(&bar, WM_LBUTTONDOWN, 8, 20, MK_LBUTTON);
    Mouse(&bar, WM_MOUSEMOVE, 8, 54, MK_LBUTTON);
    Mouse(&bar, WM_LBUTTONUP, 8, 54);
    const auto sent = host.Of(WM_VSCROLL);
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(MAKEWPARAM(SB_THUMBTRACK, 10), sent[0].wParam);
    EXPECT_EQ(MAKEWPARAM(SB_THUMBPOSITION, 10), sent[1].wParam);
    EXPECT_EQ((LPARAM)bar.m_hWnd, sent[0].lParam);

    CSkinScrollBar& skin = frame->VerticalBar();
    Mouse(&skin, WM_LBUTTONDOWN, 8, 20, MK_LBUTTON);
    Mouse(&skin, WM_MOUSEMOVE, 8, 54, MK_LBUTTON);
    // The list box reads its own track position for SB_THUMBTRACK, so it moves
    // at SB_THUMBPOSITION.
    Mouse(&skin, WM_LBUTTONUP, 8, 54);
    EXPECT_EQ(10, Top());
    SCROLLINFO mirrored = {sizeof(mirrored), SIF_POS};
    skin.SendMessage(SBM_GETSCROLLINFO, 0, (LPARAM)&mirrored);
    EXPECT_EQ(10, mirrored.nPos);
}

}  // namespace

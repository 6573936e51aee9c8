// The settings panel in a top-level test window as the main window holds it:
// tab buttons clicked as a user does, where each page lands, what the panel
// paints, and a failed switch.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <vector>

#include "dialog_answerer.h"
#include "settings/ChlidSetViewDlg.h"
#include "test_pictures.h"
#include "test_windows.h"

// Drives one settings panel, shared by all the tests, through mouse messages and direct calls,
// then checks where its pages land, which of them shows and which pixels it paints. The suite
// setup builds the host window and the panel once, and a click on the store tab precedes each
// test. Changes made by one test therefore carry over to the next unless that test undoes them.
// The rectangle printer gives GoogleTest readable edges when a placement check fails.
void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

namespace {

constexpr int kWidth = 736, kHeight = 902;

class SettingsPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The objects page lists its layer pictures from "res".
        InstallProgramPictures();
        host = new CWnd;
        host->CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)GetStockObject(BLACK_BRUSH)), L"settings test",
                       WS_POPUP | WS_VISIBLE, 20, 20, kWidth + 20, kHeight + 20, nullptr, nullptr);
        panel = new CChlidSetViewDlg;
        ASSERT_TRUE(panel->Create(CChlidSetViewDlg::IDD, host));
        panel->ShowWindow(SW_SHOW);
        panel->MoveWindow(10, 10, kWidth, kHeight);
        // The condition is never true, so only the limit ends this wait, leaving the new windows
        // time to handle their queued messages.
        PumpMessagesUntil([] { return false; }, 100);
    }
    static void TearDownTestSuite() {
        // The panel goes before its parent: destroying the host first would also destroy the
        // panel's window under a live C++ object.
        delete panel;
        panel = nullptr;
        host->DestroyWindow();
        delete host;
    }
    void SetUp() override { Click(CChlidSetViewDlg::kTabStore); }

    // Presses and releases the mouse on the tab button's centre.
    static void Click(UINT tabId) {
        // The button's position is used directly as client coordinates, which mouse messages carry
        // in LPARAM. SendMessage returns after the handler has run, so callers can check the
        // result at once.
        const CRect pos = panel->GetDuiManager()->GetControlFromID(tabId)->GetPos();
        const LPARAM at = MAKELPARAM(pos.CenterPoint().x, pos.CenterPoint().y);
        panel->SendMessage(WM_MOUSEMOVE, 0, at);
        panel->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        panel->SendMessage(WM_LBUTTONUP, 0, at);
    }
    // Converts screen to panel coordinates, so expected places don't depend on where the host
    // window stands.
    static CRect PlaceOf(CWnd* page) {
        CRect r;
        page->GetWindowRect(&r);
        panel->ScreenToClient(&r);
        return r;
    }
    static std::vector<CWnd*> Pages() {
        return {&panel->m_cefTabDlg, &panel->m_verticalBkDlg, &panel->m_gifDlg,
                &panel->m_objSelDlg, &panel->m_mp3Dlg,        &panel->m_faceMaskDlg};
    }

    static CWnd* host;
    static CChlidSetViewDlg* panel;
};

CWnd* SettingsPanelTest::host = nullptr;
CChlidSetViewDlg* SettingsPanelTest::panel = nullptr;

TEST_F(SettingsPanelTest, EachTabShowsItsPageBesideTheColumn) {
    struct Case {
        UINT tab;
        CWnd* page;
    };
    // The store tab comes last because SetUp has already selected it; here its click is a real
    // change of page.
    const Case cases[] = {
        {CChlidSetViewDlg::kTabBackgrounds, &panel->m_verticalBkDlg}, {CChlidSetViewDlg::kTabStickers, &panel->m_gifDlg},
        {CChlidSetViewDlg::kTabBeautify, &panel->m_faceMaskDlg},      {CChlidSetViewDlg::kTabMusic, &panel->m_mp3Dlg},
        {CChlidSetViewDlg::kTabObjects, &panel->m_objSelDlg},         {CChlidSetViewDlg::kTabStore, &panel->m_cefTabDlg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        Click(c.tab);
        EXPECT_EQ(panel->CurrentPage(), c.page);
        // With the 736 by 902 panel this is (56, 15)-(732, 897): 676 wide and 882 high.
        EXPECT_EQ(PlaceOf(c.page), CRect(56, 15, 56 + kWidth - 60, 15 + kHeight - 20));
        for (CWnd* page : Pages()) EXPECT_EQ(page->IsWindowVisible() != FALSE, page == c.page);
        auto* box = static_cast<ZDUI_RadioBox*>(panel->GetDuiManager()->GetControlFromID(c.tab));
        EXPECT_TRUE(box->GetCheck());
        CRect bar;
        panel->m_sideBar.GetWindowRect(&bar);
        EXPECT_TRUE(bar.IsRectEmpty());
    }
}

TEST_F(SettingsPanelTest, UnknownTabAndSameTabKeepThePage) {
    panel->SendMessage(WM_ZDUI_NOTIFY, 4, 0);
    EXPECT_EQ(panel->CurrentPage(), &panel->m_cefTabDlg);
    // Moved aside by hand: a second click on the selected tab must not lay it out again.
    panel->m_cefTabDlg.MoveWindow(100, 100, 50, 50);
    Click(CChlidSetViewDlg::kTabStore);
    EXPECT_EQ(PlaceOf(&panel->m_cefTabDlg), CRect(100, 100, 150, 150));
    // Puts the moved page back for later tests, since SetUp's click on the already selected tab
    // would not.
    panel->LayoutPages();
}

TEST_F(SettingsPanelTest, SwitchingToNoPageWarnsAndKeepsThePage) {
    // Must be in place before the switch, because a modal warning holds the call until it is
    // answered.
    DialogAnswerer answer = DialogAnswerer::PressButton(IDOK);
    panel->SwitchPage(nullptr);
    ASSERT_EQ(answer.Count(), 1);
    EXPECT_NE(answer.Seen()[0].find(L"切换Tab出错！"), std::wstring::npos);
    EXPECT_EQ(panel->CurrentPage(), &panel->m_cefTabDlg);
}

TEST_F(SettingsPanelTest, AStickerClickLandsOnTheObjectsPage) {
    ::CreateDirectoryW(L"Gifs", nullptr);
    ASSERT_TRUE(studio_test::WritePicture(L"Gifs/dot.png", 8, 8, RGB(255, 255, 255)));
    ImageListItem item;
    item.path = L"Gifs/dot.png";
    item.name = L"dot.png";
    // The item travels as a bare pointer; the local stays alive because SendMessage waits for the
    // handler.
    panel->m_gifDlg.SendMessage(WM_IMAGELIST_CLICK, (WPARAM)&item, ChildSetView_TabDlg_Gif::kStickerListId);
    CChildSetView_TabDlg_ObjSel& objects = panel->m_objSelDlg;
    ASSERT_EQ(objects.m_overlays.Count(), 1);
    ASSERT_EQ(objects.m_layerList.GetItemCount(), 4);
    EXPECT_EQ(objects.m_layerList.GetItemPath(3), CString(L"Gifs/dot.png"));
    // The delete command carries no row, so the sticker's row, index 3 of 4, is selected first.
    objects.m_layerList.SetItemSelected(3, true);
    objects.SendMessage(10454, CChildSetView_TabDlg_ObjSel::kDeleteSticker, 0);
    EXPECT_EQ(objects.m_overlays.Count(), 0);
    EXPECT_EQ(objects.m_layerList.GetItemCount(), 3);
}

TEST_F(SettingsPanelTest, EscapeAndEnterDoNotEndThePanel) {
    for (WPARAM key : {WPARAM(VK_ESCAPE), WPARAM(VK_RETURN)}) {
        MSG msg = {panel->m_hWnd, WM_KEYDOWN, key, 0};
        // Called directly because SendMessage bypasses PreTranslateMessage. TRUE means the key was
        // consumed, so the dialog's default handling, which would end it, never sees it.
        EXPECT_TRUE(panel->PreTranslateMessage(&msg));
    }
    EXPECT_TRUE(panel->IsWindowVisible());
}

TEST_F(SettingsPanelTest, PaintsTheColumnTheLineAndThePageGround) {
    CRect client;
    panel->GetClientRect(&client);
    BITMAPINFO info = {};
    // The negative height makes row 0 the top row, and 32-bit pixels need no row padding, so y *
    // width + x finds a pixel.
    info.bmiHeader = {sizeof info.bmiHeader, client.Width(), -client.Height(), 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, bitmap);
    panel->PaintPanel(&dc);
    ::GdiFlush();
    auto at = [&](int x, int y) { return static_cast<const uint32_t*>(bits)[size_t(y) * client.Width() + x] & 0xFFFFFF; };
    // Below the buttons: the column, its edge line from the music button's top down, the page ground.
    EXPECT_EQ(at(20, 600), 0x333333u);
    EXPECT_EQ(at(50, 600), 0x494949u);
    EXPECT_EQ(at(50, 223), 0x494949u);
    // Together with the check at 223, this brackets the line's upper end: three pixels higher, the
    // plain column shows.
    EXPECT_EQ(at(50, 220), 0x333333u);
    // x = 53 lies between the line at 50 and the pages' left edge at 56, so the bare ground shows.
    EXPECT_EQ(at(53, 600), 0x1D1D1Du);
    EXPECT_EQ(at(client.Width() / 2, 5), 0x1D1D1Du);
    // The frame round the panel.
    EXPECT_EQ(at(0, 600), 0x494949u);
    EXPECT_EQ(at(client.Width() - 1, 600), 0x494949u);
    ::SelectObject(dc.m_hDC, old);
    ::DeleteObject(bitmap);
}

}  // namespace

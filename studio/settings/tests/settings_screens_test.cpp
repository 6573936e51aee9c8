// The settings panel on screen with material in its folders: each material tab
// clicked as a user does, photographed into build/screenshots and checked by
// the pixels the screen shows.
#include <gtest/gtest.h>

#include <atlimage.h>

#include <cstdint>

#include "panel_fixture.h"
#include "screenshots.h"
#include "settings/ChlidSetViewDlg.h"
#include "test_pictures.h"
#include "test_windows.h"

namespace {

constexpr int kWidth = 736, kHeight = 902;
constexpr int kLeft = 30, kTop = 30;  // the panel's place on the screen
constexpr uint32_t kAccent = 0x4CA2E1;  // the checked tab's bar and picture

using studio_test::WritePicture;

// The screen's colour at a point of the panel, as 0xRRGGBB.
uint32_t ScreenAt(int x, int y) {
    HDC screen = ::GetDC(nullptr);
    const COLORREF c = ::GetPixel(screen, kLeft + x, kTop + y);
    ::ReleaseDC(nullptr, screen);
    return (uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | GetBValue(c);
}

// How many pixels of the panel's rectangle show the colour.
int CountOnScreen(const CRect& area, uint32_t colour) {
    CImage shot;
    shot.Create(area.Width(), area.Height(), 32);
    HDC screen = ::GetDC(nullptr);
    ::BitBlt(shot.GetDC(), 0, 0, area.Width(), area.Height(), screen, kLeft + area.left, kTop + area.top, SRCCOPY);
    shot.ReleaseDC();
    ::ReleaseDC(nullptr, screen);
    int count = 0;
    for (int y = 0; y < area.Height(); ++y) {
        const uint32_t* row = static_cast<const uint32_t*>(shot.GetPixelAddress(0, y));
        for (int x = 0; x < area.Width(); ++x) count += (row[x] & 0xFFFFFF) == colour;
    }
    return count;
}

class SettingsScreensTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InstallProgramPictures();
        RemoveFolderTree(L"Gifs");
        RemoveFolderTree(L"Obj");
        ::CreateDirectoryW(L"Gifs", nullptr);
        ::CreateDirectoryW(L"Obj", nullptr);
        ::CreateDirectoryW(L"Obj\\bk", nullptr);
        fixtureOk = WritePicture(L"Gifs\\lime.png", 60, 40, RGB(0x40, 0xFF, 0x40)) &&
                    WritePicture(L"Obj\\bk\\sky.jpg", 96, 54, RGB(0xFF, 0x40, 0xFF));
        host = new CWnd;
        host->CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)GetStockObject(BLACK_BRUSH)), L"settings screens",
                       WS_POPUP | WS_VISIBLE, kLeft - 10, kTop - 10, kWidth + 20, kHeight + 20, nullptr, nullptr);
        panel = new CChlidSetViewDlg;
        ASSERT_TRUE(panel->Create(CChlidSetViewDlg::IDD, host));
        panel->ShowWindow(SW_SHOW);
        panel->MoveWindow(10, 10, kWidth, kHeight);
    }
    static void TearDownTestSuite() {
        delete panel;
        panel = nullptr;
        host->DestroyWindow();
        delete host;
    }
    void SetUp() override { ASSERT_TRUE(fixtureOk); }

    // Clicks the tab button, lets the page paint and saves the panel's picture.
    static void ShowTab(UINT tabId, const wchar_t* shot) {
        const CRect pos = panel->GetDuiManager()->GetControlFromID(tabId)->GetPos();
        const LPARAM at = MAKELPARAM(pos.CenterPoint().x, pos.CenterPoint().y);
        panel->SendMessage(WM_MOUSEMOVE, 0, at);
        panel->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        panel->SendMessage(WM_LBUTTONUP, 0, at);
        host->BringWindowToTop();
        panel->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpMessagesUntil([] { return ScreenAt(20, 600) == 0x333333u; }, 20000);
        const RECT screen = {kLeft, kTop, kLeft + kWidth, kTop + kHeight};
        EXPECT_TRUE(studio_test::SaveScreenshot(shot, screen));
    }
    // The column, its edge line and the page ground, as every tab shows them,
    // and the checked tab in the skin's accent blue.
    static void ExpectPanelFrame(UINT tabId) {
        const CRect pos = panel->GetDuiManager()->GetControlFromID(tabId)->GetPos();
        EXPECT_GT(CountOnScreen(CRect(0, pos.top, 50, pos.bottom), kAccent), 20) << "checked tab's bar";
        EXPECT_EQ(0, CountOnScreen(CRect(0, pos.bottom + 2, 50, kHeight), kAccent)) << "other tabs' bars";
        EXPECT_EQ(0x333333u, ScreenAt(20, 600));
        EXPECT_EQ(0x494949u, ScreenAt(50, 600));
        EXPECT_EQ(0x1D1D1Du, ScreenAt(53, 600));
    }
    // The page's rectangle in the panel.
    static CRect PageArea() { return CRect(56, 15, kWidth - 60 + 56, kHeight - 20 + 15); }

    static bool fixtureOk;
    static CWnd* host;
    static CChlidSetViewDlg* panel;
};

bool SettingsScreensTest::fixtureOk = false;
CWnd* SettingsScreensTest::host = nullptr;
CChlidSetViewDlg* SettingsScreensTest::panel = nullptr;

TEST_F(SettingsScreensTest, BackgroundsTabShowsItsPictureThumbnail) {
    ShowTab(CChlidSetViewDlg::kTabBackgrounds, L"settings_backgrounds.png");
    ExpectPanelFrame(CChlidSetViewDlg::kTabBackgrounds);
    EXPECT_GT(CountOnScreen(PageArea(), 0xFF40FFu), 100) << "sky.jpg's thumbnail";
}

TEST_F(SettingsScreensTest, StickersTabShowsItsPictureThumbnail) {
    ShowTab(CChlidSetViewDlg::kTabStickers, L"settings_stickers.png");
    ExpectPanelFrame(CChlidSetViewDlg::kTabStickers);
    EXPECT_GT(CountOnScreen(PageArea(), 0x40FF40u), 100) << "lime.png's thumbnail";
    EXPECT_EQ(0, CountOnScreen(PageArea(), 0xFF40FFu)) << "the backgrounds page still shows";
}

TEST_F(SettingsScreensTest, BeautifyTabShowsItsLabelsAndSliders) {
    ShowTab(CChlidSetViewDlg::kTabBeautify, L"settings_beautify.png");
    ExpectPanelFrame(CChlidSetViewDlg::kTabBeautify);
    // The grey labels ("美颜" ... "红润") below the effect list.
    const CRect labels(56 + 25, 15 + kHeight - 20 - 268, 56 + 340, 15 + kHeight - 20 - 60);
    EXPECT_GT(CountOnScreen(labels, 0xA5A5A5u), 20);
}

}  // namespace

// The dialog as a person sees it: its start, the status colours, its place on
// the screen, the button, and a screenshot (build/screenshots/updater_dialog.png).
#include <gtest/gtest.h>

#include "dialog_host.h"
#include "updater/update_workflow.h"
#include "screenshots.h"
#include "updater_test_env.h"

using namespace updatertest;

namespace {

COLORREF ScreenPixel(int x, int y) {
    HDC screen = ::GetDC(nullptr);
    const COLORREF c = ::GetPixel(screen, x, y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

class UpdaterDialog : public ::testing::Test {
protected:
    void SetUp() override {
        db.reset(new TestDatabase(CurrentFolder() + L"\\versions.db", false));
        db->AddFile(L"studio", L"1.3", L"a.dll", L"1");
        db->AddNotes(L"studio", L"1.3", L"Faster start");
        WriteVersionFile(L"Qelmora.exe", L"1.2", L"studio", db->ConnectString());
    }
    std::unique_ptr<TestDatabase> db;
};

TEST_F(UpdaterDialog, StartsCheckingInBlueOnTopAndInTheTaskBar) {
    DialogHost host;
    // Before any change of the worker reaches it.
    EXPECT_EQ(L"checking...", host.Status());
    EXPECT_EQ(RGB(0, 0, 255), host.StatusColour());
    const LONG_PTR ex = ::GetWindowLongPtrW(host.Window(), GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_TOPMOST);
    EXPECT_TRUE(ex & WS_EX_APPWINDOW);
    wchar_t caption[64] = {};
    ::GetWindowTextW(host.Window(), caption, 64);
    EXPECT_STREQ(L"update 1.02", caption);
    EXPECT_FALSE(host.ButtonEnabled());
    HWND list = ::GetDlgItem(host.Window(), IDC_FILE_LIST);
    EXPECT_EQ(0x171u, (DWORD)::SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & 0x171u);
    ASSERT_TRUE(host.WaitForCheck());
    host.Dialog().SetStatusText(L"Failed to check file!", true);
    EXPECT_EQ(RGB(255, 0, 0), host.StatusColour());
    host.Dialog().SetStatusText(L"Start the download", false);
    EXPECT_EQ(RGB(0, 0, 255), host.StatusColour());
}

TEST_F(UpdaterDialog, SecondClickDoesNothing) {
    DialogHost host;
    ASSERT_TRUE(host.WaitForCheck());
    ASSERT_TRUE(host.ButtonEnabled());
    const WPARAM click = MAKEWPARAM(IDC_UPDATE, BN_CLICKED);
    HWND button = ::GetDlgItem(host.Window(), IDC_UPDATE);
    ::SendMessageW(host.Window(), WM_COMMAND, click, (LPARAM)button);
    CWinThread* worker = host.Dialog().m_pUpdateThread;
    ASSERT_NE(nullptr, worker);
    EXPECT_FALSE(host.ButtonEnabled());
    ::SendMessageW(host.Window(), WM_COMMAND, click, (LPARAM)button);
    EXPECT_EQ(worker, host.Dialog().m_pUpdateThread);
    // Without a server address every attempt fails; after the last the button is back.
    ASSERT_TRUE(host.WaitFor([&] { return host.ButtonEnabled(); }, 300000));
    EXPECT_EQ(L"Download the connection timeout has quit!", host.Status());
    EXPECT_EQ(RGB(255, 0, 0), host.StatusColour());
}

// Clicks the button as soon as it is enabled, as a quick user does.
struct QuickClicker {
    static WNDPROC original;
    static HWND dialog;
    static int clicks;
    static LRESULT CALLBACK Proc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
        const LRESULT r = ::CallWindowProcW(original, button, message, wParam, lParam);
        if (message == WM_ENABLE && wParam && clicks++ == 0)
            ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_UPDATE, BN_CLICKED), (LPARAM)button);
        return r;
    }
};
WNDPROC QuickClicker::original = nullptr;
HWND QuickClicker::dialog = nullptr;
int QuickClicker::clicks = 0;

TEST_F(UpdaterDialog, AClickTheMomentTheButtonIsBackStartsAWorker) {
    DialogHost host;
    ASSERT_TRUE(host.WaitForCheck());
    // Every attempt fails at once without the version file.
    ::DeleteFileW(L"version");
    HWND button = ::GetDlgItem(host.Window(), IDC_UPDATE);
    QuickClicker::dialog = host.Window();
    QuickClicker::clicks = 0;
    QuickClicker::original = (WNDPROC)::SetWindowLongPtrW(button, GWLP_WNDPROC, (LONG_PTR)&QuickClicker::Proc);
    // As a click starts the worker; the worker runs on the dialog's own thread, so
    // its changes reach the controls at once and the click lands right when the
    // button is enabled again.
    ::EnableWindow(button, FALSE);
    g_bUpdating = true;
    UpdateThread(&host.Dialog());
    ::SetWindowLongPtrW(button, GWLP_WNDPROC, (LONG_PTR)QuickClicker::original);
    EXPECT_EQ(1, QuickClicker::clicks);
    EXPECT_NE(nullptr, host.Dialog().m_pUpdateThread) << "the click started no worker";
    EXPECT_TRUE(host.WaitFor([&] { return !g_bUpdating; }, 120000));
    EXPECT_TRUE(host.WaitFor([&] { return host.ButtonEnabled(); }, 120000));
}

TEST_F(UpdaterDialog, ScreenshotAfterANewerVersionWasFound) {
    DialogHost host;
    ::SetWindowPos(host.Window(), HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ASSERT_TRUE(host.WaitForCheck());
    EXPECT_EQ(L"The current version:1.2  The latest version:1.3", host.Status());
    ::RedrawWindow(host.Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    host.WaitFor([] { return false; }, 300);

    // The status line is drawn in blue.
    RECT status;
    ::GetWindowRect(::GetDlgItem(host.Window(), IDC_STATUS), &status);
    int blue = 0;
    for (int y = status.top; y < status.bottom; ++y)
        for (int x = status.left; x < status.right; ++x) {
            const COLORREF c = ScreenPixel(x, y);
            if (GetBValue(c) > 150 && GetRValue(c) < 90 && GetGValue(c) < 90) ++blue;
        }
    EXPECT_GT(blue, 30);
    // The side picture: a blue gradient, light at the top.
    RECT picture;
    ::GetWindowRect(::GetWindow(host.Window(), GW_CHILD), &picture);  // first in the template
    const COLORREF top = ScreenPixel(picture.left + 3, picture.top + 3);
    const COLORREF bottom = ScreenPixel(picture.left + 3, picture.bottom - 3);
    EXPECT_GT(GetBValue(top), GetRValue(top) + 60);
    EXPECT_GT(GetGValue(top), GetGValue(bottom) + 40);

    RECT window;
    ::GetWindowRect(host.Window(), &window);
    EXPECT_TRUE(studio_test::SaveScreenshot(L"updater_dialog.png", window));
}

}  // namespace

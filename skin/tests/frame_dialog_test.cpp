// The skinned dialog frame on shown dialogs: its geometry, colours, caption
// buttons and hit test, and a screenshot (build/screenshots/skin_frame_dialog.png).
#include <gtest/gtest.h>

#include "framed_dialog.h"
#include "screenshots.h"

namespace {

using framed::Framed;
using framed::SkinPixel;

// Takes screen coordinates and reads the desktop's DC, so it sees what is really displayed,
// including anything that covers the dialog.
COLORREF ScreenPixel(int x, int y) {
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, x, y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

TEST(FrameDialogTest, SystemMenuDialogAsSeenOnScreen) {
    Framed dialog(4200);
    ASSERT_TRUE(::IsWindow(dialog.m_hWnd));
    ASSERT_TRUE(ZDMFC_Window::m_ImageDefSkin.IsValid());
    EXPECT_EQ(126, ZDMFC_Window::m_ImageDefSkin.GetWidth());
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together. Only the second must be gone; a plain
    // border may remain.
    EXPECT_EQ(0u, dialog.GetStyle() & WS_CAPTION & ~WS_BORDER);
    CRect window, client;
    dialog.GetWindowRect(&window);
    dialog.GetClientRect(&client);
    dialog.ClientToScreen(&client);
    // Not a rectangle but four margins: left 3, top 27 for the title, right 3 and bottom 3. Both
    // rectangles must be in screen coordinates for the subtraction.
    EXPECT_EQ(CRect(3, 27, 3, 3), CRect(client.left - window.left, client.top - window.top, window.right - client.right,
                                        window.bottom - client.bottom));
    // Background, footer line, white row and footer band.
    const int x = client.left + 150, footer = client.bottom - 30;
    // These values are COLORREFs, 0xBBGGRR: 0xF5E5CF has red 0xCF and blue 0xF5.
    EXPECT_EQ(0xF5E5CFu, ScreenPixel(x, client.top + 40));
    EXPECT_EQ(0xE1A24Cu, ScreenPixel(x, footer));
    EXPECT_EQ(0xFFFFFFu, ScreenPixel(x, footer + 1));
    EXPECT_EQ(0xF4DEC0u, ScreenPixel(x, footer + 2));
    EXPECT_EQ(0xF4DEC0u, ScreenPixel(x, client.bottom - 1));
    // Only the close button, from the row for windows without a minimize box
    // (active, normal state), at (W - 32, 1).
    for (POINT p : {POINT{4, 4}, POINT{14, 10}, POINT{20, 16}})
        EXPECT_EQ(SkinPixel(42 + p.x, 84 + p.y), ScreenPixel(window.right - 32 + p.x, window.top + 1 + p.y));
    EXPECT_EQ(SkinPixel(3, 10), ScreenPixel(window.left + 150, window.top + 10)) << "title middle";
    // Rounded corners.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn returns ERROR for a window without a region, so this also shows that the frame
    // has set one.
    ASSERT_NE(ERROR, ::GetWindowRgn(dialog.m_hWnd, region));
    EXPECT_FALSE(::PtInRegion(region, 0, 0));
    EXPECT_TRUE(::PtInRegion(region, 3, 3));
    ::DeleteObject(region);
    // The margin of 6 pixels shows the rounded corners against what lies behind them.
    CRect shot = window;
    shot.InflateRect(6, 6);
    EXPECT_TRUE(studio_test::SaveScreenshot(L"skin_frame_dialog.png", shot));
}

TEST(FrameDialogTest, HitTestOfAResizableDialogWithAMinimizeBox) {
    Framed dialog(4201);
    // The points below are window coordinates worked out from this size, so it has to match the
    // dialog's.
    const int W = 300, H = 200;
    // Where two borders meet, the corner wins: (1, 1) is on both the left and top edges and gives
    // HTTOPLEFT. With no maximize box, the minimize button starts at W - 60, next to the close
    // button at W - 32.
    const struct {
        int x, y;
        UINT hit;
    } cases[] = {
        {8, 8, HTSYSMENU},         {W - 60 + 4, 5, HTMINBUTTON}, {W - 20, 5, HTCLOSE},     {W - 2, H - 2, HTBOTTOMRIGHT},
        {1, H / 2, HTLEFT},        {W - 1, H / 2, HTRIGHT},      {1, 1, HTTOPLEFT},        {1, H - 1, HTBOTTOMLEFT},
        {W / 2, 1, HTTOP},         {W / 2, H - 1, HTBOTTOM},     {W / 2, 15, HTCAPTION},  {W / 2, H / 2, HTCLIENT},
    };
    for (const auto& c : cases) EXPECT_EQ(c.hit, dialog.Hit(c.x, c.y)) << c.x << "," << c.y;
}

TEST(FrameDialogTest, CloseButtonPostsCloseOnlyWhenReleasedOverIt) {
    Framed dialog(4200);
    MSG msg;
    // Pressed, then released over the caption: nothing is posted.
    dialog.SendMessageW(WM_NCLBUTTONDOWN, HTCLOSE, 0);
    dialog.SendMessageW(WM_NCMOUSEMOVE, HTCAPTION, 0);
    dialog.SendMessageW(WM_NCLBUTTONUP, HTCAPTION, 0);
    // Looks in the queue for this window's WM_SYSCOMMAND only, so other waiting messages do not
    // disturb the check.
    EXPECT_FALSE(::PeekMessageW(&msg, dialog.m_hWnd, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
    // Pressed and released over it: SC_CLOSE.
    dialog.SendMessageW(WM_NCLBUTTONDOWN, HTCLOSE, 0);
    dialog.SendMessageW(WM_NCLBUTTONUP, HTCLOSE, 0);
    // The message is taken out but not dispatched, so the dialog does not close during the test.
    ASSERT_TRUE(::PeekMessageW(&msg, dialog.m_hWnd, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
    EXPECT_EQ((WPARAM)SC_CLOSE, msg.wParam);
}

}  // namespace

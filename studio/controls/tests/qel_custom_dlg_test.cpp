// The picture dialog on the screen: body, strip and two pictures scaled into their
// boxes, the close button hiding it, and a press in the strip starting a drag.
#include <gtest/gtest.h>

#include <vector>

#include "atlimage.h"
#include "controls/QelCustomDlg.h"
#include "controls/controls_resource.h"
#include "recording_parent.h"
#include "ui_wait.h"

namespace {

// Writes a one-colour JPEG and reports failure to create or to save it. The DC is released before
// Save, because until then the bitmap is still selected into it.
bool SaveJpeg(const wchar_t* path, int width, int height, COLORREF color) {
    CImage image;
    if (!image.Create(width, height, 24)) return false;
    HDC dc = image.GetDC();
    RECT rc = {0, 0, width, height};
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc, &rc, brush);
    ::DeleteObject(brush);
    image.ReleaseDC();
    return SUCCEEDED(image.Save(path, Gdiplus::ImageFormatJPEG));
}

// JPEG is lossy, so each channel may be off by up to 12: a red of 200 accepts 188 to 212.
bool Near(COLORREF a, COLORREF b) {
    return abs(GetRValue(a) - GetRValue(b)) <= 12 && abs(GetGValue(a) - GetGValue(b)) <= 12 &&
           abs(GetBValue(a) - GetBValue(b)) <= 12;
}

// Posted caption presses are recorded and dropped, so no move loop starts.
std::vector<MSG> g_captionPresses;
// Sees messages as the thread takes them from its queue. Checking PM_REMOVE avoids recording a
// press twice when it is first peeked at and then removed.
LRESULT CALLBACK DropCaptionPress(int code, WPARAM wParam, LPARAM lParam) {
    MSG* msg = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_NCLBUTTONDOWN) {
        g_captionPresses.push_back(*msg);
        // A WH_GETMESSAGE hook cannot swallow a message through its return value, so the message
        // is rewritten into one that does nothing.
        msg->message = WM_NULL;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

class QelCustomDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::CreateDirectoryW(L"res", nullptr);
        // One tall and one wide picture, neither square like the boxes. Scaling that kept their
        // proportions would leave body colour near some edges, where the test samples.
        ASSERT_TRUE(SaveJpeg(L"res/custom1.jpg", 40, 90, RGB(200, 30, 30)));
        ASSERT_TRUE(SaveJpeg(L"res/custom2.jpg", 500, 120, RGB(30, 60, 200)));
        ASSERT_TRUE(owner.Open(100, 100, 0, 0));
        ASSERT_TRUE(dialog.Create(IDD_QELCUSTOM_DIALOG, &owner));
        dialog.ShowWindow(SW_SHOW);
        dialog.UpdateWindow();
    }
    RecordingParent owner;
    CQelCustomDlg dialog;
};

TEST_F(QelCustomDlgTest, StripBodyAndPicturesScaledIntoTheirBoxes) {
    CRect rc;
    dialog.GetWindowRect(&rc);
    EXPECT_EQ(CRect(300, 300, 920, 640), rc);
    // Waits for the strip to reach the screen; the pixel checks after it read the same painted
    // window.
    EXPECT_TRUE(PumpUntil([&] { return ClientPixel(&dialog, 100, 10) == RGB(0x33, 0x33, 0x33); }));
    EXPECT_EQ(RGB(0x1D, 0x1D, 0x1D), ClientPixel(&dialog, 10, 200));
    EXPECT_EQ(RGB(0x1D, 0x1D, 0x1D), ClientPixel(&dialog, 300, 200));  // between the boxes
    // Each picture fills its whole 260 x 260 box whatever its own shape.
    for (CPoint at : {CPoint(40, 60), CPoint(278, 298), CPoint(160, 180)}) {
        EXPECT_TRUE(Near(RGB(200, 30, 30), ClientPixel(&dialog, at.x, at.y)))
            << at.x << "," << at.y << " " << std::hex << ClientPixel(&dialog, at.x, at.y);
        // The second box is 290 px to the right of the first. With boxes 260 wide that leaves a 30
        // px gap, where x = 300 showed the body colour above.
        EXPECT_TRUE(Near(RGB(30, 60, 200), ClientPixel(&dialog, at.x + 290, at.y))) << at.x + 290 << "," << at.y;
    }
    EXPECT_EQ(RGB(0x1D, 0x1D, 0x1D), ClientPixel(&dialog, 160, 320));
}

TEST_F(QelCustomDlgTest, TheCloseButtonHidesTheDialogWithoutDestroyingIt) {
    ASSERT_NE(nullptr, dialog.GetCloseButton());
    EXPECT_EQ(CRect(590, 5, 612, 27), dialog.GetCloseButton()->GetPos());
    dialog.SendMessage(WM_ZDUI_NOTIFY, 1010, 0);  // another control: nothing
    EXPECT_TRUE(dialog.IsWindowVisible());
    // Move, press and release at one point inside the button's rectangle, 590 to 612 across and 5
    // to 27 down.
    Mouse(&dialog, WM_MOUSEMOVE, 600, 15);
    Mouse(&dialog, WM_LBUTTONDOWN, 600, 15, MK_LBUTTON);
    Mouse(&dialog, WM_LBUTTONUP, 600, 15);
    EXPECT_TRUE(PumpUntil([&] { return !dialog.IsWindowVisible(); }));
    // Hidden but still a window, so it can be shown again without being created anew.
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
}

TEST_F(QelCustomDlgTest, APressInTheStripStartsADragBelowItNothing) {
    // The hook must be in place before the press in the strip: a caption press that reached the
    // default handling would start the modal move loop and hold the test up.
    HHOOK hook = ::SetWindowsHookExW(WH_GETMESSAGE, DropCaptionPress, nullptr, ::GetCurrentThreadId());
    g_captionPresses.clear();
    Mouse(&dialog, WM_LBUTTONDOWN, 200, 40, MK_LBUTTON);
    Mouse(&dialog, WM_LBUTTONUP, 200, 40);
    // Nothing is expected here, so there is no condition to wait for; the fixed pump gives a
    // wrongly posted press time to turn up.
    Pump(200);
    EXPECT_TRUE(g_captionPresses.empty());
    Mouse(&dialog, WM_LBUTTONDOWN, 200, 12, MK_LBUTTON);
    EXPECT_TRUE(PumpUntil([&] { return !g_captionPresses.empty(); }));
    ::UnhookWindowsHookEx(hook);
    Mouse(&dialog, WM_LBUTTONUP, 200, 12);
    // One press in the strip must give one caption press, addressed to the dialog itself.
    ASSERT_EQ(1u, g_captionPresses.size());
    EXPECT_EQ(dialog.m_hWnd, g_captionPresses[0].hwnd);
    EXPECT_EQ((WPARAM)HTCAPTION, g_captionPresses[0].wParam);
    EXPECT_EQ(MAKELPARAM(200, 12), g_captionPresses[0].lParam);
}

}  // namespace

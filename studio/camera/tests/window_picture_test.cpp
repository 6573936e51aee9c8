// The camera window as a person sees it: its frame, the four curve squares on
// their background picture and each fresh curve as a diagonal in its colour.
// Saves build/screenshots/camera_window.png.
#include <gtest/gtest.h>

#include "camera/colour_curves.h"
#include "camera_host.h"
#include "engine_recorder.h"
#include "screen_pixels.h"
#include "screenshots.h"

using namespace camtest;

namespace {

// Checks the camera window by its real screen pixels. The window's client area is captured once
// into a 32-bit buffer, and every colour check then reads that copy, so the window has to be
// painted before a WindowPicture is built. Coordinates are client coordinates and must lie inside
// the captured area.
class WindowPicture {
public:
    explicit WindowPicture(HWND window)
        : area_(videotest::ScreenArea::Capture(videotest::ClientOnScreen(window))),
          width_(area_.rect.right - area_.rect.left) {}
    // Rows follow each other without padding, four bytes a pixel in blue, green, red order; at
    // width 100, pixel (3, 2) starts at byte 812.
    COLORREF At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
        return RGB(area_.bgra[i + 2], area_.bgra[i + 1], area_.bgra[i]);
    }
    // Whether the colour lies within one pixel of (x, y).
    bool Near(int x, int y, COLORREF colour) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (At(x + dx, y + dy) == colour) return true;
        return false;
    }

private:
    // Must stay declared before width_, whose initialiser reads area_.rect.
    videotest::ScreenArea area_;
    int width_;
};

}  // namespace

TEST(CameraWindowPicture, FrameCurveSquaresAndDiagonals) {
    FreshWorkingFolder();
    // Comes before the window is built, so engine calls made while it opens already reach the
    // recorder.
    RecordEngine();
    CameraWindow window;
    ::SetForegroundWindow(window.Window());
    ::RedrawWindow(window.Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump(500);
    RECT onScreen{};
    ::GetWindowRect(window.Window(), &onScreen);
    EXPECT_TRUE(studio_test::SaveScreenshot(L"camera_window.png", onScreen));

    const WindowPicture picture(window.Window());
    const COLORREF frame = RGB(0x97, 0x97, 0x97);
    const int right = CameraWindow::kWidth - 5, bottom = CameraWindow::kHeight - 5;
    for (POINT p : {POINT{2, 330}, POINT{right, 330}, POINT{500, 2}, POINT{500, bottom}})
        EXPECT_EQ(frame, picture.At(p.x, p.y)) << "frame at " << p.x << "," << p.y;

    for (COLORREF key : {kBrightnessCurve, kRedCurve, kGreenCurve, kBlueCurve}) {
        const RECT a = FindCurveInfo(key)->area;
        SCOPED_TRACE(FindCurveInfo(key)->iniKey);
        EXPECT_EQ(RGB(0xB4, 0xB4, 0xB4), picture.At(a.left + 20, a.top + 200)) << "curve background";
        int onDiagonal = 0;
        // Climbs from lower left to upper right: t = 20 samples 20 pixels in from the left edge
        // and 20 up from the bottom.
        for (int t = 20; t <= 235; t += 5) onDiagonal += picture.Near(a.left + t, a.bottom - t, key) ? 1 : 0;
        // t runs from 20 to 235 in steps of 5, which is 215 / 5 + 1 = 44 samples, so every one
        // must match.
        EXPECT_EQ(44, onDiagonal) << "diagonal in the curve's colour";
    }
}

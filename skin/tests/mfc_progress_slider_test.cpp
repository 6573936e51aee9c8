// The image progress bar (filled share, key colour, vertical fill, empty range) and
// the slider: default-skin cells where the mapping puts them, dragging limited to
// the range with its posted messages, image mode sizing and a vertical thumb.
#include <gtest/gtest.h>

#include <vector>

#include "picture_files.h"
#include "skin/ZDMFC_ProgressCtrl.h"
#include "skin/ZDMFC_SliderCtrl.h"

namespace {

// Paints the image-skinned progress bar and slider on a visible parent and reads single pixels
// back, so an error in the mapping from value to pixel shows as a wrong colour. The pictures are
// mostly plain colours encoded on the spot, while the slider's default look is compared with its
// own shared strip. Mouse input is sent straight to the slider, and the messages it posts wait in
// the thread's queue until a test collects them. Both suites run on the same fixture under two
// alias names.
const Rgba kMagenta = {255, 0, 255, 255}, kBack = {40, 90, 160, 255}, kFill = {230, 140, 20, 255},
           kThumb = {20, 160, 60, 255};

class WidgetParentTest : public ::testing::Test {
protected:
    // The parent has to be visible: the tests read pixels through window DCs, and a hidden window
    // has no visible region to read from.
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)::GetStockObject(WHITE_BRUSH)),
                                    L"sliders", WS_POPUP | WS_VISIBLE, 30, 30, 600, 400, nullptr, nullptr));
    }
    // The controls are locals of the test bodies, so they are already gone when the parent is
    // destroyed here.
    void TearDown() override { parent.DestroyWindow(); }
    // The posted slider messages waiting for the parent, as (message, id, position).
    std::vector<std::vector<LPARAM>> TakeNotes() {
        std::vector<std::vector<LPARAM>> notes;
        MSG msg;
        // The filter covers the range from the moving to the released message. Messages are
        // removed without being dispatched, so the parent's window procedure doesn't see them and
        // a second call starts empty.
        while (::PeekMessageW(&msg, parent.m_hWnd, ZDMFC_SLIDER_MOVING, ZDMFC_SLIDER_RELEASED, PM_REMOVE))
            notes.push_back({(LPARAM)msg.message, (LPARAM)msg.wParam, msg.lParam});
        return notes;
    }
    CWnd parent;
};

// A packed DIB is the bitmap header and pixels without a file header, used where a picture is
// passed from memory.
std::vector<BYTE> Dib(const Picture& p) { return EncodePackedDib(p); }

using ProgressTest = WidgetParentTest;

TEST_F(ProgressTest, FillFollowsRangeAndPositionOnBothAxes) {
    // Stretched from 20 to 200 pixels, each source column covers 10, so the keyed column lands on
    // x 0 to 9 and x 3 samples it.
    Picture back(20, 4, kBack);
    back.FillRect(0, 0, 1, 4, kMagenta);  // a keyed column at the far left
    // Without alpha (a 24-bit file) the key colour applies.
    ASSERT_TRUE(WriteFile(L"progress_back.bmp", EncodeBmp(back, 24)));
    std::vector<BYTE> fillBytes = Dib(Picture(4, 4, kFill));

    ZDMFC_ProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 30), &parent, 5));
    bar.SetProgressBackImage(L"progress_back.bmp", BMPFMT_BMP);
    bar.SetProgressImage(fillBytes.data(), (DWORD)fillBytes.size(), BMPFMT_BMP);
    bar.SetRange32(0, 100);
    bar.SetPos(25);
    bar.RedrawWindow();
    CClientDC dc(&bar);
    // A quarter of the 200 pixels is filled: x 0 to 49 show the fill and x 50 is the first
    // background pixel.
    EXPECT_EQ(Ref(kFill), dc.GetPixel(10, 10));
    EXPECT_EQ(Ref(kFill), dc.GetPixel(49, 10));
    EXPECT_EQ(Ref(kBack), dc.GetPixel(50, 10));
    EXPECT_EQ(Ref(kBack), dc.GetPixel(150, 10));
    // With nothing filled, the keyed column is no longer hidden under the fill and can be sampled.
    bar.SetPos(0);
    bar.RedrawWindow();
    EXPECT_NE(Ref(kMagenta), dc.GetPixel(3, 10)) << "the key colour stays transparent";
    EXPECT_EQ(Ref(kBack), dc.GetPixel(30, 10));
    // An empty range fills nothing (and divides by nothing).
    bar.SetRange32(7, 7);
    bar.SetPos(7);
    bar.RedrawWindow();
    EXPECT_EQ(Ref(kBack), dc.GetPixel(100, 10));

    ZDMFC_ProgressCtrl column;
    ASSERT_TRUE(column.Create(WS_CHILD | WS_VISIBLE | PBS_VERTICAL, CRect(250, 10, 270, 110), &parent, 6));
    column.SetProgressBackImage(L"progress_back.bmp", BMPFMT_BMP);
    column.SetProgressImage(fillBytes.data(), (DWORD)fillBytes.size(), BMPFMT_BMP);
    // Position 15 is halfway from 10 to 20, and a vertical bar fills from the bottom: of 100 rows,
    // 50 to 99 are filled and 49 is still background.
    column.SetRange32(10, 20);
    column.SetPos(15);
    column.RedrawWindow();
    CClientDC columnDc(&column);
    EXPECT_EQ(Ref(kBack), columnDc.GetPixel(10, 49));
    EXPECT_EQ(Ref(kFill), columnDc.GetPixel(10, 50));
    EXPECT_EQ(Ref(kFill), columnDc.GetPixel(10, 95));
}

// Expected colours come from the strip itself. Its pixels are ARGB with red in the high bits,
// while a COLORREF has red in the low byte, so the channels are reordered.
COLORREF DefaultCell(int x, int y) {
    DWORD argb = 0;
    EXPECT_TRUE(ZDMFC_SliderCtrl::m_ImageDefSlider.GetBitmapPixel(CPoint(x, y), argb));
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

using SliderTest = WidgetParentTest;

TEST_F(SliderTest, DefaultSkinDrawsCellsWhereTheMappingPutsThem) {
    ZDMFC_SliderCtrl slider;
    ASSERT_TRUE(slider.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 100, 210, 130), &parent, 40));
    ASSERT_TRUE(ZDMFC_SliderCtrl::m_ImageDefSlider.IsValid());
    CRect rect;
    slider.GetClientRect(&rect);
    EXPECT_EQ(CSize(200, 9), rect.Size()) << "a horizontal default slider is 9 high";
    // A static control without SS_NOTIFY is transparent to hit testing and would get no mouse
    // input.
    EXPECT_TRUE(slider.GetStyle() & SS_NOTIFY);

    slider.SetPos(50);
    CClientDC dc(&slider);
    // The thumb is 16 wide, which leaves 200 - 16 = 184 pixels of travel. At 50 its centre is 92 +
    // 8 = 100, and strip column 14 + 8 is the middle of the thumb cell.
    EXPECT_EQ(DefaultCell(14 + 8, 4), dc.GetPixel(100, 4)) << "thumb centre at 184 * 50 / 100 + 8";
    EXPECT_EQ(DefaultCell(14, 4), dc.GetPixel(92, 4)) << "thumb from x 92";
    EXPECT_EQ(DefaultCell(10, 2), dc.GetPixel(60, 4)) << "filled track before the thumb";
    EXPECT_EQ(DefaultCell(3, 2), dc.GetPixel(150, 4)) << "empty track after it";
    slider.SetPos(500);
    EXPECT_EQ(100, slider.GetPos());
    slider.SetPos(-5);
    EXPECT_EQ(0, slider.GetPos());

    // Turned upright the track cells run down a 16-pixel-wide column.
    ZDMFC_SliderCtrl upright;
    // Set before creation, so that the window is sized as a column at once: the width becomes 16
    // and the height stays 200.
    upright.SetVertical(TRUE);
    ASSERT_TRUE(upright.Create(L"", WS_CHILD | WS_VISIBLE, CRect(300, 10, 340, 210), &parent, 41));
    upright.GetClientRect(&rect);
    EXPECT_EQ(CSize(16, 200), rect.Size());
    upright.SetPos(100);
    CClientDC uprightDc(&upright);
    // The same strip pixel as in the horizontal track, with its axes swapped.
    EXPECT_EQ(DefaultCell(10, 2), uprightDc.GetPixel(5 + 2, 100)) << "filled track down to the thumb";
    EXPECT_EQ(DefaultCell(14 + 8, 4), uprightDc.GetPixel(8, 195)) << "thumb centre at 191 * 100 / 100 + 4";
}

TEST_F(SliderTest, DraggingStaysInTheRangeAndPostsMovesAndTheRelease) {
    ZDMFC_SliderCtrl slider;
    ASSERT_TRUE(slider.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 100, 210, 109), &parent, 40));
    // Drops whatever was posted so far, so that the list compared below starts with the press.
    TakeNotes();
    // A press on the track far from the thumb: the centre jumps to the pointer.
    slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 4));
    EXPECT_EQ(slider.m_hWnd, ::GetCapture());
    EXPECT_EQ(77, slider.GetPos()) << "(150 - 8) / 184 * 100";
    // The pointer may leave the window during a capture, so coordinates must be read as signed:
    // -40 taken as an unsigned word is 65496 and would give 100 instead of 0.
    slider.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-40, 4));
    EXPECT_EQ(0, slider.GetPos()) << "p limited to 8";
    slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(-40, 4));
    EXPECT_EQ(nullptr, ::GetCapture());
    std::vector<std::vector<LPARAM>> expected = {
        {ZDMFC_SLIDER_MOVING, 40, 77}, {ZDMFC_SLIDER_MOVING, 40, 0}, {ZDMFC_SLIDER_RELEASED, 40, 0}};
    EXPECT_EQ(expected, TakeNotes());

    // A press on the thumb keeps the grab offset; without a press moves do nothing.
    slider.SetPos(50);
    // The centre is at 100, so pressing at 104 stores an offset of 4. The position doesn't change,
    // and no moving message is expected for the press.
    slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(104, 4));
    EXPECT_EQ(50, slider.GetPos());
    slider.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(196, 4));
    EXPECT_EQ(100, slider.GetPos()) << "p = 196 - 4 reaches the far end";
    slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(196, 4));
    slider.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 4));
    EXPECT_EQ(100, slider.GetPos());
    expected = {{ZDMFC_SLIDER_MOVING, 40, 100}, {ZDMFC_SLIDER_RELEASED, 40, 100}};
    EXPECT_EQ(expected, TakeNotes());

    // An empty range pins the thumb to its start and the position to the minimum.
    slider.SetRange(5, 5);
    slider.SetPos(9);
    slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 4));
    slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(120, 4));
    EXPECT_EQ(5, slider.GetPos());
}

TEST_F(SliderTest, ImagesSizeTheWindowAndAVerticalThumbStaysInside) {
    std::vector<BYTE> back = Dib(Picture(12, 200, kBack)), thumb = Dib(Picture(16, 20, kThumb)),
                      fill = Dib(Picture(12, 4, kFill));
    ZDMFC_SliderCtrl slider;
    ASSERT_TRUE(slider.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 160), &parent, 42));
    slider.SetThumbImage(thumb.data(), (DWORD)thumb.size(), BMPFMT_BMP);
    slider.SetBackImage(back.data(), (DWORD)back.size(), BMPFMT_PNG);  // the format is not used for the back
    CRect rect;
    slider.GetClientRect(&rect);
    EXPECT_EQ(CSize(12, 20), rect.Size()) << "back width by thumb height";

    slider.SetBack2Image(fill.data(), (DWORD)fill.size(), BMPFMT_BMP);
    slider.SetVertical(TRUE);
    // Undoes the image sizing: at 200 high with a thumb of 20, the centre can travel 180 pixels,
    // from 10 to 190.
    slider.MoveWindow(10, 10, 16, 200);
    slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, -30));
    EXPECT_EQ(0, slider.GetPos()) << "p limited to 10";
    slider.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8, 500));
    EXPECT_EQ(100, slider.GetPos()) << "p limited to 190";
    slider.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8, 100));
    slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(8, 100));
    EXPECT_EQ(50, slider.GetPos()) << "(100 - 10) / 180 * 100";
    CClientDC dc(&slider);
    EXPECT_EQ(Ref(kThumb), dc.GetPixel(8, 100));
    // Centred on 100 and 20 high, the thumb covers rows 90 to 109, so this is its first row.
    EXPECT_EQ(Ref(kThumb), dc.GetPixel(8, 90));
    EXPECT_EQ(Ref(kFill), dc.GetPixel(8, 40)) << "the filled part runs from the top";
    EXPECT_EQ(Ref(kBack), dc.GetPixel(8, 150));
}

}  // namespace

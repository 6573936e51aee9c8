// Progress bars and sliders: where the fill and the thumb land for a range, a value
// and a size, which value a point stands for, and a drag in a real dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "canvas.h"
#include "cell_strips.h"
#include "host_dialog.h"
#include "skin/ZDUI_Manager.h"
#include "skin/ZDUI_Progress.h"
#include "skin/ZDUI_Slider.h"

namespace {

// Checks progress bars and sliders from two sides: the values and rectangles the controls report,
// and the pixels they leave on a canvas. The fixture writes the image strips once, and the tests
// paint with them and look for each strip's colours to find where a part landed. Some controls
// stand alone without a manager, while the press and drag tests put a slider into a dialog, send
// it mouse messages and count the notices. The canvas floor must match no strip colour, or
// unpainted pixels would count as drawn.
const COLORREF kFloor = RGB(0, 0, 1);

// The strips are files in the current directory, written once before the first test of the suite.
// A test that loads one by its bare name depends on that directory staying the same.
class ProgressSliderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        bg = WriteCellStrip(L"track.png", 1, 4, 4, 11);
        fill = WriteCellStrip(L"fill.png", 1, 4, 4, 12);
        thumb = WriteCellStrip(L"thumb.png", 3, 10, 20, 13);
    }
    // The bounding box of the strip's pixels (the colour of cell `cell`) on the canvas.
    static CRect Extent(Canvas& c, const CellStrip& strip, int cell = 0) {
        // The box starts inside out, so the first matching pixel sets all four sides. Only visible
        // pixels count: whatever a later layer covers is missing from the result.
        CRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                if (strip.CellOf(c.At(x, y)) == cell) {
                    // The explicit int is needed because the rectangle's fields are LONG, and
                    // std::min cannot deduce one type from LONG and int.
                    r.left = std::min<int>(r.left, x);
                    r.top = std::min<int>(r.top, y);
                    // Right and bottom are exclusive, hence the + 1, so the result compares
                    // directly with a control's rectangle.
                    r.right = std::max<int>(r.right, x + 1);
                    r.bottom = std::max<int>(r.bottom, y + 1);
                }
        // No match gives the all-zero rectangle, which the tests use to mean "not drawn".
        return r.left == INT_MAX ? CRect(0, 0, 0, 0) : r;
    }
    static CellStrip bg, fill, thumb;
};
CellStrip ProgressSliderTest::bg, ProgressSliderTest::fill, ProgressSliderTest::thumb;

TEST_F(ProgressSliderTest, ProgressFill) {
    // Horizontally the fill grows from the left: 200 pixels at 50 of 100 give 100, so it ends at
    // 10 + 100 = 110. Vertically the fill strip covers the part above the value: at 25 of 100 it
    // keeps 75 of 100 pixels and ends at 85. In the truncated case 10 * 1 / 3 gives 3.
    struct Case {
        int min, max, value;
        CRect pos;
        bool horizontal;
        CRect fill;  // empty: not drawn
        int storedValue, storedMax;
    } cases[] = {
        {0, 100, 50, CRect(10, 10, 210, 30), true, CRect(10, 10, 110, 30), 50, 100},
        {0, 100, 150, CRect(10, 10, 210, 30), true, CRect(10, 10, 210, 30), 100, 100},
        {-50, 50, -60, CRect(10, 10, 210, 30), true, CRect(0, 0, 0, 0), -50, 50},
        {0, 100, 100, CRect(10, 10, 30, 110), false, CRect(0, 0, 0, 0), 100, 100},
        {0, 100, 0, CRect(10, 10, 30, 110), false, CRect(10, 10, 30, 110), 0, 100},
        {0, 100, 25, CRect(10, 10, 30, 110), false, CRect(10, 10, 30, 85), 25, 100},
        {5, 5, 9, CRect(10, 10, 210, 30), true, CRect(10, 10, 210, 30), 6, 6},  // range corrected
        {0, 3, 1, CRect(10, 10, 20, 30), true, CRect(10, 10, 13, 30), 1, 3},    // truncated
    };
    for (const Case& c : cases) {
        ZDUI_Progress p;
        p.CreateControl(1, L"", nullptr, c.pos, L"", true);
        p.SetHorizontal(c.horizontal);
        // The range comes first so that the value is held to it: 5 to 5 becomes 5 to 6, and the 9
        // set next is then stored as 6.
        p.SetRange(c.min, c.max);
        p.SetValue(c.value, false);
        p.SetBgImage(bg.file.c_str());
        p.SetProgressImage(fill.file.c_str());
        Canvas canvas(240, 140, kFloor);
        p.DoPaint(&canvas.dc());
        const CRect where = c.pos;
        EXPECT_EQ(c.fill, Extent(canvas, fill)) << where.Width() << " " << c.value;
        // The background shows wherever the fill does not.
        if (c.fill.IsRectEmpty()) {
            EXPECT_EQ(c.pos, Extent(canvas, bg)) << c.value;
        }
        EXPECT_EQ(c.storedValue, p.GetValue());
        int mn = 0, mx = 0;
        p.GetRange(mn, mx);
        EXPECT_EQ(c.storedMax, mx);
    }
}

TEST_F(ProgressSliderTest, SliderThumbAndPointToValue) {
    // The thumb travels the track's length less its own: 210 - 10 = 200 pixels, so value 50 puts
    // its left edge at 100. Across the track it is centred: 30 high with a 20 high thumb leaves 5
    // above, hence 15 to 35.
    struct Case {
        bool horizontal;
        CRect pos;
        int tw, th, value;
        CRect thumbRect;
    } cases[] = {
        {true, CRect(0, 0, 210, 20), 10, 20, 0, CRect(0, 0, 10, 20)},
        {true, CRect(0, 0, 210, 20), 10, 20, 50, CRect(100, 0, 110, 20)},
        {true, CRect(0, 0, 210, 20), 10, 20, 100, CRect(200, 0, 210, 20)},
        {true, CRect(0, 10, 210, 40), 10, 20, 100, CRect(200, 15, 210, 35)},
        {false, CRect(0, 0, 20, 110), 20, 10, 0, CRect(0, 100, 20, 110)},  // minimum at the bottom
        {false, CRect(0, 0, 20, 110), 20, 10, 100, CRect(0, 0, 20, 10)},
        {true, CRect(0, 0, 8, 20), 10, 20, 70, CRect(0, 0, 10, 20)},  // track shorter than the thumb
    };
    for (const Case& c : cases) {
        ZDUI_Slider s;
        s.CreateControl(1, L"", nullptr, c.pos, L"", true);
        s.SetHorizontal(c.horizontal);
        CString size;
        size.Format(L"%d,%d", c.tw, c.th);
        s.SetAttribute(L"thumbsize", size);
        s.SetValue(c.value, false);
        EXPECT_EQ(c.thumbRect, s.GetThumbRect()) << c.value;
    }

    // The 210-pixel track with a 10-pixel thumb, as pressed in a dialog.
    HostDialog dlg;
    ASSERT_TRUE(dlg.Open(300, 200));
    ZDUI_Slider* s = new ZDUI_Slider;
    s->CreateControl(7, L"", dlg.GetDuiManager(), CRect(20, 20, 230, 40), L"", true);
    s->SetAttribute(L"thumbsize", L"10,20");
    dlg.GetDuiManager()->AddControl(s);
    s->SetValue(100, false);  // the thumb out of the way
    // The thumb's centre goes to the pressed point, so the value is (x - 20 - 5) * 100 / 200, cut
    // to a whole number and held to 0 to 100. x = 80 gives 27.5 and so 27; x = 229 gives 102 and
    // so 100.
    struct Press {
        int x, value;
    } presses[] = {{20 + 105, 50}, {20 + 5, 0}, {20 + 3, 0}, {20 + 205, 100}, {20 + 209, 100}, {20 + 6, 0}, {20 + 60, 27}};
    for (const Press& p : presses) {
        // Parks the thumb at the far end from the press. A press on the thumb itself would start a
        // drag without a notice, and the count of two below would not hold.
        s->SetValue(p.x < 120 ? 100 : 0, false);
        dlg.notices.clear();
        dlg.Click(p.x, 30);
        EXPECT_EQ(p.value, s->GetValue()) << p.x;
        EXPECT_EQ(2u, dlg.notices.size()) << p.x;  // the press on the track and the release
    }
    // Vertical: the top is the maximum.
    s->SetHorizontal(false);
    s->SetPos(CRect(20, 20, 40, 130), false);
    s->SetAttribute(L"thumbsize", L"20,10");
    s->SetValue(0, false);
    // With 100 pixels of travel, y = 22 lies above the topmost thumb centre at 25 and is held to
    // the maximum. y = 75 is 50 below that centre, which gives 100 - 50 = 50.
    dlg.Click(30, 22);
    EXPECT_EQ(100, s->GetValue());
    dlg.Click(30, 75);
    EXPECT_EQ(50, s->GetValue());
    dlg.DestroyWindow();
}

TEST_F(ProgressSliderTest, DragNotifiesPerMoveAndClamps) {
    HostDialog dlg;
    ASSERT_TRUE(dlg.Open(300, 100));
    ZDUI_Slider* s = new ZDUI_Slider;
    s->CreateControl(8, L"", dlg.GetDuiManager(), CRect(20, 20, 230, 40), L"", true);
    s->SetThumbImage(thumb.file.c_str());
    s->SetBgImage(bg.file.c_str());
    s->SetProgressImage(fill.file.c_str());
    dlg.GetDuiManager()->AddControl(s);
    // Refilling the floor removes the previous frame; otherwise the thumb's old position would
    // widen the measured box.
    auto paint = [&](Canvas& c) {
        c.Fill(kFloor);
        dlg.DrawDuiControls(&c.dc());
    };
    Canvas c(300, 100);
    paint(c);
    EXPECT_EQ(CRect(20, 20, 30, 40), Extent(c, thumb, 0));
    dlg.Mouse(WM_MOUSEMOVE, 25, 30);
    paint(c);
    EXPECT_EQ(CRect(20, 20, 30, 40), Extent(c, thumb, 1));  // hover cell
    dlg.Mouse(WM_LBUTTONDOWN, 25, 30);  // on the thumb: no notification
    EXPECT_TRUE(dlg.notices.empty());
    paint(c);
    EXPECT_EQ(CRect(20, 20, 30, 40), Extent(c, thumb, 2));
    // The pointer grabbed the thumb at its centre, 25, so moving to 125 is 100 of 200 pixels,
    // which is value 50.
    dlg.Mouse(WM_MOUSEMOVE, 125, 30);
    EXPECT_EQ(1u, dlg.notices.size());
    EXPECT_EQ(50, s->GetValue());
    paint(c);
    EXPECT_EQ(CRect(120, 20, 130, 40), Extent(c, thumb, 2));
    EXPECT_EQ(CRect(25, 28, 125, 32).left, Extent(c, fill).left);
    // The fill runs on to 125, but the thumb is painted over it from 120, so the visible part
    // stops there.
    EXPECT_EQ(120, Extent(c, fill).right);  // the fill ends under the thumb's centre
    dlg.Mouse(WM_MOUSEMOVE, 280, 90);  // past the end, outside the control
    dlg.Mouse(WM_MOUSEMOVE, 290, 95);
    // One notice for each move, even for the second one, which leaves the value at 100. The
    // release adds the fourth.
    EXPECT_EQ(3u, dlg.notices.size());
    EXPECT_EQ(100, s->GetValue());
    dlg.Mouse(WM_LBUTTONUP, 290, 95);
    EXPECT_EQ(4u, dlg.notices.size());
    EXPECT_EQ(100, s->GetValue());
    for (const auto& n : dlg.notices) EXPECT_EQ(8u, n.id);
    paint(c);
    EXPECT_EQ(CRect(220, 20, 230, 40), Extent(c, thumb, 0));
    dlg.DestroyWindow();
}

// Covers ranges with no width or reversed ends, a track shorter than its thumb, and a thumb of no
// size.
TEST_F(ProgressSliderTest, DegenerateRangesPaintSafely) {
    ZDUI_Slider s;
    s.CreateControl(1, L"", nullptr, CRect(0, 0, 8, 20), L"", true);
    s.SetThumbImage(thumb.file.c_str());  // 10 wide: wider than the track
    s.SetRange(5, 5);
    s.SetValue(5, false);
    EXPECT_EQ(CRect(0, 0, 10, 20), s.GetThumbRect());  // before any paint
    Canvas c(40, 40, kFloor);
    s.DoPaint(&c.dc());
    int mn = 0, mx = 0;
    s.GetRange(mn, mx);
    // An empty range gets a maximum one above its minimum, so scaling a value never divides by
    // zero.
    EXPECT_EQ(6, mx);
    EXPECT_EQ(CRect(0, 0, 10, 20), Extent(c, thumb, 0));
    s.SetHorizontal(false);
    s.SetRange(3, -3);
    s.DoPaint(&c.dc());
    EXPECT_EQ(4, s.GetValue());  // max corrected to 4, the value clamped to it
    // "imagethumb" alone leaves the size 0: nothing drawn.
    ZDUI_Slider bare;
    ZDUI_Manager manager;
    bare.CreateControl(1, L"", &manager, CRect(0, 0, 40, 20), L"", true);
    wchar_t cwd[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, cwd);
    // The image is given by bare name here, so the manager needs the directory where the fixture
    // wrote the strips.
    manager.SetResPath(cwd);
    bare.SetAttribute(L"imagethumb", L"thumb.png");
    // A thumb of no size still has a position: the start of the track, and halfway down the 20
    // pixel height.
    EXPECT_EQ(CRect(0, 10, 0, 10), bare.GetThumbRect());
    Canvas c2(40, 40, kFloor);
    bare.DoPaint(&c2.dc());
    EXPECT_EQ(CRect(0, 0, 0, 0), Extent(c2, thumb, 0));
}

}  // namespace

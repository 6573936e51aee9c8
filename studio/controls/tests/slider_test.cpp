// The picture slider: position clamping, the value under the mouse, drags past the
// edges, both kinds of WM_HSCROLL its parent gets, and the thumb placement.
#include <gtest/gtest.h>

#include "controls/MySliderCtrl.h"
#include "recording_parent.h"
#include "res_pictures.h"
#include "ui_wait.h"

namespace {

const UINT kSliderId = 4013;

// Reaches the slider's layout.
class SliderProbe : public CMySliderCtrl {
public:
    CRect Thumb() const { return m_rcThumb; }
    CRect Channel() const { return m_rcChannel; }
};

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteResPicture(L"Thumb2.png", Picture(20, 18, Rgba{0xE0, 0x40, 0x40, 255})));
        ASSERT_TRUE(WriteResPicture(L"Channel.png", Picture(100, 6, Rgba{0x40, 0x40, 0xE0, 255})));
        ASSERT_TRUE(parent.Open(400, 100, 20, 20));
        parent.Watch(WM_HSCROLL);
        // 300 wide: the channel runs from x 10 to 290 under a 20-pixel thumb.
        ASSERT_TRUE(slider.Create(WS_VISIBLE | TBS_TOOLTIPS, CRect(10, 10, 310, 28), &parent, kSliderId));
    }

    // Our own reports: WM_HSCROLL with the control id in lParam.
    std::vector<RecordingParent::Notice> OwnReports() const {
        std::vector<RecordingParent::Notice> own;
        for (const auto& n : parent.Of(WM_HSCROLL))
            if (n.lParam == (LPARAM)kSliderId) own.push_back(n);
        return own;
    }

    RecordingParent parent;
    SliderProbe slider;
};

TEST_F(SliderTest, SetPosClampsIntoTheRange) {
    struct Case {
        int min, max, set, pos, maxAfter;
    } cases[] = {
        {0, 100, -5, 0, 100}, {0, 100, 150, 100, 100}, {0, 100, 42, 42, 100},
        {5, 5, 7, 5, 6},  // an empty range grows by one and stays so
        {5, 5, 3, 5, 6},     {-300, 300, 0, 0, 300},
    };
    for (const Case& c : cases) {
        slider.SetRange(c.min, c.max);
        slider.SetPos(c.set);
        int min = 0, max = 0;
        slider.GetRange(min, max);
        EXPECT_EQ(c.pos, slider.GetPos()) << c.min << ".." << c.max << " set " << c.set;
        EXPECT_EQ(c.min, min);
        EXPECT_EQ(c.maxAfter, max);
        EXPECT_EQ(c.pos, (int)slider.SendMessage(TBM_GETPOS));  // the native trackbar follows
    }
    EXPECT_TRUE(OwnReports().empty());  // SetPos reports nothing
}

TEST_F(SliderTest, PressesGiveTheValueUnderThePointer) {
    slider.SetRange(-300, 300);
    ::SetFocus(parent.m_hWnd);
    // The native trackbar takes the focus on a press: receivers tell sliders apart by it.
    Click(&slider, 150, 9);
    EXPECT_EQ(slider.m_hWnd, ::GetFocus());
    parent.Clear();

    struct Case {
        int x, value;
    } cases[] = {{150, 0}, {10, -300}, {290, 300}, {2, -300}, {298, 300}, {80, -150}, {220, 150}};
    for (const Case& c : cases) {
        Click(&slider, c.x, 9);
        EXPECT_EQ(c.value, slider.GetPos()) << "x " << c.x;
        const auto own = OwnReports();
        ASSERT_EQ(1u, own.size()) << "x " << c.x;
        EXPECT_EQ((WPARAM)SB_ENDSCROLL, own[0].wParam);
        EXPECT_EQ(slider.m_hWnd, own[0].focus);
        parent.Clear();
    }
}

TEST_F(SliderTest, TheNativeTrackbarReportsToo) {
    Click(&slider, 150, 9);
    bool own = false, native = false;
    for (const auto& n : parent.Of(WM_HSCROLL)) {
        own = own || n.lParam == (LPARAM)kSliderId;
        native = native || n.lParam == (LPARAM)slider.m_hWnd;
    }
    EXPECT_TRUE(own);
    EXPECT_TRUE(native);
}

TEST_F(SliderTest, DragPastTheEdgesKeepsReportingTheEnds) {
    slider.SetRange(-300, 300);
    Mouse(&slider, WM_LBUTTONDOWN, 150, 9, MK_LBUTTON);
    parent.Clear();
    Mouse(&slider, WM_MOUSEMOVE, 400, 60, MK_LBUTTON);
    EXPECT_EQ(300, slider.GetPos());
    Mouse(&slider, WM_MOUSEMOVE, 500, -40, MK_LBUTTON);
    EXPECT_EQ(300, slider.GetPos());
    Mouse(&slider, WM_MOUSEMOVE, -80, 9, MK_LBUTTON);
    EXPECT_EQ(-300, slider.GetPos());
    EXPECT_EQ(3u, OwnReports().size());
    Mouse(&slider, WM_LBUTTONUP, -80, 9);
    parent.Clear();
    Mouse(&slider, WM_MOUSEMOVE, 150, 9);  // no button: no change, no report
    EXPECT_EQ(-300, slider.GetPos());
    EXPECT_TRUE(OwnReports().empty());
}

TEST_F(SliderTest, ThumbStandsOverTheValueAndSetRangeLeavesIt) {
    EXPECT_EQ(CRect(10, 6, 290, 12), slider.Channel());  // 18 high: middle 9, channel 6 high
    slider.SetRange(-300, 300);
    slider.SetPos(0);
    EXPECT_EQ(CRect(140, 0, 160, 18), slider.Thumb());
    slider.SetRange(0, 600);
    EXPECT_EQ(CRect(140, 0, 160, 18), slider.Thumb());
    EXPECT_EQ(0, slider.GetPos());
    slider.SetPos(600);
    EXPECT_EQ(CRect(280, 0, 300, 18), slider.Thumb());
    // A resize places the thumb for the stored value in the new channel.
    slider.MoveWindow(10, 10, 200, 18);
    EXPECT_EQ(CRect(180, 0, 200, 18), slider.Thumb());
}

TEST(SliderPicturesTest, WithoutPicturesTheSizesAreZero) {
    RemoveResPicture(L"Thumb2.png");
    RemoveResPicture(L"Channel.png");
    RecordingParent parent;
    ASSERT_TRUE(parent.Open(200, 50, 20, 20));
    SliderProbe slider;
    ASSERT_TRUE(slider.Create(WS_VISIBLE, CRect(0, 0, 100, 18), &parent, 1));
    EXPECT_EQ(CRect(0, 9, 100, 9), slider.Channel());
    slider.SetPos(50);
    EXPECT_EQ(50, slider.Thumb().left);
    EXPECT_EQ(0, slider.Thumb().Width());
}

}  // namespace

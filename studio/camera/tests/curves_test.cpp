// The colour curves: stored values, the three sets in ".//adminset.ini", what
// reaches the engine, and the mouse on the shown window.
#include <gtest/gtest.h>

#include <cstdlib>

#include "camera_host.h"
#include "engine_recorder.h"

using namespace camtest;

namespace {

std::vector<POINT> Parse(const wchar_t* text) {
    std::vector<POINT> points;
    ParseCurvePoints(text, points);
    return points;
}

std::vector<std::pair<int, int>> Pairs(const std::vector<POINT>& points) {
    std::vector<std::pair<int, int>> pairs;
    for (const POINT& p : points) pairs.emplace_back(p.x, p.y);
    return pairs;
}

using Pts = std::vector<std::pair<int, int>>;

}  // namespace

TEST(CurvePoints, ParsesStoredValues) {
    const struct {
        const wchar_t* text;
        Pts points;
    } cases[] = {
        {L"15-305/270-50", {{15, 305}, {270, 50}}},
        {L"15-305", {{15, 305}}},
        {L"/15-305/270-50", {{0, 305}, {15, 305}, {270, 50}}},
        {L"15-305/270-50/", {{15, 305}, {270, 50}, {0, 0}}},
        {L"305", {{0, 305}}},
        {L"ab-cd/x", {{0, 0}, {0, 0}}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.points, Pairs(Parse(c.text))) << CStringA(c.text).GetString();
}

TEST(CurvePoints, OnlyDrawableListsCount) {
    const RECT red{15, 50, 270, 305};
    EXPECT_TRUE(IsDrawableCurve(Parse(L"15-305/100-200/270-50"), red));
    EXPECT_FALSE(IsDrawableCurve(Parse(L"15-305/270-50/"), red));  // trailing "/" adds (0, 0)
    EXPECT_FALSE(IsDrawableCurve(Parse(L"15-305"), red));
    EXPECT_FALSE(IsDrawableCurve(Parse(L"15-305/15-200/270-50"), red));
    EXPECT_FALSE(IsDrawableCurve(Parse(L"15-305/300-50"), red));
    EXPECT_EQ(L"15-305/100-200/270-50", FormatCurvePoints(Parse(L"15-305/100-200/270-50")));
}

class CurvesTest : public testing::Test {
protected:
    void SetUp() override {
        FreshWorkingFolder();
        record_ = &RecordEngine();
    }
    void TearDown() override { UseEngineExports(); }
    EngineRecord* record_ = nullptr;
};

TEST_F(CurvesTest, FreshStartSendsIdentityTablesInKeyOrder) {
    ColourCurves curves;
    curves.LoadCurves(L".//adminset.ini");
    ASSERT_EQ(4u * 256u, record_->curves.size());
    const char order[] = {'Y', 'R', 'G', 'B'};
    for (int c = 0; c < 4; ++c) {
        for (int j = 0; j < 256; ++j) {
            const CurveCall& call = record_->curves[c * 256 + j];
            ASSERT_EQ(order[c], call.channel);
            ASSERT_EQ(j, call.index);
            ASSERT_EQ(j, call.value);
        }
    }
}

TEST_F(CurvesTest, ThreeSetsSavedAndLoaded) {
    ASSERT_TRUE(WriteFile(L"adminset.ini",
                          "[first video]\r\nRED=15-305/100-150/270-50\r\nBLUE=555-305/810-50/\r\n"
                          "[mpg video]\r\nGREEN=285-305/400-100/540-50\r\n"));
    ColourCurves curves;
    curves.LoadCurves(L".//adminset.ini");
    EXPECT_EQ((Pts{{15, 305}, {100, 150}, {270, 50}}), Pairs(curves.Current().at(kRedCurve).control));
    // A value the editor cannot draw is ignored.
    EXPECT_EQ((Pts{{555, 305}, {810, 50}}), Pairs(curves.Current().at(kBlueCurve).control));
    EXPECT_EQ((Pts{{285, 305}, {400, 100}, {540, 50}}), Pairs(curves.Sets().at(2).at(kGreenCurve).control));
    // Only the shown set reaches the engine: the red table bends, green stays straight.
    EXPECT_GT(record_->Channel('R')[128].value, 128);
    EXPECT_EQ(128, record_->Channel('G')[128].value);

    ::DeleteFileW(L"adminset.ini");
    curves.SaveCurves();
    std::string expected;
    const char* sections[] = {"first video", "second video", "mpg video"};
    for (int set = 0; set < 3; ++set) {
        expected += std::string("[") + sections[set] + "]\r\n";
        expected += "BEAUTY=825-305/1080-50\r\n";
        expected += set == 0 ? "RED=15-305/100-150/270-50\r\n" : "RED=15-305/270-50\r\n";
        expected += set == 2 ? "GREEN=285-305/400-100/540-50\r\n" : "GREEN=285-305/540-50\r\n";
        expected += "BLUE=555-305/810-50\r\n";
    }
    EXPECT_EQ(expected, ReadFile(L"adminset.ini"));

    ColourCurves again;
    again.LoadCurves(L".//adminset.ini");
    EXPECT_EQ(Pairs(curves.Sets().at(2).at(kGreenCurve).control), Pairs(again.Sets().at(2).at(kGreenCurve).control));
}

// What the editor shows after a load is the curve the engine got: the stored
// points with the line through them, for the shown set and after switching sets.
TEST_F(CurvesTest, TheShownCurveIsTheAppliedOneAfterALoad) {
    ASSERT_TRUE(WriteFile(L"adminset.ini", "[first video]\r\nRED=15-305/142-108/270-50\r\n"
                                           "[second video]\r\nGREEN=285-305/400-100/540-50\r\n"));
    ColourCurves curves;
    curves.LoadCurves(L".//adminset.ini");
    auto passesNear = [](const CurveRecord& curve, POINT at) {
        for (const POINT& p : curve.drawn)
            if (std::abs(p.x - at.x) <= 2 && std::abs(p.y - at.y) <= 2) return true;
        return false;
    };
    const CurveRecord& red = curves.Current().at(kRedCurve);
    EXPECT_TRUE(passesNear(red, POINT{142, 108}));
    EXPECT_FALSE(passesNear(red, POINT{142, 178}));  // the straight line's middle
    EXPECT_EQ(Pairs(curves.Sets().at(0).at(kRedCurve).drawn), Pairs(red.drawn));
    // The engine's red table is the one the shown curve maps.
    const std::vector<CurveCall> sent = record_->Channel('R');
    ASSERT_EQ(sent.size(), red.lookup.size());
    for (size_t j = 0; j < sent.size(); ++j) ASSERT_EQ(red.lookup[j].y & 0xFF, sent[j].value) << j;
    curves.SelectCurveSet(1);
    EXPECT_TRUE(passesNear(curves.Current().at(kGreenCurve), POINT{400, 100}));
}

class CurveMouseTest : public CurvesTest {
protected:
    void SetUp() override {
        CurvesTest::SetUp();
        window_.reset(new CameraWindow);
        record_->curves.clear();
    }
    void TearDown() override {
        window_.reset();
        CurvesTest::TearDown();
    }
    const CurveRecord& Red() { return window_->Dlg().Curves().Current().at(kRedCurve); }
    std::unique_ptr<CameraWindow> window_;
};

TEST_F(CurveMouseTest, RedDragSendsItsTablePerMoveAndSaves) {
    // Grab the top end of the red curve (270, 50) and pull it down twice.
    window_->Send(WM_LBUTTONDOWN, 268, 52, MK_LBUTTON);
    EXPECT_EQ(kRedCurve, window_->Dlg().Curves().Selected());
    record_->curves.clear();
    window_->Send(WM_MOUSEMOVE, 268, 120, MK_LBUTTON);
    window_->Send(WM_MOUSEMOVE, 268, 150, MK_LBUTTON);
    window_->Send(WM_LBUTTONUP, 268, 150);
    ASSERT_EQ(512u, record_->curves.size());
    EXPECT_EQ(512u, record_->Channel('R').size());
    EXPECT_EQ((Pts{{15, 305}, {268, 150}}), Pairs(Red().control));
    EXPECT_LT(record_->curves.back().value, 200);  // the top of the table came down
    EXPECT_NE(std::string::npos, ReadFile(L"adminset.ini").find("RED=15-305/268-150"));
}

TEST_F(CurveMouseTest, RightClickOnEndPointKeepsItButSendsAndSaves) {
    window_->Send(WM_RBUTTONDOWN, 16, 304);
    EXPECT_EQ((Pts{{15, 305}, {270, 50}}), Pairs(Red().control));
    EXPECT_EQ(256u, record_->Channel('R').size());
    EXPECT_NE(std::string::npos, ReadFile(L"adminset.ini").find("RED=15-305/270-50"));
}

TEST_F(CurveMouseTest, PressReleaseThenMissedPressMovesNothing) {
    window_->Send(WM_LBUTTONDOWN, 268, 52, MK_LBUTTON);
    window_->Send(WM_LBUTTONUP, 268, 52);
    window_->Send(WM_LBUTTONDOWN, 200, 280, MK_LBUTTON);  // inside the red square, away from the curve
    window_->Send(WM_MOUSEMOVE, 240, 200, MK_LBUTTON);
    EXPECT_EQ((Pts{{15, 305}, {270, 50}}), Pairs(Red().control));
}

TEST_F(CurveMouseTest, PressInTopBandDragsTheWindow) {
    window_->Send(WM_LBUTTONDOWN, 500, 10, MK_LBUTTON);
    MSG msg;
    EXPECT_TRUE(::PeekMessageW(&msg, window_->Window(), WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(static_cast<WPARAM>(HTCAPTION), msg.wParam);
    window_->Send(WM_LBUTTONUP, 500, 10);
}

// Window drags that start on this thread (the caption presses it posts itself).
class DragWatch {
public:
    DragWatch() : hook_(::SetWindowsHookExW(WH_GETMESSAGE, &Seen, nullptr, ::GetCurrentThreadId())) { drags_ = 0; }
    ~DragWatch() { ::UnhookWindowsHookEx(hook_); }
    int Drags() const { return drags_; }

private:
    static LRESULT CALLBACK Seen(int code, WPARAM removed, LPARAM message) {
        const MSG* msg = reinterpret_cast<const MSG*>(message);
        if (code == HC_ACTION && removed == PM_REMOVE && msg->message == WM_NCLBUTTONDOWN && msg->wParam == HTCAPTION)
            ++drags_;
        return ::CallNextHookEx(nullptr, code, removed, message);
    }
    static int drags_;
    HHOOK hook_;
};
int DragWatch::drags_ = 0;

// The close button lies in the band: a press there is the button's. A drag
// started from it would take the release (the system's drag loop ends on it)
// and the click with it, so that only a second click closed the window.
// Real mouse input: press, then release.
TEST_F(CurveMouseTest, OneClickOnTheCloseButtonClosesTheWindowWithoutADrag) {
    const HWND window = window_->Window();
    ::SetForegroundWindow(window);
    POINT at = window_->Dlg().GetDuiManager()->GetControlFromID(6059)->GetPos().CenterPoint();
    ::ClientToScreen(window, &at);
    ASSERT_TRUE(::SetCursorPos(at.x, at.y));
    DragWatch watch;
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    ASSERT_EQ(1u, ::SendInput(1, &input, sizeof input));
    // Arrived: the pressed button holds the mouse, or a drag took the press.
    EXPECT_TRUE(WaitFor([&] { return ::GetCapture() == window || watch.Drags() > 0; }, 10000));
    EXPECT_EQ(0, watch.Drags()) << "the press on the close button started a window drag";
    input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(1u, ::SendInput(1, &input, sizeof input));
    EXPECT_TRUE(WaitFor([&] { return !::IsWindowVisible(window); }, 10000)) << "one click did not close the window";
}

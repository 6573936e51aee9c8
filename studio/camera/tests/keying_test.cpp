// The keying values of the camera window: loading them from ".//SetInfo.ini",
// the sliders, the automatic key, the check boxes and writing them back.
#include <gtest/gtest.h>

#include <array>

#include "camera_host.h"
#include "engine_recorder.h"

using namespace camtest;

namespace {

using Seven = std::array<int, 7>;

// Reads the text as displayed, which can differ from the slider of the same row; rows count from
// 0.
CString EditText(CCamRenDlg& dlg, int row) {
    CString text;
    dlg.m_edits[row].GetWindowText(text);
    return text;
}

class KeyingTest : public testing::Test {
protected:
    void SetUp() override {
        FreshWorkingFolder();
        // The recorder has to be in place before a window opens, because opening already sends the
        // stored values to the engine.
        record_ = &RecordEngine();
    }
    void TearDown() override {
        // The window goes first, so whatever it still calls while closing reaches the recorder and
        // not the real engine.
        window_.reset();
        UseEngineExports();
    }
    // Empty settings write no file at all, so the window starts as it would with the file missing.
    CCamRenDlg& Open(const std::string& setInfo) {
        if (!setInfo.empty()) WriteFile(L"SetInfo.ini", "[SetInfo]\r\n" + setInfo);
        // The new window is built before reset deletes an old one. Tests that open several in a
        // loop therefore reset window_ at the end of each round, so that two never overlap.
        window_.reset(new CameraWindow);
        return window_->Dlg();
    }
    EngineRecord* record_ = nullptr;
    std::unique_ptr<CameraWindow> window_;
};

}  // namespace

TEST_F(KeyingTest, StoredValuesReachSlidersEditsAndEngine) {
    // Sliders hold values within their limits: 999 becomes 300, a minimum of -5 becomes 0 and a
    // CutTop of 2000 becomes 960. Letters read as 0, so "Blue=x" gives 0 where a missing key gives
    // 1.
    const struct {
        const char* name;
        std::string file;
        // The rows run Max, Min, Bridge, left, right, top, bottom, while the engine takes top and
        // bottom before left and right. The cuts 10, 11, 12, 13 of the valid case thus arrive as
        // 12, 13, 10, 11.
        Seven positions;  // rows 1..7
        // The edit shows the stored text as it stands, "999" or "abc", even when the slider had to
        // settle on 300 or 0.
        const wchar_t* maxText;
        Seven engine;     // Max, Min, Bridge, CutTop, CutBottom, CutLeft, CutRight
        int blue, keyOn;
    } cases[] = {
        {"missing", "", {0, 0, 0, 3, 3, 3, 3}, L"0", {0, 0, 0, 3, 3, 3, 3}, 1, 1},
        {"valid",
         "MaxValue=-40\r\nMinValue=7\r\nBridgeValue=120\r\nCutLeft=10\r\nCutRight=11\r\nCutTop=12\r\nCutBottom=13\r\n"
         "Blue=0\r\nbKey=0\r\n",
         {-40, 7, 120, 10, 11, 12, 13}, L"-40", {-40, 7, 120, 12, 13, 10, 11}, 0, 0},
        {"out of range", "MaxValue=999\r\nMinValue=-5\r\nCutTop=2000\r\n", {300, 0, 0, 3, 3, 960, 3}, L"999",
         {300, 0, 0, 960, 3, 3, 3}, 1, 1},
        {"letters", "MaxValue=abc\r\nBlue=x\r\n", {0, 0, 0, 3, 3, 3, 3}, L"abc", {0, 0, 0, 3, 3, 3, 3}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWorkingFolder();
        record_ = &RecordEngine();
        CCamRenDlg& dlg = Open(c.file);
        for (int row = 0; row < 7; ++row) EXPECT_EQ(c.positions[row], dlg.Slider(row)->GetPos()) << row;
        EXPECT_EQ(CString(c.maxText), EditText(dlg, 0));
        // Opening sends all seven values in one call, not one call for each slider.
        ASSERT_EQ(1u, record_->keyPara.size());
        EXPECT_EQ(c.engine, record_->keyPara[0]);
        EXPECT_EQ(std::vector<int>{c.blue}, record_->blueGreen);
        EXPECT_EQ(std::vector<int>{c.keyOn}, record_->keyState);
        EXPECT_EQ(c.keyOn != 0, dlg.IsKeyingOn());
        EXPECT_TRUE(record_->keyColor.empty());
        window_.reset();
    }
}

// The main window takes the camera window (an owned pop-up) down with itself
// before it deletes the object: the values must be kept either way.
TEST_F(KeyingTest, SliderPositionsAreKeptWhenTheWindowEnds) {
    for (bool windowFirst : {false, true}) {
        SCOPED_TRACE(windowFirst ? "window destroyed before the object" : "window destroyed with the object");
        FreshWorkingFolder();
        CCamRenDlg& dlg = Open("MaxValue=abc\r\nCutTop=2000\r\n");
        // Setting the position from code sends no scroll message, so 77 can only be kept if the
        // sliders are read when the window ends.
        dlg.Slider(2)->SetPos(77);
        if (windowFirst) window_->Close();
        window_.reset();
        // What is written back is the slider position and not the loaded text: "abc" turns into 0
        // and 2000 into 960. CutRight was never in the file and is saved with its default of 3.
        EXPECT_EQ(L"0", SetInfoValue(L"MaxValue"));
        EXPECT_EQ(L"77", SetInfoValue(L"BridgeValue"));
        EXPECT_EQ(L"960", SetInfoValue(L"CutTop"));
        EXPECT_EQ(L"3", SetInfoValue(L"CutRight"));
    }
}

TEST_F(KeyingTest, AutomaticKey) {
    const struct {
        const char* name;
        AutoKeyResult result;
        int rangeMin, rangeMax, high, low;
        const wchar_t* blue;
    } cases[] = {
        {"range above", {false, 25, 4, 60, -20}, -20, 60, 25, 4, L"0"},
        {"range equal", {true, 25, 4, 3, 3}, 3, 5, 5, 4, L"1"},  // max becomes low + 1; the thumb stays in range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshWorkingFolder();
        record_ = &RecordEngine();
        // Must follow RecordEngine, which resets the prepared answer along with the record.
        record_->autoKey = c.result;
        CCamRenDlg& dlg = Open("BridgeValue=9\r\nCutLeft=1\r\nCutRight=2\r\nCutTop=5\r\nCutBottom=6\r\n");
        // Drops the calls made by opening, so the counts below belong to the button press alone.
        record_->keyPara.clear();
        record_->blueGreen.clear();
        window_->Press(5038);
        EXPECT_EQ(1, record_->autoKeyCalls);
        int low = 0, high = 0;
        dlg.Slider(0)->GetRange(low, high);
        EXPECT_EQ(c.rangeMin, low);
        EXPECT_EQ(c.rangeMax, high);
        EXPECT_EQ(std::vector<int>{c.result.blue ? 1 : 0}, record_->blueGreen);
        EXPECT_EQ(CString(c.blue), SetInfoValue(L"Blue"));
        CString expectedHigh;
        expectedHigh.Format(L"%d", c.result.high);
        EXPECT_EQ(expectedHigh, EditText(dlg, 0));
        // The thumb is held within the new range while the edit and the engine get the found
        // value. In the second case the range is 3 to 5, so a high of 25 puts the thumb at 5 but
        // is still shown and sent as 25.
        EXPECT_EQ(c.high, dlg.Slider(0)->GetPos());
        EXPECT_EQ(c.low, dlg.Slider(1)->GetPos());
        ASSERT_EQ(1u, record_->keyPara.size());
        // The found high and low replace the first two values; bridge and cuts come from the file,
        // reordered to top 5, bottom 6, left 1, right 2.
        EXPECT_EQ((Seven{c.result.high, c.result.low, 9, 5, 6, 1, 2}), record_->keyPara[0]);
        window_.reset();
    }
}

TEST_F(KeyingTest, KeyingOffMakesAutomaticKeyDoNothing) {
    Open("");
    window_->Press(5108);
    // The 1 comes from opening the window, the 0 from the press.
    EXPECT_EQ((std::vector<int>{1, 0}), record_->keyState);
    EXPECT_EQ(L"0", SetInfoValue(L"bKey"));
    record_->keyPara.clear();
    window_->Press(5038);
    EXPECT_EQ(0, record_->autoKeyCalls);
    EXPECT_TRUE(record_->keyPara.empty());
    window_->Press(5105);  // colour removal starts on
    EXPECT_EQ(std::vector<int>{0}, record_->keyColor);
}

TEST_F(KeyingTest, EndOfSliderMoveShowsValueAndSendsAll) {
    CCamRenDlg& dlg = Open("");
    record_->keyPara.clear();
    dlg.Slider(2)->SetPos(150);
    // The message below passes 0 where a slider's handle would go, so it does not say which slider
    // moved; the third one gets the focus beforehand.
    dlg.Slider(2)->SetFocus();
    ::SendMessageW(window_->Window(), WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    EXPECT_EQ(L"150", EditText(dlg, 2));
    ASSERT_EQ(1u, record_->keyPara.size());
    EXPECT_EQ((Seven{0, 0, 150, 3, 3, 3, 3}), record_->keyPara[0]);
    // Other scroll codes do nothing.
    ::SendMessageW(window_->Window(), WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 10), 0);
    EXPECT_EQ(1u, record_->keyPara.size());
}

TEST_F(KeyingTest, EnterAndEscapeDoNotCloseTheWindow) {
    Open("");
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        MSG msg{window_->Window(), WM_KEYDOWN, key, 0};
        // True marks the key as handled, which keeps it from the dialog's default treatment, where
        // Enter means OK and Escape means Cancel.
        EXPECT_TRUE(window_->Dlg().PreTranslateMessage(&msg));
    }
    EXPECT_TRUE(::IsWindowVisible(window_->Window()));
}

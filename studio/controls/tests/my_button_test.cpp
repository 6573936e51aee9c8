// The image button's hold messages (press, repeat while held, one release, nothing
// after; also when another window takes the mouse), keys that press nothing, and
// the notifying edit's change and press messages.
#include <gtest/gtest.h>

#include "controls/MyButton.h"
#include "controls/MyEdit.h"
#include "recording_parent.h"
#include "res_pictures.h"
#include "ui_wait.h"

namespace {

const UINT kButtonId = 4300, kEditId = 4301;

// The parent is opened and watching before the button is created, so nothing the button sends is
// missed. Members are destroyed in reverse order, so the button goes before its parent window.
class MyButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.Open(200, 100, 30, 30));
        parent.Watch(WM_MYBUTTON_HELD);
        parent.Watch(WM_MYBUTTON_RELEASED);
        ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 42, 34), &parent, kButtonId));
    }
    size_t Count(UINT message) const { return parent.Of(message).size(); }

    RecordingParent parent;
    CMyButton button;
};

TEST_F(MyButtonTest, HoldRepeatsUntilTheReleaseOrALostCapture) {
    ASSERT_TRUE(WriteResPicture(L"my_button.png", Strip(16, 48, {{0x40, 0, 0, 255}, {0, 0x40, 0, 255},
                                                                  {0, 0, 0x40, 255}, {0x40, 0x40, 0, 255}},
                                                        false)));
    EXPECT_TRUE(button.LoadButtonImage(L"res\\my_button.png"));
    EXPECT_FALSE(CMyButton().LoadButtonImage(L"res\\missing.png"));
    // The first pass ends the hold with a button-up, the second by giving the capture to the
    // parent. Clearing at the top makes each pass count from zero.
    for (bool lose : {false, true}) {
        parent.Clear();
        Mouse(&button, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
        ASSERT_EQ(1u, Count(WM_MYBUTTON_HELD));  // at the press, before any timer
        EXPECT_EQ((LPARAM)kButtonId, parent.Of(WM_MYBUTTON_HELD)[0].lParam);
        EXPECT_EQ(0u, parent.Of(WM_MYBUTTON_HELD)[0].wParam);
        // Three means the message of the press plus at least two repeats, and the repeats need the
        // message loop that PumpUntil runs.
        ASSERT_TRUE(PumpUntil([&] { return Count(WM_MYBUTTON_HELD) >= 3; }));
        EXPECT_EQ(0u, Count(WM_MYBUTTON_RELEASED));
        // SetCapture tells the window losing the capture at once with WM_CAPTURECHANGED, so in
        // both branches the button has heard of the end before the next line counts.
        if (lose)
            ::SetCapture(parent.m_hWnd);
        else
            Mouse(&button, WM_LBUTTONUP, 5, 5);
        // Nothing is pumped between the end of the hold and this count. A timer left running would
        // then add messages during the 500 ms that follow.
        const size_t held = Count(WM_MYBUTTON_HELD);
        Pump(500);
        EXPECT_EQ(held, Count(WM_MYBUTTON_HELD)) << "repeat kept running, lost capture " << lose;
        ASSERT_EQ(1u, Count(WM_MYBUTTON_RELEASED));
        EXPECT_EQ((LPARAM)kButtonId, parent.Of(WM_MYBUTTON_RELEASED)[0].lParam);
        ::ReleaseCapture();
    }
}

TEST_F(MyButtonTest, KeysPressNothing) {
    button.SetFocus();
    for (UINT key : {VK_SPACE, VK_RETURN}) {
        // The message is built by hand and given straight to PreTranslateMessage. TRUE means it
        // was consumed and would not be dispatched, so the button's own handling of Space and
        // Enter never starts.
        MSG msg = {button.m_hWnd, WM_KEYDOWN, key, 0};
        EXPECT_TRUE(button.PreTranslateMessage(&msg));
    }
    // Other messages must get FALSE, or they would be swallowed before reaching the window.
    MSG other = {button.m_hWnd, WM_CHAR, L'a', 0};
    EXPECT_FALSE(button.PreTranslateMessage(&other));
    Pump(200);
    EXPECT_EQ(0u, Count(WM_MYBUTTON_HELD));
}

TEST(MyEditTest, ChangesAndPressesReachTheParent) {
    RecordingParent parent;
    ASSERT_TRUE(parent.Open(200, 100, 30, 30));
    parent.Watch(WM_MYEDIT_CHANGED);
    parent.Watch(WM_MYEDIT_PRESSED);
    CMyEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 150, 34), &parent, kEditId));
    // Starts the count after creation, so that just the two typed characters are measured.
    parent.Clear();
    edit.SendMessage(WM_CHAR, L'x', 1);
    edit.SendMessage(WM_CHAR, L'y', 1);
    ASSERT_EQ(2u, parent.Of(WM_MYEDIT_CHANGED).size());
    // The edit puts its control id in wParam and zero in lParam, the reverse of the button's hold
    // messages above.
    EXPECT_EQ((WPARAM)kEditId, parent.Of(WM_MYEDIT_CHANGED)[0].wParam);
    EXPECT_EQ(0, parent.Of(WM_MYEDIT_CHANGED)[0].lParam);

    // The press is told before the edit handles it: the caret has not moved yet.
    parent.Watch(WM_MYEDIT_PRESSED, [&](WPARAM, LPARAM) {
        // This runs while the press message is being delivered, and its result is kept as the
        // payload. After "xy" the caret stands at 2, so "2" is recorded, while GetSel after the
        // click at the left edge gives 0.
        int start = -1, end = -1;
        edit.GetSel(start, end);
        return std::to_wstring(start);
    });
    Mouse(&edit, WM_LBUTTONDOWN, 2, 5, MK_LBUTTON);
    Mouse(&edit, WM_LBUTTONUP, 2, 5);
    const auto presses = parent.Of(WM_MYEDIT_PRESSED);
    ASSERT_EQ(1u, presses.size());
    EXPECT_EQ((WPARAM)kEditId, presses[0].wParam);
    EXPECT_EQ(L"2", presses[0].payload);
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(0, start);
}

}  // namespace

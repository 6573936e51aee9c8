// The number field with spin buttons and the flat spin box: typed characters and
// the zero rules, the clipboard, the steps, the press repeat and its
// end at any release or lost capture, and the spin box's notice and lit arrows.
#include <gtest/gtest.h>

#include <string>

#include "controls/EditWithSpin.h"
#include "controls/SpinBox.h"
#include "recording_parent.h"
#include "res_pictures.h"
#include "ui_wait.h"

namespace {

const UINT kFieldId = 4100;
const UINT kSpinBoxId = 4101;

// Opens the protected child windows to the tests, which send their input straight to the edit or
// the spin instead of to the field around them.
class FieldProbe : public CEditWithSpin {
public:
    CWnd* Edit() { return &m_edit; }
    CWnd* Spin() { return &m_spin; }
};

class NumberEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both arrow pictures are on disk before the field is created, so they are there whenever
        // it looks for them.
        ASSERT_TRUE(WriteResPicture(L"btn_up.png", Strip(16, 48, {{0x50, 0x50, 0x50, 255}, {0x70, 0x70, 0x70, 255},
                                                                   {0x90, 0x90, 0x90, 255}, {0x30, 0x30, 0x30, 255}},
                                                         false)));
        ASSERT_TRUE(WriteResPicture(L"btn_down.png", Strip(16, 48, {{0x50, 0x50, 0x50, 255}, {0x70, 0x70, 0x70, 255},
                                                                     {0x90, 0x90, 0x90, 255}, {0x30, 0x30, 0x30, 255}},
                                                           false)));
        ASSERT_TRUE(parent.Open(300, 120, 20, 20));
        parent.Watch(WM_NUMBER_CHANGED);
        ASSERT_TRUE(field.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 170, 36), &parent, kFieldId));
    }

    void Type(const std::wstring& keys) {
        // Each character goes as its own WM_CHAR with no key-down before it, and control
        // characters such as backspace travel the same way. SendMessage returns after the edit has
        // handled it, so the text can be read at once.
        for (wchar_t ch : keys) field.Edit()->SendMessage(WM_CHAR, ch, 1);
    }
    // A drag over the whole field selects all of its text.
    void SelectAll() {
        CRect rc;
        field.Edit()->GetClientRect(&rc);
        // The drag runs from right to left: pressing beyond the last character puts the caret at
        // the end, and moving to x = 0 extends the selection to the start.
        Mouse(field.Edit(), WM_LBUTTONDOWN, rc.right - 1, 10, MK_LBUTTON);
        Mouse(field.Edit(), WM_MOUSEMOVE, 0, 10, MK_LBUTTON);
        Mouse(field.Edit(), WM_LBUTTONUP, 0, 10);
    }
    size_t Changes() const { return parent.Of(WM_NUMBER_CHANGED).size(); }

    RecordingParent parent;
    FieldProbe field;
};

TEST_F(NumberEditTest, TypedCharactersFollowTheZeroRulesOnTheIntegerPart) {
    // A leading zero stays when a point follows it, as in "0.5", but gives way to another digit,
    // so "07" becomes "7". A lone point gets a zero before it, and "-0" loses its minus. Zeros
    // after the point are left alone, as "12.05" shows.
    struct Case {
        const wchar_t* keys;
        const wchar_t* text;
    } cases[] = {
        {L"0.5", L"0.5"}, {L"-5", L"-5"}, {L"07", L"7"},   {L"-0", L"0"},     {L".5", L"0.5"},
        {L"00", L"0"},    {L"-", L"-"},   {L"10", L"10"}, {L"12.05", L"12.05"}, {L"1\b", L""},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty field, and the record is cleared after the text is set so
        // that the count covers the typed keys alone.
        field.SetText(L"", false);
        parent.Clear();
        Type(c.keys);
        EXPECT_STREQ(c.text, field.GetText()) << c.keys;
        // Accepted keys count even when the text ends up the same: "00" leaves "0" but still gives
        // two notices.
        EXPECT_EQ(wcslen(c.keys), Changes()) << c.keys;  // one 4024 per accepted key
        for (const auto& n : parent.Of(WM_NUMBER_CHANGED)) EXPECT_EQ((WPARAM)kFieldId, n.wParam);
    }

    field.SetText(L"12", false);
    parent.Clear();
    // Letters, a plus sign and a space are refused outright: the text stays and the parent hears
    // nothing.
    Type(L"ab+ ");
    EXPECT_STREQ(L"12", field.GetText());
    EXPECT_EQ(0u, Changes());
}

TEST_F(NumberEditTest, BackspaceAndCutTakeTheSelection) {
    field.SetText(L"12345", false);
    SelectAll();
    // With a selection, one backspace removes all five characters, whereas in the "1\b" case above
    // it removes the one before the caret.
    Type(L"\b");
    EXPECT_STREQ(L"", field.GetText());

    field.SetText(L"678", false);
    SelectAll();
    Type(L"\x18");  // Ctrl+X
    EXPECT_STREQ(L"", field.GetText());
    Type(L"\x16");  // Ctrl+V brings it back
    EXPECT_STREQ(L"678", field.GetText());
}

TEST_F(NumberEditTest, PasteTakesOnlyANumber) {
    auto put = [this](const char* text) {
        ASSERT_TRUE(::OpenClipboard(parent.m_hWnd));
        ::EmptyClipboard();
        // SetClipboardData needs a movable block, and the system owns the block once it succeeds,
        // so it is not freed here. The extra byte holds the terminating zero that CF_TEXT
        // requires.
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
        memcpy(::GlobalLock(block), text, strlen(text) + 1);
        ::GlobalUnlock(block);
        ::SetClipboardData(CF_TEXT, block);
        ::CloseClipboard();
    };
    field.SetText(L"", false);
    put("12.5");
    Type(L"\x16");
    EXPECT_STREQ(L"12.5", field.GetText());
    // The paste is taken or refused as a whole: not even the leading "1" gets in.
    put("1a");
    Type(L"\x16");
    EXPECT_STREQ(L"12.5", field.GetText());
    put(".5");  // a second point would make no number
    Type(L"\x16");
    EXPECT_STREQ(L"12.5", field.GetText());
}

TEST_F(NumberEditTest, StepsByIntegerOrOneDecimal) {
    // A whole step writes an integer, and a fractional one writes one decimal even when the result
    // is whole, so 12.5 less 0.5 reads "12.0". Empty text counts as zero, which makes a step down
    // of 0.5 give "-0.5".
    struct Case {
        float step;
        const wchar_t* from;
        UINT message;
        const wchar_t* to;
    } cases[] = {
        {1.0f, L"12", WM_SPIN_STEP_UP, L"13"},     {1.0f, L"12", WM_SPIN_STEP_DOWN, L"11"},
        {0.5f, L"12", WM_SPIN_STEP_UP, L"12.5"},   {0.5f, L"12.5", WM_SPIN_STEP_DOWN, L"12.0"},
        {2.0f, L"-1", WM_SPIN_STEP_UP, L"1"},      {0.5f, L"", WM_SPIN_STEP_DOWN, L"-0.5"},
    };
    for (const Case& c : cases) {
        field.SetStep(c.step);
        field.SetText(c.from, false);
        parent.Clear();
        // The step message is sent directly, with the spin's id in wParam, so this checks the
        // arithmetic without mouse or timer. The field answers 1.
        EXPECT_EQ(1, field.SendMessage(c.message, IDC_EDITWITHSPIN_SPIN, 0));
        EXPECT_STREQ(c.to, field.GetText()) << c.from << " step " << c.step;
        ASSERT_EQ(1u, Changes());
        EXPECT_EQ((WPARAM)kFieldId, parent.Of(WM_NUMBER_CHANGED)[0].wParam);
    }
}

TEST_F(NumberEditTest, HeldSpinRepeatsUntilAnyReleaseOrLostCapture) {
    CRect rc;
    field.Spin()->GetClientRect(&rc);
    // A quarter and three quarters of the height fall in the middle of the up and down halves; a
    // height of 26 would give 6 and 19.
    const int upY = rc.Height() / 4, downY = rc.Height() * 3 / 4;
    struct Case {
        int y;
        bool releaseOutside;
        const wchar_t* sign;
    } cases[] = {{upY, true, L""}, {downY, false, L"-"}};
    // Starting from "0", the first step must give "1" for the upper arrow and "-1" for the lower.
    // The two cases also differ in how the hold ends.
    for (const Case& c : cases) {
        field.SetText(L"0", false);
        parent.Clear();
        Mouse(field.Spin(), WM_LBUTTONDOWN, 8, c.y, MK_LBUTTON);
        // The first step comes at the press, before any timer.
        ASSERT_TRUE(PumpUntil([&] { return Changes() >= 1; }));
        EXPECT_STREQ(CString(c.sign) + L"1", field.GetText());
        ASSERT_TRUE(PumpUntil([&] { return Changes() >= 3; }));  // repeated while held
        // The point lies outside the spin's client area, yet the message is addressed to the spin,
        // as it would be for a window holding the capture.
        if (c.releaseOutside)
            Mouse(field.Spin(), WM_LBUTTONUP, 200, -40);
        else
            ::ReleaseCapture();  // another window takes the mouse
        // The short pump lets messages already under way arrive before the count is taken. The
        // longer one then gives a surviving timer time to show itself.
        Pump(50);
        const size_t after = Changes();
        Pump(700);
        EXPECT_EQ(after, Changes()) << "repeat kept running";
        EXPECT_EQ(nullptr, ::GetCapture());
    }
}

// Makes the current arrow colours readable, so hover is checked without reading pixels.
class SpinBoxProbe : public CSpinBox {
public:
    COLORREF Up() const { return m_clrUp; }
    COLORREF Down() const { return m_clrDown; }
};

TEST(SpinBoxTest, ClickStepsThePositionAndTellsTheParent) {
    RecordingParent parent;
    ASSERT_TRUE(parent.Open(200, 100, 20, 200));
    parent.Watch(WM_SPINBOX_DELTA);
    SpinBoxProbe spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 30, 50), &parent, kSpinBoxId));
    // Position 5 lies inside the range, so a step up is not stopped at a limit.
    spin.SetRange32(0, 10);
    spin.SetPos(5);

    // The window is 40 pixels high, so y = 5 is over the upper arrow and y = 35 over the lower.
    // Lighting one arrow must return the other to grey.
    Mouse(&spin, WM_MOUSEMOVE, 10, 5);
    EXPECT_EQ(RGB(232, 232, 232), spin.Up());
    EXPECT_EQ(RGB(128, 128, 128), spin.Down());
    Mouse(&spin, WM_MOUSEMOVE, 10, 35);
    EXPECT_EQ(RGB(128, 128, 128), spin.Up());
    EXPECT_EQ(RGB(232, 232, 232), spin.Down());

    Click(&spin, 10, 5);
    EXPECT_EQ(6, spin.GetPos());
    const auto notices = parent.Of(WM_SPINBOX_DELTA);
    // The number of notices is left open; the test requires at least one and checks the sender's
    // id in the first.
    ASSERT_GE(notices.size(), 1u);
    EXPECT_EQ((WPARAM)kSpinBoxId, notices[0].wParam);

    // The leave message is sent by hand, so the result does not wait for the real pointer to leave
    // the window.
    spin.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(RGB(128, 128, 128), spin.Up());
    EXPECT_EQ(RGB(128, 128, 128), spin.Down());
}

}  // namespace

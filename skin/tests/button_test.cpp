// The skinned push, check and radio buttons: the cells DrawItem paints into a
// DIB, the default skin's shape, own images sizing the window, and the checked
// flag as the parent sees it when BN_CLICKED arrives.
#include <gtest/gtest.h>

#include <vector>

#include "canvas.h"
#include "picture_files.h"
#include "skin/ZDMFC_CheckBox.h"
#include "skin/ZDMFC_RadioBox.h"

namespace {

// Gives each cell its own colour, so painting the wrong cell shows up: cell 0 is (20, 200, 60) and
// cell 5 is (170, 75, 160). The channels fit a byte for up to eight cells.
std::vector<Rgba> CellColours(int n) {
    std::vector<Rgba> colours;
    for (int i = 0; i < n; ++i) colours.push_back({BYTE(20 + 30 * i), BYTE(200 - 25 * i), BYTE(60 + 20 * i), 255});
    return colours;
}

// Reaches the protected parts of each class.
template <typename Base>
class Probe : public Base {
public:
    // Calls DrawItem directly with a hand-filled structure, so the test chooses the state and the
    // DC and no WM_DRAWITEM is needed.
    void Draw(CDC& dc, const CRect& rect, UINT state) {
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_BUTTON;
        dis.hwndItem = this->m_hWnd;
        dis.hDC = dc.m_hDC;
        dis.rcItem = rect;
        dis.itemState = state;
        this->DrawItem(&dis);
    }
    // Sets the flag without any mouse message, so the pointer's real position plays no part.
    void SetHover(bool hover) { this->m_bHover = hover; }
};

// A parent that records, for every BN_CLICKED, the sender's checked flag at that moment.
class RecordingParent : public CWnd {
public:
    std::vector<LRESULT> clickedWithCheck;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // The flag is queried while the notification is still being handled. A button that changed
        // its flag only afterwards would be recorded with the old value.
        if (HIWORD(wParam) == BN_CLICKED) clickedWithCheck.push_back(::SendMessageW((HWND)lParam, BM_GETCHECK, 0, 0));
        return CWnd::OnCommand(wParam, lParam);
    }
};

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"buttons", WS_POPUP | WS_VISIBLE, 30, 30, 400, 300,
                                    nullptr, nullptr));
    }
    // Runs after the test body has returned, so buttons local to a test are already destroyed.
    void TearDown() override { parent.DestroyWindow(); }
    template <typename T>
    void Create(T& button, const CRect& rect, UINT id, DWORD extra = 0, const wchar_t* text = L"") {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(button.Create(text, WS_CHILD | WS_VISIBLE | extra, rect, &parent, id));
    }
    RecordingParent parent;
};

// One row of a table: the item state, hover and check flag to set, and the index of the cell
// expected for them.
struct CellCase {
    UINT state;
    bool hover;
    int checked;
    int cell;
};

// Draws each case into a canvas and reads the cell colour at (x, y).
template <typename T>
void ExpectCells(T& button, int cells, const std::vector<CellCase>& cases, int x, int y, const char* name) {
    const std::vector<Rgba> colours = CellColours(cells);
    for (const CellCase& c : cases) {
        // A new canvas for each case keeps pixels of the previous one from satisfying the check.
        Canvas canvas(100, 20);
        button.SetHover(c.hover);
        // The check flag goes in by message, as a parent window would send it, while hover is set
        // directly.
        button.SendMessage(BM_SETCHECK, c.checked);
        button.Draw(canvas.dc(), CRect(0, 0, 100, 20), c.state);
        EXPECT_EQ(Ref(colours[c.cell]), canvas.At(x, y))
            << name << " state " << c.state << " hover " << c.hover << " checked " << c.checked;
    }
}

TEST_F(ButtonTest, CellTablesOfAllFiveClasses) {
    const std::vector<BYTE> four = EncodePackedDib(Strip(10, 12, CellColours(4)));
    const std::vector<BYTE> six = EncodePackedDib(Strip(13, 13, CellColours(6)));
    Probe<ZDMFC_Button> button;
    Create(button, CRect(0, 0, 100, 20), 1);
    ASSERT_TRUE(button.SetButtonImage((BYTE*)four.data(), (DWORD)four.size(), BMPFMT_BMP, false));
    // The cells are normal, hover, pressed and disabled. The table also fixes the precedence:
    // pressed wins over hover, and hover wins over disabled.
    ExpectCells(button, 4,
                {{0, false, 0, 0}, {ODS_SELECTED, true, 0, 2}, {0, true, 0, 1}, {ODS_DISABLED, true, 0, 1},
                 {ODS_DISABLED, false, 0, 3}},
                5, 5, "button");

    // Cells 0 to 2 are normal, hover and disabled while unchecked; a check adds 3. The last two
    // rows show hover winning over disabled in both halves.
    const std::vector<CellCase> marks = {{0, false, 0, 0}, {0, true, 0, 1}, {ODS_DISABLED, false, 0, 2},
                                         {0, false, 1, 3}, {0, true, 1, 4}, {ODS_DISABLED, false, 1, 5},
                                         {ODS_DISABLED, true, 0, 1}, {ODS_DISABLED, true, 1, 4}};
    Probe<ZDMFC_CheckBox> check;
    Create(check, CRect(0, 30, 100, 50), 2);
    ASSERT_TRUE(check.SetButtonImage((BYTE*)six.data(), (DWORD)six.size(), BMPFMT_BMP));
    ExpectCells(check, 6, marks, 6, 3 + 6, "check box");  // centred: y = (20 - 13) / 2
    Probe<ZDMFC_CheckButton> checkButton;
    Create(checkButton, CRect(0, 60, 100, 80), 3);
    ASSERT_TRUE(checkButton.SetButtonImage((BYTE*)six.data(), (DWORD)six.size(), BMPFMT_BMP, false));
    ExpectCells(checkButton, 6, marks, 6, 6, "check button");
    Probe<ZDMFC_RadioBox> radio;
    // WS_GROUP starts a new group at each radio control, so checking one does not clear the other.
    Create(radio, CRect(0, 90, 100, 110), 4, WS_GROUP);
    ASSERT_TRUE(radio.SetButtonImage((BYTE*)six.data(), (DWORD)six.size(), BMPFMT_BMP));
    ExpectCells(radio, 6, marks, 6, 3 + 6, "radio box");
    Probe<ZDMFC_RadioButton> radioButton;
    Create(radioButton, CRect(0, 120, 100, 140), 5, WS_GROUP);
    ASSERT_TRUE(radioButton.SetButtonImage((BYTE*)six.data(), (DWORD)six.size(), BMPFMT_BMP, false));
    ExpectCells(radioButton, 6, marks, 6, 6, "radio button");
}

// The topmost row holding a dark (caption) pixel; -1 when none.
int FirstTextRow(Canvas& canvas) {
    // The 30 columns at either side are not searched, so a dark edge there cannot pass for caption
    // text.
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 30; x < canvas.width() - 30; ++x) {
            const COLORREF c = canvas.At(x, y);
            if (GetRValue(c) < 0x60 && GetGValue(c) < 0x60 && GetBValue(c) < 0x60) return y;
        }
    return -1;
}

TEST_F(ButtonTest, DefaultButtonIsRoundedTwentyThreeHighWithAStretchedMiddle) {
    Probe<ZDMFC_Button> button;
    Create(button, CRect(10, 10, 130, 60), 1, 0, L"OK");
    CRect rect;
    button.GetWindowRect(&rect);
    // The window was created 50 high; the default skin brings it to 23 and keeps the width of 120.
    EXPECT_EQ(23, rect.Height());
    EXPECT_EQ(120, rect.Width());
    // GetWindowRgn copies into an existing region, so one is created first, and the test must
    // delete it. ERROR would mean that the window has no region.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, ::GetWindowRgn(button.m_hWnd, region));
    EXPECT_TRUE(::PtInRegion(region, 60, 10));
    ::DeleteObject(region);

    // Both canvases start red, so a pixel that is still red was not painted.
    Canvas normal(120, 23, RGB(255, 0, 0)), pressed(120, 23, RGB(255, 0, 0));
    button.Draw(normal.dc(), CRect(0, 0, 120, 23), 0);
    button.Draw(pressed.dc(), CRect(0, 0, 120, 23), ODS_SELECTED);
    // the middle repeats the state's one-pixel column: the same colour everywhere outside the caption
    EXPECT_EQ(normal.At(5, 5), normal.At(110, 5));
    EXPECT_EQ(normal.At(5, 18), normal.At(100, 18));
    EXPECT_NE(normal.At(5, 5), pressed.At(5, 5));
    EXPECT_NE(RGB(255, 0, 0), normal.At(1, 5));  // the left edge is drawn
    const int top = FirstTextRow(normal), topPressed = FirstTextRow(pressed);
    // Without this check, a missing caption (-1) would let the comparison below pass for any row
    // in which the pressed text was found.
    ASSERT_GE(top, 0);
    EXPECT_GT(topPressed, top);  // a pressed caption sits lower
}

TEST_F(ButtonTest, OwnImageSizesTheWindowAndSetsItsRegion) {
    Picture strip = Strip(10, 12, CellColours(4));
    strip.at(0, 0) = {255, 0, 255, 0};  // a transparent corner is cut from the region
    const std::vector<BYTE> bmp = EncodePackedDib(strip);
    ZDMFC_Button button;
    Create(button, CRect(10, 10, 130, 60), 1);
    ASSERT_TRUE(button.SetButtonImage((BYTE*)bmp.data(), (DWORD)bmp.size(), BMPFMT_BMP, true));
    CRect rect;
    button.GetWindowRect(&rect);
    // The window takes the size of one cell, not the 120 by 50 it was created with.
    EXPECT_EQ(CSize(10, 12), rect.Size());
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, ::GetWindowRgn(button.m_hWnd, region));
    // The corner made transparent above lies outside the region, while a point inside the cell
    // belongs to it.
    EXPECT_FALSE(::PtInRegion(region, 0, 0));
    EXPECT_TRUE(::PtInRegion(region, 5, 5));
    ::DeleteObject(region);

    // a file that does not exist: the classes answer differently
    const wchar_t* missing = L"no such picture.bmp";
    // These four never get a window, so the calls below must also work on an object that was not
    // created.
    ZDMFC_CheckBox check;
    ZDMFC_CheckButton checkButton;
    ZDMFC_RadioBox radio;
    ZDMFC_RadioButton radioButton;
    // For a missing file only the check box reports failure; the other four return TRUE. Null
    // input is a different case, and both classes tried with it return FALSE.
    EXPECT_TRUE(button.SetButtonImage(missing, BMPFMT_AUTO, false));
    EXPECT_FALSE(check.SetButtonImage(missing, BMPFMT_AUTO));
    EXPECT_TRUE(checkButton.SetButtonImage(missing, BMPFMT_AUTO, false));
    EXPECT_TRUE(radio.SetButtonImage(missing, BMPFMT_AUTO));
    EXPECT_TRUE(radioButton.SetButtonImage(missing, BMPFMT_AUTO, false));
    EXPECT_FALSE(button.SetButtonImage((LPCWSTR) nullptr, BMPFMT_AUTO, false));
    EXPECT_FALSE(radio.SetButtonImage((BYTE*)nullptr, 0, BMPFMT_AUTO));
}

TEST_F(ButtonTest, CheckButtonWithoutImagePaintsNothing) {
    Probe<ZDMFC_CheckButton> button;
    Create(button, CRect(0, 0, 40, 20), 1, 0, L"text");
    // The button has a caption and is drawn pressed, yet each sampled pixel must keep this
    // background colour. The loops sample every third row and column.
    Canvas canvas(40, 20, RGB(1, 2, 3));
    button.Draw(canvas.dc(), CRect(0, 0, 40, 20), ODS_SELECTED);
    for (int y = 0; y < 20; y += 3)
        for (int x = 0; x < 40; x += 3) ASSERT_EQ(RGB(1, 2, 3), canvas.At(x, y)) << x << "," << y;
}

TEST_F(ButtonTest, SetCheckUnchecksTheGroupOnlyWhileEnabled) {
    ZDMFC_RadioBox first, second;
    ZDMFC_RadioButton third;
    ZDMFC_CheckBox outside;
    // A group runs from a WS_GROUP control to the next one in creation order: first, second and
    // third belong together, and outside begins another.
    Create(first, CRect(0, 0, 100, 20), 1, WS_GROUP);
    Create(second, CRect(0, 30, 100, 50), 2);
    Create(third, CRect(0, 60, 100, 80), 3);
    Create(outside, CRect(0, 90, 100, 110), 4, WS_GROUP);
    outside.SendMessage(BM_SETCHECK, 1);
    // The third button is checked before the first, so that checking the first has something to
    // clear.
    third.SendMessage(BM_SETCHECK, 1);
    first.SendMessage(BM_SETCHECK, 1);
    EXPECT_EQ(1, first.SendMessage(BM_GETCHECK));
    EXPECT_EQ(0, third.SendMessage(BM_GETCHECK));  // a radio button is a kind of radio box
    EXPECT_EQ(1, outside.SendMessage(BM_GETCHECK));
    second.EnableWindow(FALSE);
    // The disabled button still takes the check itself, so two buttons of the group are now
    // checked.
    second.SendMessage(BM_SETCHECK, 1);
    EXPECT_EQ(1, first.SendMessage(BM_GETCHECK));  // a disabled button leaves the group alone
    EXPECT_EQ(1, second.SendMessage(BM_GETCHECK));
}

TEST_F(ButtonTest, ClickAndSpaceBarChangeTheFlagBeforeTheNotification) {
    ZDMFC_CheckBox check;
    ZDMFC_RadioBox radio, other;
    Create(check, CRect(0, 0, 100, 20), 1, WS_GROUP | WS_TABSTOP);
    Create(radio, CRect(0, 30, 100, 50), 2, WS_GROUP);
    Create(other, CRect(0, 60, 100, 80), 3);
    // Starts out checked, so that choosing radio by the space bar has to clear it.
    other.SendMessage(BM_SETCHECK, 1);

    check.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    check.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    check.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    // The value is what a real key release carries: a repeat count of 1, with the previous-state
    // and transition bits set.
    check.SendMessage(WM_KEYUP, VK_SPACE, 0xC0000001);
    radio.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    radio.SendMessage(WM_KEYUP, VK_SPACE, 0xC0000001);
    // The mouse click sets the check box to 1, the space bar returns it to 0, and the space bar on
    // radio sets that to 1. Each entry is the flag already changed.
    EXPECT_EQ((std::vector<LRESULT>{1, 0, 1}), parent.clickedWithCheck);
    EXPECT_EQ(0, other.SendMessage(BM_GETCHECK));
    // a release outside the button changes nothing
    check.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // x = 300 lies beyond the button's width of 100. The flag was 0 after the space bar, so a
    // counted click would have made it 1.
    check.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 5));
    EXPECT_EQ(0, check.SendMessage(BM_GETCHECK));
}

}  // namespace

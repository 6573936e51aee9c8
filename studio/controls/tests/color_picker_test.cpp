// The colour picker on the screen: where its palette opens, the colours its cells
// show (sampled from the screen as the user sees them), grid lines, taking a cell
// or any window's colour with the eyedropper, and an earlier class registration.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "color_palette.h"
#include "controls/ColorPicker.h"
#include "recording_parent.h"
#include "ui_wait.h"

namespace {

// Drives a colour picker in a real parent window with mouse messages, then checks the palette's
// state through ColorPaletteOf, the picker's colour and the WM_COMMAND notices the parent
// recorded. The fixture makes parent and picker before a test; Open presses the picker and finds
// the palette by its window class, and the test moves over the palette and releases. Since the
// palette is looked up by class, one left open would be found by the next lookup, so tests close
// it before they end. The colour dialog test adds a helper thread that answers the dialog while
// the test's own thread runs it.
const UINT kPickerId = 4200;

// A top-level window filled with one colour, for the eyedropper.
class SolidWindow : public CWnd {
public:
    explicit SolidWindow(COLORREF clr) : m_clr(clr) {}
    // Destroyed here, while the object is still a SolidWindow: from the CWnd destructor the last
    // messages would no longer reach the WindowProc below.
    ~SolidWindow() override { DestroyWindow(); }
    bool Open(int x, int y) {
        // A class registered this way has no background brush, so the colour comes from the
        // WM_ERASEBKGND handler alone.
        const CString cls = AfxRegisterWndClass(0);
        // Topmost, so that an ordinary window does not cover the pixels the eyedropper reads. The
        // position is in screen coordinates: Open(500, 60) covers x 500 to 559 and y 60 to 119.
        return CreateEx(WS_EX_TOPMOST, cls, L"", WS_POPUP | WS_VISIBLE, x, y, 60, 60, nullptr, nullptr) != FALSE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // wParam is the device context to erase. An opaque ExtTextOut without characters just
        // fills the rectangle with the background colour, so there is no brush to create or free.
        if (message == WM_ERASEBKGND) {
            CRect rc;
            GetClientRect(&rc);
            ::SetBkColor((HDC)wParam, m_clr);
            ::ExtTextOutW((HDC)wParam, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
            return TRUE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    COLORREF m_clr;
};

class ColorPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.Open(300, 220, 40, 40));
        parent.Watch(WM_COMMAND);
        ASSERT_TRUE(picker.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 30), &parent, kPickerId));
        // The start colour equals none of the cell colours checked below, so an unchanged picker
        // can be told from one that took a cell.
        picker.SetColor(RGB(1, 2, 3), false);
    }
    // Runs even when a failed ASSERT leaves the test body early, with the palette still up.
    void TearDown() override { picker.ClosePalette(); }

    // Presses the picker; the palette is up and painted once its press arrived.
    CWnd* Open() {
        Mouse(&picker, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
        // FindWindow compares the whole title, so the spelling has to be the window's own. A null
        // result goes back to the caller, which asserts on it.
        HWND hPalette = ::FindWindowW(kColorPaletteClass, L"Palatte");
        if (hPalette == nullptr) return nullptr;
        Pump(100);
        ::UpdateWindow(hPalette);
        // FromHandle may return a temporary object that MFC deletes later. A test that needs the
        // palette for longer keeps the HWND, as EachPickerKeepsItsOwnPalette does.
        return CWnd::FromHandle(hPalette);
    }
    // The centre of a cell, in palette client coordinates.
    static CPoint Cell(int column, int row) { return CPoint(column * 10 + 4, row * 10 + 4); }
    // Builds the list anew from the parent's record at each call, so it grows until
    // parent.Clear(). The low word must be 4200, which leaves out the buddy and the second picker,
    // both 4201.
    std::vector<RecordingParent::Notice> Clicks() {
        std::vector<RecordingParent::Notice> clicks;
        for (const auto& n : parent.Of(WM_COMMAND))
            if (LOWORD(n.wParam) == kPickerId && HIWORD(n.wParam) == BN_CLICKED) clicks.push_back(n);
        return clicks;
    }

    // Declared before the picker, so it is destroyed after it.
    RecordingParent parent;
    CColorPicker picker;
};

TEST_F(ColorPickerTest, PaletteOpensBelowOrFlushWithTheScreenEdges) {
    // The palette is 191 wide and the picker starts 10 pixels into the parent. With the parent at
    // screenW - 120 the palette would run over the right edge, so its left is expected at screenW
    // - 191 instead of at the picker's left.
    const int screenW = ::GetSystemMetrics(SM_CXSCREEN), screenH = ::GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        int x, y;  // the parent's place on the screen
        bool right, bottom;
    } cases[] = {{40, 40, false, false}, {screenW - 120, 40, true, false}, {40, screenH - 140, false, true}};
    for (const Case& c : cases) {
        parent.SetWindowPos(nullptr, c.x, c.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        CWnd* palette = Open();
        ASSERT_NE(nullptr, palette);
        CRect rp, rc;
        palette->GetWindowRect(&rp);
        picker.GetWindowRect(&rc);
        // 19 columns at a pitch of 10 plus a closing line make 191; 12 rows make 120, which leaves
        // a strip of 30 below the cells.
        EXPECT_EQ(CSize(191, 150), rp.Size());
        EXPECT_EQ(c.right ? screenW - 191 : rc.left, rp.left) << c.x;
        // Normally the palette overlaps the picker's last pixel row. At the lower screen edge it
        // sits exactly its own height, 150, further up, so it covers the picker and ends at
        // rc.bottom - 1.
        EXPECT_EQ(c.bottom ? rc.bottom - 151 : rc.bottom - 1, rp.top) << c.y;
        EXPECT_TRUE(palette->GetExStyle() & WS_EX_TOPMOST);
        picker.ClosePalette();
    }
}

TEST_F(ColorPickerTest, CellsShowGreysAndBothBandsOfWebColours) {
    CWnd* palette = Open();
    ASSERT_NE(nullptr, palette);
    // Column 0 holds the greys. In the others green rises by 51 per column, red by 51 per six
    // columns and blue by 51 per row; red starts again at 153 in row 6. For (18, 5): 17 columns
    // past the first are two groups of six and 5 more, so red 102, green 255, blue 5 * 51 = 255.
    struct Case {
        int column, row;
        COLORREF color;
    } cases[] = {
        {0, 0, RGB(255, 255, 255)}, {0, 1, RGB(232, 232, 232)}, {0, 11, RGB(0, 0, 0)},
        {1, 0, RGB(0, 0, 0)},       {1, 1, RGB(0, 0, 51)},      {2, 0, RGB(0, 51, 0)},
        {7, 0, RGB(51, 0, 0)},      {18, 5, RGB(102, 255, 255)}, {1, 6, RGB(153, 0, 0)},
        {18, 11, RGB(255, 255, 255)},
    };
    // Index, hit test and sampled colour must agree: (18, 5) is cell 18 + 19 * 5 = 113. The update
    // closing each pass paints what the move invalidated before the next sample is taken.
    for (const Case& c : cases) {
        EXPECT_EQ(c.color, ColorPaletteCellColor(c.column + 19 * c.row)) << c.column << "," << c.row;
        const CPoint at = Cell(c.column, c.row);
        Mouse(palette, WM_MOUSEMOVE, at.x, at.y, MK_LBUTTON);
        EXPECT_EQ(c.column + 19 * c.row, ColorPaletteOf(palette->m_hWnd)->cell);
        EXPECT_EQ(c.color, ColorPaletteOf(palette->m_hWnd)->current) << c.column << "," << c.row;
        ::UpdateWindow(palette->m_hWnd);
    }
    // Grid lines belong to no cell.
    Mouse(palette, WM_MOUSEMOVE, 20, 14, MK_LBUTTON);
    // x 20 is a multiple of the pitch and so lies on a line, although y 14 is inside row 1.
    EXPECT_EQ(-1, ColorPaletteOf(palette->m_hWnd)->cell);
    Mouse(palette, WM_MOUSEMOVE, 34, 30, MK_LBUTTON);
    // Here y 30 is on a line while x 34 is the middle of column 3.
    EXPECT_EQ(-1, ColorPaletteOf(palette->m_hWnd)->cell);
    // Below the cells the starting colour comes back.
    Mouse(palette, WM_MOUSEMOVE, 100, 130, MK_LBUTTON);
    // y 130 is past the twelve rows, which end at 120.
    EXPECT_EQ(RGB(1, 2, 3), ColorPaletteOf(palette->m_hWnd)->current);
}

TEST_F(ColorPickerTest, ReleaseOnACellTakesItsColourOnce) {
    CWnd* palette = Open();
    ASSERT_NE(nullptr, palette);
    const CPoint at = Cell(7, 0);
    Mouse(palette, WM_MOUSEMOVE, at.x, at.y, MK_LBUTTON);
    Mouse(palette, WM_LBUTTONUP, at.x, at.y);
    ASSERT_TRUE(PumpUntil([&] { return !Clicks().empty(); }));
    EXPECT_EQ((LPARAM)picker.m_hWnd, Clicks()[0].lParam);
    EXPECT_EQ(RGB(51, 0, 0), picker.GetColor());
    // The text has red first, while a COLORREF keeps red in its lowest byte: 0x000033 becomes
    // #330000.
    EXPECT_STREQ(L"#330000", picker.GetColorText());
    EXPECT_EQ(nullptr, ::FindWindowW(kColorPaletteClass, nullptr));
    // Gives a second notice time to arrive; without this wait a count of one would only show that
    // the first had come.
    Pump(200);
    EXPECT_EQ(1u, Clicks().size());

    // The colour already set: the palette closes, nothing is sent.
    parent.Clear();
    palette = Open();
    ASSERT_NE(nullptr, palette);
    Mouse(palette, WM_MOUSEMOVE, at.x, at.y, MK_LBUTTON);
    Mouse(palette, WM_LBUTTONUP, at.x, at.y);
    // No notice is expected this time, so the wait is for the window to vanish.
    ASSERT_TRUE(PumpUntil([&] { return ::FindWindowW(kColorPaletteClass, nullptr) == nullptr; }));
    Pump(200);
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(ColorPickerTest, EyedropperTakesAnotherWindowsColourAndTheBuddyShowsIt) {
    // Three different channel values, so that a swapped order would show.
    SolidWindow target(RGB(0x12, 0xA0, 0x56));
    ASSERT_TRUE(target.Open(500, 60));
    // Painted before the eyedropper samples it; an unpainted window would still show what lies
    // behind it.
    target.UpdateWindow();
    CWnd buddy;
    ASSERT_TRUE(buddy.Create(L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(60, 10, 160, 30), &parent, 4201));
    picker.SetBuddy(buddy.m_hWnd);

    CWnd* palette = Open();
    ASSERT_NE(nullptr, palette);
    // The middle of the target in screen coordinates, converted because mouse messages carry
    // client coordinates, even for a point outside the palette.
    CPoint over(530, 90);
    palette->ScreenToClient(&over);
    Mouse(palette, WM_MOUSEMOVE, over.x, over.y, MK_LBUTTON);
    EXPECT_EQ(RGB(0x12, 0xA0, 0x56), ColorPaletteOf(palette->m_hWnd)->current);
    EXPECT_EQ(palette->m_hWnd, ::GetCapture());  // the drag outside stays with the palette
    Mouse(palette, WM_LBUTTONUP, over.x, over.y);
    ASSERT_TRUE(PumpUntil([&] { return !Clicks().empty(); }));
    EXPECT_EQ(RGB(0x12, 0xA0, 0x56), picker.GetColor());
    CString text;
    buddy.GetWindowText(text);
    EXPECT_STREQ(L"#12A056", text);
}

// Two pickers: A's palette open and moved in, then B pressed. A's palette goes
// with A (its release reaches A, not B), and closing it leaves B's palette, its
// owner and its font alone.
TEST_F(ColorPickerTest, EachPickerKeepsItsOwnPalette) {
    CColorPicker second;
    ASSERT_TRUE(second.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 30, 50, 50), &parent, kPickerId + 1));
    second.SetColor(RGB(4, 5, 6), false);
    CWnd* first = Open();
    ASSERT_NE(nullptr, first);
    // The handle is kept because the palette may be gone by the time it is compared and tested.
    const HWND firstPalette = first->m_hWnd;
    Mouse(first, WM_MOUSEMOVE, Cell(1, 1).x, Cell(1, 1).y, MK_LBUTTON);

    Mouse(&second, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    HWND secondPalette = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        // Goes through the top-level windows of the class, since both palettes may be up at once,
        // and keeps the one that is not A's.
        for (HWND w = ::FindWindowW(kColorPaletteClass, nullptr); w != nullptr;
             w = ::FindWindowExW(nullptr, w, kColorPaletteClass, nullptr))
            if (w != firstPalette) secondPalette = w;
        return secondPalette != nullptr;
    }));
    // The first palette closes when it loses the activation; else its picker closes it.
    if (!PumpUntil([&] { return !::IsWindow(firstPalette); }, 3000)) picker.ClosePalette();
    Pump(100);
    EXPECT_FALSE(::IsWindow(firstPalette));
    ASSERT_TRUE(::IsWindow(secondPalette)) << "the second picker's palette closed";
    const ColorPaletteState* state = ColorPaletteOf(secondPalette);
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(second.m_hWnd, state->owner);
    // GetObjectType returns 0 for a deleted handle, so this catches A's closing having freed B's
    // font.
    EXPECT_EQ(OBJ_FONT, ::GetObjectType(state->font)) << "the second palette's font was deleted";
    EXPECT_EQ(RGB(4, 5, 6), state->start);

    // B's palette still works for B alone.
    parent.Clear();
    CWnd* palette = CWnd::FromHandle(secondPalette);
    Mouse(palette, WM_MOUSEMOVE, Cell(7, 0).x, Cell(7, 0).y, MK_LBUTTON);
    Mouse(palette, WM_LBUTTONUP, Cell(7, 0).x, Cell(7, 0).y);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(secondPalette); }));
    EXPECT_EQ(RGB(51, 0, 0), second.GetColor());
    // TearDown closes only the fixture's picker; this one is a local of the test.
    second.ClosePalette();
}

TEST_F(ColorPickerTest, AClassStillRegisteredStillOpens) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ColorPaletteProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kColorPaletteClass;
    // RegisterClass fails for a name this module has already registered, so this also requires
    // that no earlier test left the class behind.
    ASSERT_NE(0, ::RegisterClassW(&wc));
    CWnd* palette = Open();
    ASSERT_NE(nullptr, palette);
    picker.ClosePalette();
    EXPECT_EQ(nullptr, ::FindWindowW(kColorPaletteClass, nullptr));
}

}  // namespace

namespace {

// The colour dialog's red, green and blue fields.
const int kRedField = 706, kGreenField = 707, kBlueField = 708;

// Answers the next colour dialog of the thread: types the colour into its red,
// green and blue fields (none: cancels), then presses OK.
class ColorDialogAnswer {
public:
    ColorDialogAnswer(DWORD threadId, bool choose, COLORREF color)
        : m_thread([=] { Run(threadId, choose, color); }) {}
    // Setting the flag ends the search when no dialog ever came. The join is needed because
    // destroying a running std::thread ends the program.
    ~ColorDialogAnswer() {
        m_stop = true;
        m_thread.join();
    }
    std::atomic<bool> seen{false};

private:
    static BOOL CALLBACK FindDialog(HWND hWnd, LPARAM param) {
        wchar_t cls[16] = {};
        ::GetClassNameW(hWnd, cls, 16);
        // Message boxes share the class #32770; the red field tells the colour dialog apart.
        // Waiting until it is visible keeps the helper from typing into a dialog still being set
        // up.
        if (wcscmp(cls, L"#32770") == 0 && ::IsWindowVisible(hWnd) && ::GetDlgItem(hWnd, kRedField) != nullptr) {
            *reinterpret_cast<HWND*>(param) = hWnd;
            return FALSE;
        }
        return TRUE;
    }
    void Run(DWORD threadId, bool choose, COLORREF color) {
        while (!m_stop) {
            HWND dialog = nullptr;
            ::EnumThreadWindows(threadId, FindDialog, (LPARAM)&dialog);
            if (dialog == nullptr) {
                ::Sleep(50);
                continue;
            }
            seen = true;
            if (choose) {
                const int values[] = {GetRValue(color), GetGValue(color), GetBValue(color)};
                const int ids[] = {kRedField, kGreenField, kBlueField};
                // SendMessage to another thread returns only when that thread has handled it, so
                // all three fields are set before OK is posted.
                for (int i = 0; i < 3; ++i) {
                    HWND edit = ::GetDlgItem(dialog, ids[i]);
                    ::SendMessageW(edit, WM_SETTEXT, 0, (LPARAM)std::to_wstring(values[i]).c_str());
                    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(ids[i], EN_UPDATE), (LPARAM)edit);
                    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(ids[i], EN_CHANGE), (LPARAM)edit);
                }
            }
            ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(choose ? IDOK : IDCANCEL, BN_CLICKED), 0);
            // The button press was posted, not sent, so the helper ends without waiting for the
            // dialog to close.
            return;
        }
    }
    std::atomic<bool> m_stop{false};
    // Declared last, because members are initialised in order and the thread uses seen and m_stop
    // as soon as it starts.
    std::thread m_thread;
};

TEST_F(ColorPickerTest, MoreColoursClosesThePaletteAndOpensTheColourDialog) {
    // Cancelling comes first, while the picker still has its start colour to compare with.
    for (bool choose : {false, true}) {
        parent.Clear();
        CWnd* palette = Open();
        ASSERT_NE(nullptr, palette);
        CWnd* more = palette->GetDlgItem(kMoreColorsId);
        ASSERT_NE(nullptr, more);
        // Over the lower strip the palette lets the mouse go, so its button can be clicked.
        CRect button;
        more->GetWindowRect(&button);
        palette->ScreenToClient(&button);
        Mouse(palette, WM_MOUSEMOVE, button.left + 3, button.top + 3, MK_LBUTTON);
        // Started before the click, as the click may not return while the dialog runs its modal
        // loop. Its destructor joins the thread at the end of each pass.
        ColorDialogAnswer answer(::GetCurrentThreadId(), choose, RGB(0x12, 0xA0, 0x56));
        more->SendMessage(BM_CLICK);
        ASSERT_TRUE(PumpUntil([&] { return answer.seen.load(); })) << choose;
        EXPECT_EQ(nullptr, ::FindWindowW(kColorPaletteClass, nullptr));
        if (!choose) {
            // Nothing signals a cancelled choice, so a fixed wait gives a wrong notice the chance
            // to appear.
            Pump(300);
            EXPECT_TRUE(Clicks().empty());
            EXPECT_EQ(RGB(1, 2, 3), picker.GetColor());
        } else {
            EXPECT_TRUE(PumpUntil([&] { return !Clicks().empty(); }));
            EXPECT_STREQ(L"#12A056", picker.GetColorText());
        }
    }
}

}  // namespace

// The colour picker on the screen: where its palette opens, the colours its cells
// show (sampled from the screen as the user sees them), grid lines, taking a cell
// or any window's colour with the eyedropper, and an earlier class registration.
#include <gtest/gtest.h>

#include "color_palette.h"
#include "controls/ColorPicker.h"
#include "recording_parent.h"
#include "ui_wait.h"

namespace {

const UINT kPickerId = 4200;

// A top-level window filled with one colour, for the eyedropper.
class SolidWindow : public CWnd {
public:
    explicit SolidWindow(COLORREF clr) : m_clr(clr) {}
    ~SolidWindow() override { DestroyWindow(); }
    bool Open(int x, int y) {
        const CString cls = AfxRegisterWndClass(0);
        return CreateEx(WS_EX_TOPMOST, cls, L"", WS_POPUP | WS_VISIBLE, x, y, 60, 60, nullptr, nullptr) != FALSE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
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
        picker.SetColor(RGB(1, 2, 3), false);
    }
    void TearDown() override { picker.ClosePalette(); }

    // Presses the picker; the palette is up and painted once its press arrived.
    CWnd* Open() {
        Mouse(&picker, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
        HWND hPalette = ::FindWindowW(kColorPaletteClass, L"Palatte");
        if (hPalette == nullptr) return nullptr;
        Pump(100);
        ::UpdateWindow(hPalette);
        return CWnd::FromHandle(hPalette);
    }
    // The centre of a cell, in palette client coordinates.
    static CPoint Cell(int column, int row) { return CPoint(column * 10 + 4, row * 10 + 4); }
    std::vector<RecordingParent::Notice> Clicks() {
        std::vector<RecordingParent::Notice> clicks;
        for (const auto& n : parent.Of(WM_COMMAND))
            if (LOWORD(n.wParam) == kPickerId && HIWORD(n.wParam) == BN_CLICKED) clicks.push_back(n);
        return clicks;
    }

    RecordingParent parent;
    CColorPicker picker;
};

TEST_F(ColorPickerTest, PaletteOpensBelowOrFlushWithTheScreenEdges) {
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
        EXPECT_EQ(CSize(191, 150), rp.Size());
        EXPECT_EQ(c.right ? screenW - 191 : rc.left, rp.left) << c.x;
        EXPECT_EQ(c.bottom ? rc.bottom - 151 : rc.bottom - 1, rp.top) << c.y;
        EXPECT_TRUE(palette->GetExStyle() & WS_EX_TOPMOST);
        picker.ClosePalette();
    }
}

TEST_F(ColorPickerTest, CellsShowGreysAndBothBandsOfWebColours) {
    CWnd* palette = Open();
    ASSERT_NE(nullptr, palette);
    struct Case {
        int column, row;
        COLORREF color;
    } cases[] = {
        {0, 0, RGB(255, 255, 255)}, {0, 1, RGB(232, 232, 232)}, {0, 11, RGB(0, 0, 0)},
        {1, 0, RGB(0, 0, 0)},       {1, 1, RGB(0, 0, 51)},      {2, 0, RGB(0, 51, 0)},
        {7, 0, RGB(51, 0, 0)},      {18, 5, RGB(102, 255, 255)}, {1, 6, RGB(153, 0, 0)},
        {18, 11, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.color, ColorPaletteCellColor(c.column + 19 * c.row)) << c.column << "," << c.row;
        const CPoint at = Cell(c.column, c.row);
        Mouse(palette, WM_MOUSEMOVE, at.x, at.y, MK_LBUTTON);
        EXPECT_EQ(c.column + 19 * c.row, ColorPaletteNow().cell);
        EXPECT_EQ(c.color, ColorPaletteNow().current) << c.column << "," << c.row;
        ::UpdateWindow(palette->m_hWnd);
    }
    // Grid lines belong to no cell.
    Mouse(palette, WM_MOUSEMOVE, 20, 14, MK_LBUTTON);
    EXPECT_EQ(-1, ColorPaletteNow().cell);
    Mouse(palette, WM_MOUSEMOVE, 34, 30, MK_LBUTTON);
    EXPECT_EQ(-1, ColorPaletteNow().cell);
    // Below the cells the starting colour comes back.
    Mouse(palette, WM_MOUSEMOVE, 100, 130, MK_LBUTTON);
    EXPECT_EQ(RGB(1, 2, 3), ColorPaletteNow().current);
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
    EXPECT_STREQ(L"#330000", picker.GetColorText());
    EXPECT_EQ(nullptr, ::FindWindowW(kColorPaletteClass, nullptr));
    Pump(200);
    EXPECT_EQ(1u, Clicks().size());

    // The colour already set: the palette closes, nothing is sent.
    parent.Clear();
    palette = Open();
    ASSERT_NE(nullptr, palette);
    Mouse(palette, WM_MOUSEMOVE, at.x, at.y, MK_LBUTTON);
    Mouse(palette, WM_LBUTTONUP, at.x, at.y);
    ASSERT_TRUE(PumpUntil([&] { return ::FindWindowW(kColorPaletteClass, nullptr) == nullptr; }));
    Pump(200);
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(ColorPickerTest, EyedropperTakesAnotherWindowsColourAndTheBuddyShowsIt) {
    SolidWindow target(RGB(0x12, 0xA0, 0x56));
    ASSERT_TRUE(target.Open(500, 60));
    target.UpdateWindow();
    CWnd buddy;
    ASSERT_TRUE(buddy.Create(L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(60, 10, 160, 30), &parent, 4201));
    picker.SetBuddy(buddy.m_hWnd);

    CWnd* palette = Open();
    ASSERT_NE(nullptr, palette);
    CPoint over(530, 90);
    palette->ScreenToClient(&over);
    Mouse(palette, WM_MOUSEMOVE, over.x, over.y, MK_LBUTTON);
    EXPECT_EQ(RGB(0x12, 0xA0, 0x56), ColorPaletteNow().current);
    EXPECT_EQ(palette->m_hWnd, ::GetCapture());  // the drag outside stays with the palette
    Mouse(palette, WM_LBUTTONUP, over.x, over.y);
    ASSERT_TRUE(PumpUntil([&] { return !Clicks().empty(); }));
    EXPECT_EQ(RGB(0x12, 0xA0, 0x56), picker.GetColor());
    CString text;
    buddy.GetWindowText(text);
    EXPECT_STREQ(L"#12A056", text);
}

TEST_F(ColorPickerTest, AClassStillRegisteredStillOpens) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ColorPaletteProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kColorPaletteClass;
    ASSERT_NE(0, ::RegisterClassW(&wc));
    CWnd* palette = Open();
    ASSERT_NE(nullptr, palette);
    picker.ClosePalette();
    EXPECT_EQ(nullptr, ::FindWindowW(kColorPaletteClass, nullptr));
}

}  // namespace

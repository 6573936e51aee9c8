// Labels, edits, group boxes and image controls in a real skinned dialog: hover
// colours and underlines read from pixels, the native edit opened by a click,
// typed into and closed by activating another window.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "canvas.h"
#include "cell_strips.h"
#include "host_dialog.h"
#include "probe_controls.h"
#include "skin/ZDST_Helper.h"
#include "skin/ZDUI_Edit.h"
#include "skin/ZDUI_GroupBox.h"
#include "skin/ZDUI_ImageControl.h"
#include "skin/ZDUI_Label.h"
#include "skin/ZDUI_Manager.h"
#include "test_windows.h"

namespace {

const int kWidth = 320, kHeight = 200;
const COLORREF kText = RGB(10, 200, 10), kHover = RGB(250, 0, 0);

class TextControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log().Clear();
        ASSERT_TRUE(dlg.Open(kWidth, kHeight));
        dlg.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dlg.ShowWindow(SW_SHOW);
        dlg.SetForegroundWindow();
        manager = dlg.GetDuiManager();
        sharp.CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, L"宋体");
    }
    void TearDown() override {
        if (::IsWindow(dlg.m_hWnd)) dlg.DestroyWindow();
    }
    template <class T>
    T* Add(T* control, UINT id, const CRect& pos, LPCWSTR text) {
        control->CreateControl(id, L"", manager, pos, text, true);
        manager->AddControl(control);
        return control;
    }
    void Paint(Canvas& canvas) {
        canvas.Fill(dlg.background);
        dlg.DrawDuiControls(&canvas.dc());
    }
    int Count(const CRect& r, COLORREF color) {
        Canvas canvas(kWidth, kHeight);
        Paint(canvas);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += canvas.At(x, y) == color;
        return n;
    }
    // The longest horizontal run of the colour in the rectangle: an underline.
    int LongestRun(const CRect& r, COLORREF color) {
        Canvas canvas(kWidth, kHeight);
        Paint(canvas);
        int best = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            int run = 0;
            for (int x = r.left; x < r.right; ++x) {
                run = canvas.At(x, y) == color ? run + 1 : 0;
                best = std::max(best, run);
            }
        }
        return best;
    }
    HWND NativeEdit() const { return ::GetDlgItem(dlg.m_hWnd, 100); }

    HostDialog dlg;
    ZDUI_Manager* manager = nullptr;
    CFont sharp;
};

TEST_F(TextControlsTest, HyperlinkLabelHoverUnderlineAndClick) {
    const CRect pos(10, 10, 150, 40);
    for (bool underline : {true, false}) {
        ZDUI_Label* link = Add(new ZDUI_Label, 11, pos, L"IIIIII");
        link->SetFont(&sharp);
        link->SetHyperLink(true, kText, kHover, underline);
        link->SetTextFormat(0x8024, false);  // a link is centred whatever its format
        EXPECT_GT(Count(pos, kText), 0);
        EXPECT_EQ(0, Count(pos, kHover));
        dlg.Mouse(WM_MOUSEMOVE, 20, 20);
        EXPECT_EQ(0, Count(pos, kText));
        EXPECT_GT(Count(pos, kHover), 0);
        // Centred: no ink in the left quarter.
        EXPECT_EQ(0, Count(CRect(10, 10, 45, 40), kHover));
        // "IIIIII" has only vertical strokes: a long run is the underline.
        if (underline)
            EXPECT_GT(LongestRun(pos, kHover), 20);
        else
            EXPECT_LT(LongestRun(pos, kHover), 6);
        EXPECT_TRUE(manager->OnMouseCursor(CPoint(20, 20)));
        EXPECT_EQ(ZDST_Helper::GetSysHandCursor(), ::GetCursor());
        // Off through another control and back: the hover colour again.
        dlg.Mouse(WM_MOUSEMOVE, 200, 100);
        EXPECT_EQ(0, Count(pos, kHover));
        dlg.Mouse(WM_MOUSEMOVE, 21, 20);
        EXPECT_GT(Count(pos, kHover), 0);
        dlg.notices.clear();
        dlg.Click(20, 20);
        ASSERT_EQ(1u, dlg.notices.size());
        EXPECT_EQ(11u, dlg.notices[0].id);
        EXPECT_EQ(link, dlg.notices[0].control);
        manager->RemoveControl(11u);
    }

    // A plain label changes state but draws the same and sends nothing.
    ZDUI_Label* plain = Add(new ZDUI_Label, 12, pos, L"IIIIII");
    plain->SetFont(&sharp);
    plain->SetTextColor(kText, false);
    const int before = Count(pos, kText);
    dlg.Mouse(WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(before, Count(pos, kText));
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    EXPECT_TRUE(manager->OnMouseCursor(CPoint(20, 20)));  // claimed, no cursor set
    EXPECT_EQ(::LoadCursor(nullptr, IDC_ARROW), ::GetCursor());
    dlg.notices.clear();
    dlg.Click(20, 20);
    EXPECT_TRUE(dlg.notices.empty());
}

TEST_F(TextControlsTest, EditOpensANativeEditAndKeepsItsText) {
    ZDUI_Edit* edit = Add(new ZDUI_Edit, 21, CRect(10, 10, 200, 40), L"hello");
    edit->SetTextColor(kText, false);
    dlg.Click(50, 20);
    HWND hEdit = NativeEdit();
    ASSERT_NE(nullptr, hEdit);
    wchar_t cls[16] = {};
    ::GetClassNameW(hEdit, cls, 16);
    EXPECT_STREQ(L"Edit", cls);
    EXPECT_EQ(hEdit, ::GetFocus());
    DWORD start = 99, end = 99;
    ::SendMessageW(hEdit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    EXPECT_EQ(0u, start);
    EXPECT_EQ(5u, end);
    // The band: inside the margins, one default-font line high, centred.
    CRect band;
    ::GetWindowRect(hEdit, &band);
    dlg.ScreenToClient(&band);
    EXPECT_EQ(CRect(14, 19, 196, 31), band);

    ::SendMessageW(hEdit, WM_CHAR, L'x', 0);  // replaces the selection
    EXPECT_STREQ(L"x", edit->GetText());
    ::SendMessageW(hEdit, WM_CHAR, L'y', 0);
    EXPECT_STREQ(L"xy", edit->GetText());

    // Another window takes the activation: the native edit closes itself.
    CWnd other;
    other.CreateEx(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, CRect(400, 400, 500, 500), nullptr, 0);
    other.SetForegroundWindow();
    ::SetActiveWindow(other.m_hWnd);
    EXPECT_TRUE(PumpMessagesUntil([&] { return NativeEdit() == nullptr; }, 10000));
    EXPECT_STREQ(L"xy", edit->GetText());
    other.DestroyWindow();
    EXPECT_GT(Count(CRect(10, 10, 200, 40), kText), 0);  // the new text painted
    edit->SetText(L"", false);
    EXPECT_EQ(0, Count(CRect(10, 10, 200, 40), kText));

    // Empty: the selection asked for covers 0 to 1 (the edit clamps it), seen by a hook.
    static std::vector<std::pair<WPARAM, LPARAM>> selections;
    selections.clear();
    HHOOK hook = ::SetWindowsHookExW(
        WH_CALLWNDPROC,
        [](int code, WPARAM w, LPARAM l) -> LRESULT {
            const CWPSTRUCT* m = reinterpret_cast<const CWPSTRUCT*>(l);
            if (code == HC_ACTION && m->message == EM_SETSEL && ::GetDlgCtrlID(m->hwnd) == 100)
                selections.emplace_back(m->wParam, m->lParam);
            return ::CallNextHookEx(nullptr, code, w, l);
        },
        nullptr, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    dlg.SetForegroundWindow();
    dlg.Click(50, 20);
    ::UnhookWindowsHookEx(hook);
    ASSERT_NE(nullptr, NativeEdit());
    ASSERT_EQ(1u, selections.size());
    EXPECT_EQ(0u, selections[0].first);
    EXPECT_EQ(1, selections[0].second);
}

// Dispatches whatever is queued for this thread, the native edit's posted close included.
bool DrainMessages() {
    return PumpMessagesUntil([] {
        MSG msg;
        return !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }, 10000);
}

TEST_F(TextControlsTest, ClickOnTheBorderKeepsTheOpenNativeEdit) {
    Add(new ZDUI_Edit, 22, CRect(10, 10, 200, 40), L"hello");
    dlg.Click(50, 20);
    const HWND hEdit = NativeEdit();
    ASSERT_NE(nullptr, hEdit);
    ASSERT_TRUE(DrainMessages());
    dlg.Click(11, 11);  // the border, outside the native edit's band
    ASSERT_TRUE(DrainMessages());
    EXPECT_EQ(hEdit, NativeEdit());
    EXPECT_EQ(hEdit, ::GetFocus());
    DWORD start = 99, end = 99;
    ::SendMessageW(hEdit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    EXPECT_EQ(0u, start);
    EXPECT_EQ(5u, end);
    // A click beside the control still closes it.
    dlg.Click(250, 150);
    ASSERT_TRUE(DrainMessages());
    EXPECT_EQ(nullptr, NativeEdit());
}

TEST_F(TextControlsTest, PasswordMaskAndBorders) {
    const CRect pos(10, 10, 200, 40);
    ZDUI_Edit* edit = Add(new ZDUI_Edit, 31, pos, L"abc");
    edit->SetFont(&sharp);
    edit->SetTextColor(kText, false);
    edit->SetBorderColor(RGB(1, 2, 3), RGB(4, 5, 6));
    edit->SetPasswordMode(true);
    Canvas masked(kWidth, kHeight);
    Paint(masked);
    edit->SetPasswordMode(false);
    edit->SetText(L"***", false);
    Canvas stars(kWidth, kHeight);
    Paint(stars);
    edit->SetText(L"abc", false);
    Canvas plain(kWidth, kHeight);
    Paint(plain);
    int sameAsStars = 0, sameAsPlain = 0, total = 0;
    for (int y = pos.top; y < pos.bottom; ++y)
        for (int x = pos.left; x < pos.right; ++x) {
            ++total;
            sameAsStars += masked.At(x, y) == stars.At(x, y);
            sameAsPlain += masked.At(x, y) == plain.At(x, y);
        }
    EXPECT_EQ(total, sameAsStars);
    EXPECT_LT(sameAsPlain, total);

    // Normal: a one-pixel border one pixel in; hot: two pixels of the hot colour.
    Canvas c(kWidth, kHeight);
    Paint(c);
    EXPECT_EQ(dlg.background, c.At(10, 20));
    EXPECT_EQ(RGB(1, 2, 3), c.At(11, 20));
    EXPECT_EQ(RGB(255, 255, 255), c.At(12, 20));
    dlg.Mouse(WM_MOUSEMOVE, 100, 12);
    Paint(c);
    EXPECT_EQ(RGB(4, 5, 6), c.At(10, 20));
    EXPECT_EQ(RGB(4, 5, 6), c.At(11, 20));
    EXPECT_TRUE(manager->OnMouseCursor(CPoint(100, 12)));
    EXPECT_EQ(::LoadCursor(nullptr, IDC_IBEAM), ::GetCursor());
    edit->SetEnabled(false, true);  // a disabled hot edit loses its hot border
    Paint(c);
    EXPECT_EQ(dlg.background, c.At(10, 20));
    EXPECT_EQ(RGB(1, 2, 3), c.At(11, 20));
}

using WatchedEdit = Watched<ZDUI_Edit>;

TEST_F(TextControlsTest, EditRemovedWhileEditing) {
    ZDUI_Edit* edit = Add(new WatchedEdit, 41, CRect(10, 10, 200, 40), L"text");
    dlg.Click(50, 20);
    HWND hEdit = NativeEdit();
    ASSERT_NE(nullptr, hEdit);
    ZDUI_Edit copy(*edit);  // a copy never shares the native edit
    manager->RemoveControl(41u);
    EXPECT_EQ(1, Log().destroyed);
    EXPECT_FALSE(::IsWindow(hEdit));
    PumpMessagesUntil([] { return false; }, 200);
    EXPECT_EQ(0, Log().zombieCalls);
    EXPECT_STREQ(L"text", copy.GetText());
}

TEST_F(TextControlsTest, GroupBoxFrameAndCaptionGap) {
    const CRect pos(20, 20, 220, 120);
    ZDUI_GroupBox* box = Add(new ZDUI_GroupBox, 51, pos, L"    ");  // a caption without ink
    box->SetFont(&sharp);
    Canvas c(kWidth, kHeight);
    Paint(c);
    CSize extent;
    {
        CClientDC dc(&dlg);
        dc.SelectObject(&sharp);
        ::GetTextExtentPoint32W(dc.GetSafeHdc(), L"    ", 4, &extent);
    }
    const int top = pos.top + extent.cy / 2;
    ASSERT_LT(pos.left + 20 + extent.cx + 10, pos.right - 10);
    EXPECT_EQ(dlg.background, c.At(pos.left + 12, top));  // the gap
    EXPECT_EQ(dlg.background, c.At(pos.left + 18 + extent.cx, top));
    const COLORREF edge = c.At(pos.right - 20, top);
    EXPECT_NE(dlg.background, edge);
    EXPECT_EQ(edge, c.At(pos.left, pos.top + 50));  // left edge
    EXPECT_EQ(dlg.background, c.At(pos.left + 20, pos.top + 1));  // above the frame
    // Empty caption: the frame's top edge at the control's top, whole.
    box->SetText(L"", false);
    Paint(c);
    EXPECT_EQ(edge, c.At(pos.left + 12, pos.top));
    // Never the hover or pressed control.
    EXPECT_FALSE(box->OnMouseMove(CPoint(50, 50)));
    EXPECT_FALSE(box->OnLButtonDown(CPoint(50, 50)));
    EXPECT_FALSE(box->OnMouseCursor(CPoint(50, 50)));
}

TEST_F(TextControlsTest, ImageControlStretchesItsPicture) {
    const CellStrip strip = WriteCellStrip(L"imagecontrol.png", 2, 10, 10, 7);
    const CString folder = manager->GetResPath();
    ZDUI_ImageControl* image = Add(new ZDUI_ImageControl, 61, CRect(10, 10, 110, 60), L"");
    wchar_t cwd[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, cwd);
    manager->SetResPath(cwd);
    image->SetAttribute(L"image", L"imagecontrol.png");
    Canvas c(kWidth, kHeight);
    Paint(c);
    EXPECT_EQ(0, strip.CellOf(c.At(15, 15)));
    EXPECT_EQ(1, strip.CellOf(c.At(100, 50)));  // the whole picture over the control
    EXPECT_EQ(0, strip.CellOf(c.At(55, 15)));
    image->SetManager(nullptr);
    Paint(c);
    EXPECT_EQ(dlg.background, c.At(15, 15));
    image->SetManager(manager);
    manager->SetResPath(folder);
}

}  // namespace

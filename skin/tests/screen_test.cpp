// A shown skinned dialog with every kind of control, painted through WM_PAINT:
// pixels read from the screen, the tooltip, and a screenshot for people to look at
// (build/screenshots/skin_controls.png).
#include <gtest/gtest.h>

#include <string>

#include "cell_strips.h"
#include "host_dialog.h"
#include "screenshots.h"
#include "skin/ZDMFC_ComboBox.h"
#include "skin/ZDUI_Button.h"
#include "skin/ZDUI_CheckBox.h"
#include "skin/ZDUI_RadioBox.h"
#include "skin/ZDUI_TabButton.h"

namespace {

// Shows one dialog with windowless skin controls and real skinned child windows, then judges it by
// the pixels that reach the screen. The suite's setup builds everything once, and the tests share
// that dialog through static members, so a test that hovers a control has to send the leave
// message before it ends. Input is sent straight to the dialog, after which painting is forced and
// messages are pumped before a pixel is read. Client points become screen points by adding the
// fixed origin, so the dialog must stay there and uncovered.
const int kWidth = 520, kHeight = 300;
const CPoint kOrigin(60, 60);  // the dialog's client area on the screen
const COLORREF kPanel = RGB(0x33, 0x33, 0x33), kText = RGB(0xE0, 0xE0, 0xE0);

// Lets the window system deliver what is pending (painting, mapping).
void Pump(DWORD ms) {
    // The tick count wraps around, so the loop tests the sign of the difference instead of
    // comparing the values. Starting at 0xFFFFFFF0 with 100 ms, the end is 0x54; a plain "now <
    // end" would stop at once.
    const DWORD end = ::GetTickCount() + ms;
    do {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(10);
    } while ((LONG)(::GetTickCount() - end) < 0);
}

COLORREF ScreenPixel(int x, int y) {
    // The screen's own DC, so this reads whatever is really visible there, including another
    // window lying on top.
    HDC screen = ::GetDC(nullptr);
    const COLORREF c = ::GetPixel(screen, x, y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

// The dialog every test here looks at, shown once for the suite.
class ScreenTest : public ::testing::Test {
protected:
    // Built once for the suite, because gtest makes a new fixture object for each test and showing
    // the dialog takes most of a second.
    static void SetUpTestSuite() {
        strip = new CellStrip(WriteCellStrip(L"screen_strip.png", 4, 24, 24, 4));
        // Tab cells in the studio's look: normal, hover, selected (an accent line below).
        Picture tabs = Strip(80, 30, {Rgba{0x33, 0x33, 0x33, 255}, Rgba{0x41, 0x41, 0x41, 255}, Rgba{0x1D, 0x1D, 0x1D, 255}});
        // The third 80 pixel cell starts at x = 160; the accent fills its lowest three rows, 27 to
        // 29.
        tabs.FillRect(160, 27, 240, 30, Rgba{0x4C, 0xA2, 0xE1, 255});
        WriteFile(L"tab_strip.png", EncodePng(tabs, {PngKind::Rgb}));
        dlg = new HostDialog;
        ASSERT_TRUE(dlg->Open(kWidth, kHeight));
        dlg->background = RGB(0x1D, 0x1D, 0x1D);
        ZDUI_Manager* m = dlg->GetDuiManager();
        // Shared by the check boxes, radio boxes, tabs and the edit, so it must outlive this
        // function. The negative height below asks for 14 pixel characters, without the extra line
        // spacing.
        CFont* font = new CFont;
        font->CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, L"微软雅黑");

        // The studio's pictures, named relative to the library's folder as the skin attributes are.
        auto button = [&](UINT id, LPCWSTR picture, int x, int y, int w, int h, LPCWSTR tip) {
            ZDUI_Button* b = new ZDUI_Button;
            b->CreateControl(id, L"", m, CRect(x, y, x + w, y + h), L"", true);
            b->SetAttribute(L"image", picture);
            b->SetImageStatus(false);
            b->SetToolTip(tip);
            m->AddControl(b);
            // Returned so that a caller can go on adjusting it, as is done for the disabled
            // button.
            return b;
        };
        // The title buttons are placed from the right edge: 520 - 99 = 421, then 454 and 487, each
        // 22 wide with 11 between them.
        button(1, L"res\\btn_set.png", kWidth - 99, 7, 22, 22, L"设置");
        button(2, L"res\\btn_min.png", kWidth - 66, 7, 22, 22, L"最小化");
        button(3, L"res\\btn_close.png", kWidth - 33, 7, 22, 22, L"关闭");
        button(10, L"res\\btn_reset.png", 20, 50, 55, 27, L"重置");
        button(11, L"res\\btn_autokey.png", 85, 50, 55, 27, L"自动抠像");
        button(12, L"res\\btn_tranwnd_open.png", 150, 48, 33, 32, L"打开");
        ZDUI_Button* disabled = button(13, L"res\\btn_tranwnd_del.png", 193, 48, 33, 32, L"删除");
        disabled->SetEnabled(false, false);
        button(14, L"res\\btn_campos1.png", 236, 46, 43, 37, L"位置一");
        button(15, L"res\\btn_campos4.png", 289, 46, 43, 37, L"位置四");
        button(16, L"res\\btn_mall.png", kWidth - 166, 7, 56, 22, L"商城");

        // A test strip whose first cell has a known colour, for the paint check.
        ZDUI_Button* probe = new ZDUI_Button;
        // Exactly 24 x 24, the size of one strip cell. The tests hover it at (480, 60) and read
        // its colour at (472, 52), both inside.
        probe->CreateControl(20, L"probe", m, CRect(470, 50, 494, 74), L"", true);
        probe->SetImage(strip->file.c_str(), BMPFMT_AUTO, 0xFFFFFFFF);
        probe->SetToolTip(L"探针");
        m->AddControl(probe);

        // Takes a control already made by the caller, so that radio boxes can pass through the
        // same setup as check boxes.
        auto check = [&](ZDUI_CheckBox* c, UINT id, int x, int y, LPCWSTR text, LPCWSTR picture, int w, int h) {
            c->CreateControl(id, L"", m, CRect(x, y, x + w, y + h), text, true);
            c->SetAttribute(L"image", picture);
            c->SetFont(font);
            c->SetTextColor(kText, false);
            m->AddControl(c);
            return c;
        };
        check(new ZDUI_CheckBox, 30, 20, 100, L"美颜", L"res\\btn_checkbox.png", 90, 24)->SetCheck(true, false);
        check(new ZDUI_CheckBox, 31, 120, 100, L"字幕", L"res\\btn_checkbox.png", 90, 24);
        for (int i = 0; i < 3; ++i) {
            static const wchar_t* kRates[] = {L"高", L"中", L"低"};
            ZDUI_RadioBox* r = new ZDUI_RadioBox;
            check(r, 40 + i, 230 + 70 * i, 100, kRates[i], L"res\\btn_checkbox.png", 60, 24);
            // Set through r because the lambda returns the check box type. The box joins its group
            // before the first one is checked.
            r->SetGroup(1);
            if (i == 0) r->SetCheck(true, false);
        }
        check(new ZDUI_CheckBox, 50, 20, 140, L"", L"res\\btn_playpause.png", 46, 46)->SetCheck(true, false);
        check(new ZDUI_CheckBox, 51, 80, 142, L"", L"res\\btn_company.png", 42, 42);
        check(new ZDUI_CheckBox, 52, 136, 146, L"", L"res\\btn_camvorh.png", 33, 33);

        static const wchar_t* kTabs[] = {L"res\\tab_setview_cef.png", L"res\\tab_setview_mpgs.png",
                                         L"res\\tab_setview_gifs.png", L"res\\tab_setview_mp3.png"};
        for (int i = 0; i < 4; ++i) {
            ZDUI_RadioBox* t = new ZDUI_RadioBox;
            t->CreateControl(60 + i, L"", m, CRect(0, 200 - 0, 51, 247), L"", true);
            // This call decides the final place, replacing the rectangle given at creation: left
            // edges 190, 245, 300 and 355, with 4 pixels between the 51 wide tabs.
            t->SetPos(190 + 55 * i, 140, 51, 47, false);
            t->SetAttribute(L"image", kTabs[i]);
            m->AddControl(t);
            t->SetGroup(2);
            if (i == 1) t->SetCheck(true, false);
        }
        for (int i = 0; i < 3; ++i) {
            ZDUI_TabButton* t = new ZDUI_TabButton;
            // Each tab is 80 x 30, matching a cell of the tab strip: 20 to 100, 110 to 190 and 200
            // to 280.
            t->CreateControl(70 + i, L"", m, CRect(20 + 90 * i, 250, 100 + 90 * i, 280),
                             i == 0 ? L"素材" : i == 1 ? L"音乐" : L"美颜", true);
            t->SetImage(L"tab_strip.png", BMPFMT_PNG, 0xFFFFFFFF);
            t->SetFont(font);
            t->SetTextColor(kText, false);
            t->SetCheckTextColor(RGB(0x4C, 0xA2, 0xE1), false);
            m->AddControl(t);
            // Group 3 keeps the tabs apart from the radio boxes in groups 1 and 2, so each group
            // has its own checked member.
            t->SetGroup(3);
            if (i == 0) t->SetCheck(true, false);
        }

        // The skinned MFC controls, in the studio's dark colours.
        edit = new ZDMFC_Edit;
        // Unlike the controls above, this and the two combo boxes are child windows with handles
        // of their own, and the dialog is their parent.
        edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(300, 252, 500, 276), dlg, 900);
        edit->SetFont(font);
        edit->SetWindowText(L"D:\\录制\\视频");
        edit->SetEnableColor(kText, kPanel, RGB(0x69, 0x69, 0x69));
        combo = new ZDMFC_ComboBox;
        // The height of 120 covers the opened list; the closed field is much lower, which is why
        // the colour test asks for the real rectangle.
        combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN, CRect(300, 200, 500, 320), dlg, 901);
        combo->AddString(L"Qelmora Test Camera");
        combo->AddString(L"NDI: studio");
        combo->SetCurSel(0);
        disabledCombo = new ZDMFC_ComboBox;
        disabledCombo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(20, 200, 170, 320), dlg, 902);
        disabledCombo->AddString(L"1920 x 1080");
        disabledCombo->EnableWindow(FALSE);

        // Moves the dialog to the origin that At() counts from. SWP_NOSIZE makes the two zero
        // sizes meaningless.
        dlg->SetWindowPos(&CWnd::wndTop, kOrigin.x, kOrigin.y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        dlg->UpdateWindow();
        // The first wait lets the window appear. The full redraw after it, with frame and
        // children, makes sure that later reads do not meet a half-painted state.
        Pump(500);
        ::RedrawWindow(dlg->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
        Pump(300);
    }
    static void TearDownTestSuite() {
        // Destroying the dialog takes the child windows with it, so the control objects deleted
        // next no longer have a live window.
        dlg->DestroyWindow();
        delete edit;
        delete combo;
        delete disabledCombo;
        delete dlg;
        delete strip;
    }

    // The client point on the screen.
    static COLORREF At(int x, int y) { return ScreenPixel(kOrigin.x + x, kOrigin.y + y); }

    // Static, since setup fills them once and every later fixture object must see the same dialog.
    static HostDialog* dlg;
    static CellStrip* strip;
    static ZDMFC_Edit* edit;
    static ZDMFC_ComboBox* combo;
    static ZDMFC_ComboBox* disabledCombo;
};
HostDialog* ScreenTest::dlg;
CellStrip* ScreenTest::strip;
ZDMFC_Edit* ScreenTest::edit;
ZDMFC_ComboBox* ScreenTest::combo;
ZDMFC_ComboBox* ScreenTest::disabledCombo;

TEST_F(ScreenTest, PaintShowsTheBackgroundAndTheControls) {
    ASSERT_TRUE(dlg->IsWindowVisible());
    // The controls start at x = 20 and end at y = 280, so this point shows bare background.
    EXPECT_EQ(RGB(0x1D, 0x1D, 0x1D), At(5, 290));  // DoPaint's background
    EXPECT_EQ(Ref(strip->colors[0]), At(472, 52));   // the probe's normal cell
    // A move over it repaints it in its hover cell.
    dlg->Mouse(WM_MOUSEMOVE, 480, 60);
    // Paints at once; the short pump after it gives the result time to reach the screen.
    dlg->UpdateWindow();
    Pump(100);
    EXPECT_EQ(Ref(strip->colors[1]), At(472, 52));
    // Ends the hover, which also hands the dialog to the next test in its normal state.
    dlg->SendMessage(WM_MOUSELEAVE);
    dlg->UpdateWindow();
    Pump(100);
    EXPECT_EQ(Ref(strip->colors[0]), At(472, 52));
}

TEST_F(ScreenTest, TooltipAppearsOnHover) {
    ::SetCursorPos(kOrigin.x + 480, kOrigin.y + 60);
    // Moving the real cursor produces mouse messages of its own; they are handled here, before the
    // simulated ones.
    Pump(100);
    dlg->Mouse(WM_MOUSEMOVE, 480, 60);  // arms hover tracking
    // Sent directly instead of waiting for the system's hover time to pass.
    dlg->SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(480, 60));
    HWND tip = dlg->GetDuiManager()->GetTooltipHwnd();
    ASSERT_NE(nullptr, tip);
    Pump(200);
    EXPECT_TRUE(::IsWindowVisible(tip));
    wchar_t text[32] = {};
    TTTOOLINFOW info = {};
    // This size ends before the structure's last member, which older common controls do not know
    // and would reject.
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = dlg->m_hWnd;
    // Tools are looked up by window and id together; here both are the dialog's handle.
    info.uId = (UINT_PTR)dlg->m_hWnd;
    info.lpszText = text;
    ::SendMessageW(tip, TTM_GETTEXTW, 32, (LPARAM)&info);
    EXPECT_STREQ(L"探针", text);
    // One tool serves the whole dialog, however many controls have a tip, and its text is the
    // hovered control's.
    EXPECT_EQ(1, (int)::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));

    // A move within the control keeps it; leaving hides it (each move arms the
    // tracking again); a hover without a move in between is not passed on.
    dlg->Mouse(WM_MOUSEMOVE, 481, 60);
    Pump(100);
    EXPECT_TRUE(::IsWindowVisible(tip));
    dlg->SendMessage(WM_MOUSELEAVE);
    Pump(100);
    EXPECT_FALSE(::IsWindowVisible(tip));
    dlg->SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(480, 60));
    Pump(100);
    EXPECT_FALSE(::IsWindowVisible(tip));
}

TEST_F(ScreenTest, SkinnedEditAndComboBoxColours) {
    CRect editRect;
    edit->GetClientRect(&editRect);
    // Converts the rectangle in place from the edit's client coordinates to the dialog's, which is
    // what At() expects.
    edit->MapWindowPoints(dlg, &editRect);
    // Close to the right edge, away from the short text at the left.
    EXPECT_EQ(kPanel, At(editRect.right - 3, editRect.top + 2));  // the enabled background
    CRect comboRect;
    // The window rectangle is needed because the frame is painted on the outermost pixels.
    combo->GetWindowRect(&comboRect);
    dlg->ScreenToClient(&comboRect);
    // A COLORREF stores blue in the high byte, so 0xE1A24C is RGB(0x4C, 0xA2, 0xE1), the accent
    // colour of the tabs.
    EXPECT_EQ((COLORREF)0xE1A24C, At(comboRect.left, comboRect.top));  // the enabled frame
    EXPECT_EQ(RGB(255, 255, 255), At(comboRect.right - 5, comboRect.top + 1));  // the button column
    CRect offRect;
    disabledCombo->GetWindowRect(&offRect);
    dlg->ScreenToClient(&offRect);
    EXPECT_EQ((COLORREF)0x969696, At(offRect.left, offRect.top));  // the disabled frame
    EXPECT_EQ((COLORREF)0x7D7D7D, At(offRect.right - 5, offRect.top + 1));
    EXPECT_EQ(RGB(255, 255, 255), At(offRect.left + 2, offRect.top + 2));  // a drop list keeps the enabled field
}

TEST_F(ScreenTest, SavesAScreenshot) {
    ::RedrawWindow(dlg->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump(200);
    // The client area in screen coordinates: (60, 60) to (580, 360).
    const RECT area = {kOrigin.x, kOrigin.y, kOrigin.x + kWidth, kOrigin.y + kHeight};
    EXPECT_TRUE(studio_test::SaveScreenshot(L"skin_controls.png", area));
}

}  // namespace

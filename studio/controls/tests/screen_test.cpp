// The controls on a shown window, read back from the screen: the grid's background,
// frames, selection, pictures (opaque and half transparent), thumb and captions
// (against a reference rendering), the side bar's rows, the sliders' cells, the combo
// box's faces and list, the value edits; the restyled menu open. Screenshots:
// build/screenshots/studio_controls.png and studio_popup_menu.png.
#include <gtest/gtest.h>

#include "canvas.h"
#include "controls/ColorComboBox.h"
#include "controls/ImageListCtrl.h"
#include "controls/MenuHook.h"
#include "controls/MySideBar.h"
#include "controls/MySliderCtrl.h"
#include "controls/SearchEdit.h"
#include "controls/ZDMenu.h"
#include "menu_owner.h"
#include "recording_parent.h"
#include "res_pictures.h"
#include "screenshots.h"
#include "ui_responder.h"
#include "ui_wait.h"

namespace {

const int kWidth = 760, kHeight = 320;
// Plain, distinct colours, so one pixel is enough to tell which picture, or which face of the
// combo box, is showing.
const Rgba kThumbCell = {0xE0, 0x40, 0x40, 255}, kChannelCell = {0x40, 0x40, 0xE0, 255};
const Rgba kComboNormal = {0x2A, 0x6A, 0x2A, 255}, kComboHover = {0x6A, 0x2A, 0x6A, 255};
const COLORREF kGridBk = RGB(0x1D, 0x1D, 0x1D), kCaption = RGB(0x84, 0x84, 0x84);

// Opens the grid's own layout to the tests, so that they sample where the control really put
// things. ItemRect does not check its index, which must be below the number of items added.
class GridProbe : public ImageListCtrl {
public:
    CRect ItemRect(int i) const { return CRect(m_items[i].rect); }
    CRect Thumb() const { return m_thumbRect; }
    int CellHeight() const { return m_cellHeight; }
};

class SliderProbe : public CMySliderCtrl {
public:
    CRect Thumb() const { return m_rcThumb; }
};

// Every control in one window, shown once for the suite.
class ScreenTest : public ::testing::Test {
protected:
    // Builds the controls in a fixed order and leaves them up for all tests of the suite. State
    // carries over from test to test, so one that changes a control must put it back, as the combo
    // box test does with its hover and its list.
    static void SetUpTestSuite() {
        host = new RecordingParent;
        ASSERT_TRUE(host->Open(kWidth, kHeight, 60, 60));

        // A slider made while its pictures are missing paints its background only.
        RemoveResPicture(L"Thumb2.png");
        RemoveResPicture(L"Channel.png");
        bare = new SliderProbe;
        bare->Create(WS_VISIBLE, CRect(330, 200, 630, 218), host, 5001);
        // The pictures are written after the bare slider and before the other two. Moving these
        // lines up would give the bare slider its pictures; moving them below the loop would take
        // them from the others.
        WriteResPicture(L"Thumb2.png", Picture(20, 18, kThumbCell));
        WriteResPicture(L"Channel.png", Picture(100, 6, kChannelCell));
        // Two faces of 140 x 23 in one strip, the normal one first and the hover one second.
        WriteResPicture(L"Bkcombox_140.png", Strip(140, 23, {kComboNormal, kComboHover}, false));
        WriteFile(L"red.bmp", EncodeBmp(Picture(16, 16, Rgba{255, 0, 0, 255}), 24));
        // Alpha 128 over a zero background gives 255 x 128 / 255 = 128, the red that the grid test
        // looks for.
        WriteFile(L"half_red.png", EncodePng(Picture(16, 16, Rgba{255, 0, 0, 128})));

        grid = new GridProbe;
        grid->Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 300, 300), host, 4006);
        grid->AddItem(L"red.bmp", L"红");
        grid->AddItem(L"half_red.png", L"半透明");
        grid->AddItem(L"red.bmp", L"一个非常非常非常长的背景名字");
        // Four fillers bring the grid to seven items; the grid test needs its scroll thumb to be
        // there.
        for (int i = 3; i < 7; ++i) grid->AddItem(L"red.bmp", L"bk");
        grid->RecalcLayout();
        // Item 0 is selected and item 1 is not, so the selection frame can be checked both ways.
        grid->SetItemSelected(0, true);

        bar = new CMySideBar;
        bar->Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(320, 0, 520, 150), host, 0xFFFF);
        for (const wchar_t* name : {L"背景#1", L"贴纸#2", L"素材#3"}) bar->AddItem(name, L"");
        bar->SetCurSel(1);

        for (int i = 0; i < 2; ++i) {
            sliders[i] = new SliderProbe;
            // The two sliders are 18 px high and 20 px apart, at y = 160 and 180, which leaves y =
            // 200 to the bare one.
            sliders[i]->Create(WS_VISIBLE | TBS_TOOLTIPS, CRect(330, 160 + 20 * i, 630, 178 + 20 * i), host, 5020 + i);
            // The range comes before the positions: a trackbar starts with 0 to 100 and would cut
            // 150 down to its upper end.
            sliders[i]->SetRange(-300, 300);
        }
        sliders[0]->SetPos(0);
        sliders[1]->SetPos(150);

        combo = new CColorComboBox;
        // For a combo box the height given at creation includes the dropped list, hence 170 px for
        // a 23 px face.
        combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(330, 230, 470, 400), host, 6027);
        // Index -1 sets the height of the closed face, index 0 that of the list rows.
        combo->SetItemHeight(-1, 23);
        combo->SetItemHeight(0, 25);
        for (const wchar_t* name : {L"Qelmora Test Camera", L"NDI: studio", L"屏幕"}) combo->AddString(name);
        combo->SetCurSel(0);

        edit = new CSearchEdit;
        edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_CENTER, CRect(540, 20, 620, 44), host, 5027);
        edit->SetWindowText(L"128");
        valueEdit = new CSearchEdit;
        valueEdit->Create(0x58800801, CRect(540, 60, 620, 84), host, 5028);
        valueEdit->SetWindowText(L"64");

        // The checks read the screen, so a window lying over the host would be sampled in its
        // place. The zero position and size are ignored because of the two NO flags.
        host->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        Redraw();
    }
    static void TearDownTestSuite() {
        // The children go before the host that owns their windows. Deleting through CWnd pointers
        // works because CWnd's destructor is virtual.
        for (CWnd* w : std::initializer_list<CWnd*>{grid, bar, sliders[0], sliders[1], bare, combo, edit, valueEdit})
            delete w;
        delete host;
    }
    // Repaints everything and waits until the screen shows a known pixel of each control.
    static void Redraw() {
        // RDW_UPDATENOW has the windows paint before the call returns, but the result can reach
        // the screen later, so the pixels are polled afterwards.
        host->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
        const CRect first = grid->ItemRect(0);
        ASSERT_TRUE(PumpUntil([&] {
            // The sample points lie on what is painted last or is easiest to tell apart: the
            // selection frame, the selected row, the thumb, the combo box face, the edit's field
            // and the bare background.
            return At(grid, first.left - 2, first.CenterPoint().y) == RGB(255, 210, 0) &&
                   At(bar, 1, 45) == RGB(0x38, 0x38, 0x38) &&
                   At(sliders[1], sliders[1]->Thumb().CenterPoint().x, 2) == Ref(kThumbCell) &&
                   At(combo, 130, 3) == Ref(kComboNormal) && At(valueEdit, 2, 5) == RGB(0x32, 0x32, 0x32) &&
                   At(bare, 150, 9) == RGB(0x1D, 0x1D, 0x1D);
        })) << "the controls never showed on the screen";
    }
    static COLORREF At(CWnd* pWnd, int x, int y) { return ClientPixel(pWnd, x, y); }

    static RecordingParent* host;
    static GridProbe* grid;
    static CMySideBar* bar;
    static SliderProbe* sliders[2];
    static SliderProbe* bare;
    static CColorComboBox* combo;
    static CSearchEdit* edit;
    static CSearchEdit* valueEdit;
};
// Static pointers start out null, so if the setup stops early the teardown's deletes do nothing
// for controls that were not made.
RecordingParent* ScreenTest::host;
GridProbe* ScreenTest::grid;
CMySideBar* ScreenTest::bar;
SliderProbe* ScreenTest::sliders[2];
SliderProbe* ScreenTest::bare;
CColorComboBox* ScreenTest::combo;
CSearchEdit* ScreenTest::edit;
CSearchEdit* ScreenTest::valueEdit;

TEST_F(ScreenTest, GridShowsBackgroundFramesSelectionPicturesAndThumb) {
    const CRect first = grid->ItemRect(0), second = grid->ItemRect(1), third = grid->ItemRect(2);
    EXPECT_EQ(kGridBk, At(grid, 250, 250));
    // One point on a left edge and one on a top edge, taken from two unselected items.
    EXPECT_EQ(RGB(0x94, 0x94, 0x94), At(grid, second.left, second.CenterPoint().y));
    EXPECT_EQ(RGB(0x94, 0x94, 0x94), At(grid, third.CenterPoint().x, third.top));
    EXPECT_EQ(RGB(255, 210, 0), At(grid, first.left - 2, first.CenterPoint().y));  // 2 px outside
    EXPECT_EQ(kGridBk, At(grid, second.left - 2, second.CenterPoint().y));         // not selected
    EXPECT_EQ(RGB(255, 0, 0), At(grid, first.CenterPoint().x, first.CenterPoint().y));
    // Half-transparent red over the thumbnail's zero background: about half red.
    EXPECT_TRUE(Near(RGB(128, 0, 0), At(grid, second.CenterPoint().x, second.CenterPoint().y), 3))
        << std::hex << At(grid, second.CenterPoint().x, second.CenterPoint().y);
    const CRect thumb = grid->Thumb();
    // The thumb's position comes from the grid, so this checks that it was painted where the
    // layout says it is.
    EXPECT_EQ(RGB(128, 128, 128), At(grid, thumb.CenterPoint().x, thumb.CenterPoint().y));
}

// The caption box of an item drawn as the grid draws it: the font, colours and
// the shortening rule, rendered apart and compared with the screen.
TEST_F(ScreenTest, CaptionsMatchAReferenceRendering) {
    CFont font;
    // The size is in tenths of a point: 100 means 10 points.
    font.CreatePointFont(100, L"微软雅黑");
    // One capture serves both captions, so they are compared with the same moment on the screen.
    const auto shot = CaptureClient(grid);
    // Item 1 has a caption that fits, item 2 one that must be shortened.
    for (int i : {1, 2}) {
        const CRect item = grid->ItemRect(i);
        const CRect box(0, 0, item.Width(), 24);
        Canvas reference(box.Width(), box.Height(), kGridBk);
        HGDIOBJ old = reference->SelectObject(font.GetSafeHandle());
        reference->SetBkColor(kGridBk);
        reference->SetTextColor(kCaption);
        CString text = i == 1 ? L"半透明" : L"一个非常非常非常长的背景名字";
        // Measured after the font is selected, since the extent depends on it.
        const CSize extent = reference->GetTextExtent(text);
        if (extent.cx >= item.Width()) {
            ASSERT_EQ(2, i) << "the short caption fits";
            // Whole-number average character width, then four characters fewer to make room for
            // the dots. With an item 100 px wide and 14 characters taking 182 px: 182 / 14 = 13,
            // 100 / 13 = 7, 7 - 4 = 3, so three characters and "..." remain.
            const int keep = item.Width() / (extent.cx / text.GetLength()) - 4;
            text = text.Left(keep) + L"...";
        }
        CRect drawBox(box);
        reference->DrawText(text, &drawBox, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // The old font goes back in before the canvas and the font are destroyed; a GDI font
        // should not be deleted while a DC still has it selected.
        reference->SelectObject(old);
        int differing = 0, ink = 0;
        for (int y = 0; y < box.Height(); ++y) {
            for (int x = 0; x < box.Width(); ++x) {
                const COLORREF want = reference.At(x, y);
                // Ink counts the reference's own text pixels. Without it, an empty reference would
                // match an empty caption and the test would prove nothing.
                ink += want != kGridBk;
                // The caption band starts right below the picture cell, CellHeight under the
                // item's top.
                differing += !Near(want, shot->At(item.left + x, item.top + grid->CellHeight() + y), 8);
            }
        }
        EXPECT_GT(ink, 20) << i;
        EXPECT_LE(differing, 4) << "caption of item " << i;
    }
}

TEST_F(ScreenTest, SideBarHighlightsTheSelectedRowFromTheLeftEdge) {
    // Rows are 30 px high, so the selected row 1 covers y = 30 to 59 and y = 45 is its middle.
    // Three rows end at 90, which puts y = 120 on empty background.
    EXPECT_EQ(RGB(0x38, 0x38, 0x38), At(bar, 1, 45));
    EXPECT_EQ(RGB(0x38, 0x38, 0x38), At(bar, 195, 45));
    EXPECT_EQ(RGB(0x1D, 0x1D, 0x1D), At(bar, 1, 15));
    EXPECT_EQ(RGB(0x1D, 0x1D, 0x1D), At(bar, 100, 120));
    const auto shot = CaptureClient(bar);
    int selectedInk = 0, plainInk = 0;
    for (int x = 10; x < 120; ++x) {
        for (int y = 0; y < 30; ++y) {
            // The same columns and rows are read in both bar rows, 30 px apart. The wide tolerance
            // of 40 lets blended text edges count.
            selectedInk += Near(shot->At(x, 30 + y), RGB(255, 214, 52), 40);
            plainInk += Near(shot->At(x, y), RGB(166, 166, 166), 40);
        }
    }
    EXPECT_GT(selectedInk, 20);
    EXPECT_GT(plainInk, 20);
}

TEST_F(ScreenTest, SlidersShowTheirCellsAtTheValue) {
    for (SliderProbe* s : sliders) {
        const CRect thumb = s->Thumb();
        EXPECT_EQ(Ref(kThumbCell), At(s, thumb.CenterPoint().x, 2));
        // The channel picture is 6 px high in an 18 px slider: y = 9 hits it, while y = 2 in the
        // same column is above it and shows the background.
        EXPECT_EQ(Ref(kChannelCell), At(s, thumb.right + 5, 9));
        EXPECT_EQ(RGB(0x1D, 0x1D, 0x1D), At(s, thumb.right + 5, 2));
    }
    // The slider is 300 px wide and the thumb 20, so the centre travels 280 px starting from 10.
    // Value 0 is halfway: 10 + 140 = 150. Value 150 is 450 / 600 of the way: 10 + 210 = 220.
    EXPECT_EQ(150, sliders[0]->Thumb().CenterPoint().x);  // value 0 of -300..300
    EXPECT_EQ(220, sliders[1]->Thumb().CenterPoint().x);  // value 150
    // The middle row, where a channel would be, shows background at both ends and in the centre.
    for (int x : {2, 150, 298}) EXPECT_EQ(RGB(0x1D, 0x1D, 0x1D), At(bare, x, 9));
}

TEST_F(ScreenTest, ComboBoxFacesAndList) {
    // Polls one pixel with a long limit, because a face changes on the screen some time after the
    // message that causes it.
    auto shows = [](CWnd* pWnd, int x, int y, COLORREF color) {
        return PumpUntil([&] { return At(pWnd, x, y) == color; }, 30000);
    };
    EXPECT_TRUE(shows(combo, 130, 3, Ref(kComboNormal)));
    // The pointer really over the box, so the leave tracking does not end the hover at once.
    CPoint over(60, 10);
    combo->ClientToScreen(&over);
    ::SetCursorPos(over.x, over.y);
    Mouse(combo, WM_MOUSEMOVE, 60, 10);
    EXPECT_TRUE(shows(combo, 130, 3, Ref(kComboHover)));
    // Sent by hand, so the return to the normal face does not depend on when the system notices
    // the pointer leaving.
    combo->SendMessage(WM_MOUSELEAVE);
    EXPECT_TRUE(shows(combo, 130, 3, Ref(kComboNormal)));
    ::SetCursorPos(0, 0);

    combo->ShowDropDown(TRUE);
    COMBOBOXINFO info;
    ASSERT_TRUE(combo->GetComboBoxInfo(&info));
    CWnd list(info.hwndList);
    EXPECT_TRUE(shows(&list, 3, 12, RGB(0xBE, 0xBE, 0xBE)));       // the selected item
    // List rows are 25 px high, so 12 is the middle of the first and 37 the middle of the second.
    EXPECT_TRUE(shows(&list, 3, 25 + 12, RGB(0x56, 0x56, 0x56)));  // the next one
    // CWnd's destructor destroys a window it still holds; clearing the handle leaves the list to
    // the combo box.
    list.m_hWnd = nullptr;
    combo->ShowDropDown(FALSE);
    Pump(200);
}

// Plain sum of the channels, from 0 for black to 765 for white.
int Brightness(COLORREF c) {
    return GetRValue(c) + GetGValue(c) + GetBValue(c);
}

// The brightest pixel of the window's client area: the text's colour on a dark field.
COLORREF Brightest(CWnd* pWnd) {
    const auto shot = CaptureClient(pWnd);
    COLORREF best = 0;
    for (int y = 0; y < shot->height(); ++y)
        for (int x = 0; x < shot->width(); ++x)
            if (Brightness(shot->At(x, y)) > Brightness(best)) best = shot->At(x, y);
    return best;
}

// Enabled and disabled read-only value edits keep the field colour and readable
// text. Wine draws a disabled edit's text in its grey-text colour whatever the
// colour request says: the colours seen are printed.
TEST_F(ScreenTest, ValueEditsKeepTheirField) {
    for (CSearchEdit* e : {edit, valueEdit}) {
        CRect client;
        e->GetClientRect(&client);
        // Close to the left edge at half height, clear of the centred text.
        EXPECT_EQ(RGB(0x32, 0x32, 0x32), At(e, 2, client.Height() / 2));
        const COLORREF text = Brightest(e);
        // The field's own brightness is 3 x 50 = 150, so the text has to come out above 300.
        EXPECT_GT(Brightness(text), Brightness(RGB(0x32, 0x32, 0x32)) + 150) << "no readable text";
        printf("value edit %s: text 0x%06lX (grey-text colour 0x%06lX)\n", e == edit ? "enabled" : "disabled read-only",
               (unsigned long)text, (unsigned long)::GetSysColor(COLOR_GRAYTEXT));
    }
    // Full white is required of the enabled edit alone; the disabled one may be drawn in the
    // system's grey.
    EXPECT_EQ(RGB(255, 255, 255), Brightest(edit));
}

TEST_F(ScreenTest, SavesTheControlsScreenshot) {
    // Earlier tests may have left something half repainted, so the known pixels are waited for
    // again before the picture is taken.
    Redraw();
    CRect rect(0, 0, kWidth, kHeight);
    host->ClientToScreen(&rect);
    EXPECT_TRUE(studio_test::SaveScreenshot(L"studio_controls.png", rect));
}

TEST(PopupMenuScreenTest, RestyledMenuOpen) {
    // In place before the menu opens, so that the hook sees the messages sent while the menu
    // window is being set up.
    HHOOK hook = ::SetWindowsHookEx(WH_CALLWNDPROC, &MenuHookProc, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    ZDMenu menu;
    BuildHelpMenu(menu);
    menu.SetColors(RGB(0xC8, 0xC8, 0xC8), RGB(255, 255, 255), RGB(0x5A, 0x5A, 0x5A), RGB(0x41, 0x41, 0x41),
                   RGB(0x33, 0x33, 0x33), RGB(0x1D, 0x1D, 0x1D));
    MenuOwner owner;
    owner.menu = &menu;
    ASSERT_TRUE(owner.Open(400, 260, 60, 60));
    owner.SetForegroundWindow();

    RECT window = {};
    std::vector<COLORREF> seen;
    UiResponder responder;
    // The callback looks at the menu while it is open. It writes to window and seen by reference,
    // which works because both outlive the TrackPopupMenu call below.
    responder.AnswerMenu(-1, [&](HWND hMenu) {
        ::GetWindowRect(hMenu, &window);
        // Inside the window: the icon strip and the text area of the first item,
        // read until the menu has painted (or the time is up).
        RECT client;
        ::GetClientRect(hMenu, &client);
        POINT origin = {0, 0};
        ::ClientToScreen(hMenu, &origin);
        // Tries every 20 ms for up to 10 seconds. The unsigned difference stays right even when
        // the tick count wraps round to zero.
        for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < 10000; ::Sleep(20)) {
            // Items are 20 px high, so 10 px down is the middle of the first one. The left point
            // falls in the strip, the right one in the text area, 20 px in from the edge.
            seen = {ScreenPixel(origin.x + 3, origin.y + 10), ScreenPixel(origin.x + client.right - 20, origin.y + 10)};
            if (seen[0] == RGB(0x1D, 0x1D, 0x1D) && seen[1] == RGB(0x33, 0x33, 0x33)) break;
        }
        // A 20 px margin shows the menu's edge against what lies behind it.
        const RECT shot = {window.left - 20, window.top - 20, window.right + 20, window.bottom + 20};
        studio_test::SaveScreenshot(L"studio_popup_menu.png", shot);
    });
    ::TrackPopupMenu(::GetSubMenu(menu.m_hMenu, 0), TPM_RIGHTBUTTON, 100, 100, 0, owner.m_hWnd, nullptr);
    ::UnhookWindowsHookEx(hook);

    // If no menu was recorded, the rectangle and the colours below were not filled in, so the test
    // stops here.
    ASSERT_EQ(1u, responder.Menus().size());
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(RGB(0x1D, 0x1D, 0x1D), seen[0]);
    EXPECT_EQ(RGB(0x33, 0x33, 0x33), seen[1]);
    // Every item fits the restyled window whole (the menu's own frame drawn inside it).
    ASSERT_FALSE(owner.drawn.empty());
    CRect items;
    // UnionRect ignores an empty rectangle, so the result starts from the first item drawn instead
    // of being stretched to the origin, and a repeated draw of an item changes nothing.
    for (const DRAWITEMSTRUCT& d : owner.drawn) items.UnionRect(&items, &d.rcItem);
    EXPECT_GE(items.left, 0);
    EXPECT_GE(items.top, 0);
    EXPECT_LE(items.right, window.right - window.left);
    EXPECT_LE(items.bottom, window.bottom - window.top);
}

}  // namespace

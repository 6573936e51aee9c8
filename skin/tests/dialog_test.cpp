// Window-less controls in a real skinned dialog: mouse messages sent to the host
// window move the states that the painted cells show, and clicks reach the owner
// as the skin notification with the control's id.
#include <gtest/gtest.h>

#include "canvas.h"
#include "cell_strips.h"
#include "host_dialog.h"
#include "probe_controls.h"
#include "skin/ZDUI_Button.h"
#include "skin/ZDUI_CheckBox.h"
#include "skin/ZDUI_RadioBox.h"
#include "skin/ZDUI_TabButton.h"
#include "skin/ZDUI_Wnd.h"

namespace {

// Sends mouse and window messages to a real host window and checks both ends of the path: the cell
// that each control paints, and the notification its owner receives. Controls are made with new,
// handed to the manager and deleted by it. Each image strip has cells that can be told apart by
// colour, so one pixel of a painted canvas tells the state. The host records its notices in order,
// together with the check state at that moment. The last tests cover a dialog that maps the
// notification itself and a plain window as host.
const int kWidth = 300, kHeight = 160;

class DialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A button strip holds normal, hover, pressed and disabled cells, in that order. The check
        // and radio strip repeats these four for the selected state, and the tab strip has normal,
        // hover and selected.
        button = WriteCellStrip(L"button.png", 4, 20, 10, 0);
        stacked = WriteCellStrip(L"stacked.png", 4, 20, 10, 1, false);
        box = WriteCellStrip(L"box.png", 8, 10, 10, 2);
        tab = WriteCellStrip(L"tab.png", 3, 30, 20, 3);
    }
    void SetUp() override {
        // The log is shared between tests, so it is cleared before any watched control is made, or
        // the counts of destroyed controls would include earlier ones.
        Log().Clear();
        ASSERT_TRUE(dlg.Open(kWidth, kHeight));
        manager = dlg.GetDuiManager();
        // A fatal failure in SetUp skips the test body, so the tests can use the manager without
        // checking it.
        ASSERT_EQ(&dlg, manager->GetOwnerWnd());
    }
    void TearDown() override { dlg.DestroyWindow(); }

    // Creates the control with its manager, gives it the image and hands it over. The returned
    // pointer is only borrowed and is good until the manager removes the control.
    template <class T>
    T* Add(T* control, UINT id, const CRect& pos, const CellStrip& strip, LPCWSTR text = L"") {
        control->CreateControl(id, L"", manager, pos, text, true);
        control->SetImage(strip.file.c_str(), BMPFMT_AUTO, 0xFFFFFFFF);
        manager->AddControl(control);
        return control;
    }
    // The cell shown at (x, y) of the client area, painted the way WM_PAINT paints.
    int Cell(const CellStrip& strip, int x, int y) {
        Canvas canvas(kWidth, kHeight);
        dlg.DrawDuiControls(&canvas.dc());
        // A pixel whose colour belongs to no cell gives -1, which also serves to show that nothing
        // was painted there.
        return strip.CellOf(canvas.At(x, y));
    }
    std::vector<UINT> Ids() const {
        std::vector<UINT> ids;
        for (const auto& n : dlg.notices) ids.push_back(n.id);
        return ids;
    }

    static CellStrip button, stacked, box, tab;
    HostDialog dlg;
    ZDUI_Manager* manager = nullptr;
};
CellStrip DialogTest::button, DialogTest::stacked, DialogTest::box, DialogTest::tab;

TEST_F(DialogTest, ButtonStatesFollowTheMouse) {
    ZDUI_Button* b = Add(new ZDUI_Button, 101, CRect(10, 10, 30, 20), button);
    EXPECT_EQ(0, Cell(button, 12, 12));
    dlg.Mouse(WM_MOUSEMOVE, 15, 15);
    EXPECT_EQ(1, Cell(button, 12, 12));
    dlg.Mouse(WM_LBUTTONDOWN, 15, 15);
    EXPECT_EQ(2, Cell(button, 12, 12));
    // The capture keeps moves and the release coming to the dialog when the mouse is outside it.
    EXPECT_EQ(dlg.m_hWnd, ::GetCapture());
    dlg.Mouse(WM_MOUSEMOVE, 15, 16);  // still inside: still pressed
    EXPECT_EQ(2, Cell(button, 12, 12));
    dlg.Mouse(WM_MOUSEMOVE, 100, 100);  // out while pressed
    EXPECT_EQ(0, Cell(button, 12, 12));
    dlg.Mouse(WM_MOUSEMOVE, 15, 15);  // back in
    // Coming back shows hover and not pressed, yet the release that follows still counts as a
    // click, because the press began on this button.
    EXPECT_EQ(1, Cell(button, 12, 12));
    dlg.Mouse(WM_LBUTTONUP, 15, 15);  // a click
    EXPECT_EQ(nullptr, ::GetCapture());
    ASSERT_EQ(1u, dlg.notices.size());
    EXPECT_EQ(101u, dlg.notices[0].id);
    EXPECT_EQ(b, dlg.notices[0].control);
    EXPECT_EQ(0, Cell(button, 12, 12));  // normal until the next move
    dlg.Mouse(WM_MOUSEMOVE, 16, 15);
    EXPECT_EQ(1, Cell(button, 12, 12));

    // Pressed, left and released outside: no click.
    dlg.Mouse(WM_LBUTTONDOWN, 15, 15);
    dlg.Mouse(WM_MOUSEMOVE, 100, 100);
    dlg.Mouse(WM_LBUTTONUP, 100, 100);
    // The count is still 1, from the click before.
    EXPECT_EQ(1u, dlg.notices.size());
    EXPECT_EQ(0, Cell(button, 12, 12));

    // Disabled: the fourth cell, and the mouse changes nothing.
    b->SetEnabled(false, true);
    EXPECT_EQ(3, Cell(button, 12, 12));
    dlg.Mouse(WM_MOUSEMOVE, 15, 15);
    dlg.Click(15, 15);
    // Leaving the window normally resets a control to its normal cell, and a disabled one must
    // keep cell 3.
    dlg.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(3, Cell(button, 12, 12));
    EXPECT_EQ(1u, dlg.notices.size());
    b->SetEnabled(true, true);
    EXPECT_EQ(0, Cell(button, 12, 12));
}

TEST_F(DialogTest, StackedCellsAndLeavingTheWindow) {
    ZDUI_Button* b = Add(new ZDUI_Button, 102, CRect(40, 10, 60, 20), stacked);
    // The cells of this strip lie one below the other, and without this call the button would look
    // for them side by side.
    b->SetImageStatus(false);
    dlg.Mouse(WM_MOUSEMOVE, 45, 15);
    EXPECT_EQ(1, Cell(stacked, 42, 12));
    EXPECT_EQ(-1, Cell(stacked, 42, 21));  // one cell high, not stretched
    dlg.SendMessage(WM_MOUSELEAVE);  // tracking is armed by the move
    EXPECT_EQ(0, Cell(stacked, 42, 12));
    b->SetEnabled(false, false);
    // The new state shows although the second argument is false, because Cell paints everything
    // afresh and does not depend on a redraw of the window.
    EXPECT_EQ(3, Cell(stacked, 42, 12));
}

TEST_F(DialogTest, CheckBoxNotifiesBeforeItToggles) {
    ZDUI_CheckBox* c = Add(new ZDUI_CheckBox, 201, CRect(10, 40, 80, 50), box, L"check");
    EXPECT_EQ(0, Cell(box, 12, 42));
    dlg.Mouse(WM_MOUSEMOVE, 12, 42);
    EXPECT_EQ(1, Cell(box, 12, 42));
    dlg.Click(12, 42);
    ASSERT_EQ(1u, dlg.notices.size());
    // The notice arrives before the toggle, so an owner that reads GetCheck in its handler sees
    // the old value and has to invert it.
    EXPECT_FALSE(dlg.notices[0].checkedBefore);
    EXPECT_TRUE(c->GetCheck());
    EXPECT_EQ(4, Cell(box, 12, 42));  // selected, normal after the release
    dlg.Mouse(WM_MOUSEMOVE, 12, 43);
    // The cell is the mouse state plus 4 when checked: hover is 4 + 1 = 5, pressed is 4 + 2 = 6
    // and disabled is 4 + 3 = 7.
    EXPECT_EQ(5, Cell(box, 12, 42));
    dlg.Mouse(WM_LBUTTONDOWN, 12, 43);
    EXPECT_EQ(6, Cell(box, 12, 42));
    dlg.Mouse(WM_LBUTTONUP, 12, 43);
    ASSERT_EQ(2u, dlg.notices.size());
    EXPECT_TRUE(dlg.notices[1].checkedBefore);
    EXPECT_FALSE(c->GetCheck());
    c->SetEnabled(false, true);
    EXPECT_EQ(3, Cell(box, 12, 42));
    // Disabling stops the mouse only, and code can still change the check state.
    c->SetCheck(true, true);
    EXPECT_EQ(7, Cell(box, 12, 42));
}

TEST_F(DialogTest, RadioBoxesOfAGroup) {
    ZDUI_RadioBox* r[3];
    for (int i = 0; i < 3; ++i) {
        // The boxes start at x = 10, 40 and 70, so clicks at 12 and 42 hit the first and the
        // second.
        r[i] = Add(new ZDUI_RadioBox, 301 + i, CRect(10 + 30 * i, 60, 20 + 30 * i, 70), box);
        r[i]->SetGroup(1);
    }
    dlg.Click(12, 62);
    EXPECT_TRUE(r[0]->GetCheck());
    dlg.Click(42, 62);
    EXPECT_FALSE(r[0]->GetCheck());
    EXPECT_TRUE(r[1]->GetCheck());
    EXPECT_EQ(0, Cell(box, 12, 62));
    EXPECT_EQ(4, Cell(box, 42, 62));
    dlg.Click(42, 62);  // the selected one: notified again, stays selected
    EXPECT_TRUE(r[1]->GetCheck());
    EXPECT_EQ((std::vector<UINT>{301, 302, 302}), Ids());
    // The first click on box 302 finds it unselected and the repeated one finds it selected, so an
    // owner can tell a change from a repeat.
    EXPECT_FALSE(dlg.notices[1].checkedBefore);
    EXPECT_TRUE(dlg.notices[2].checkedBefore);

    // Boxes that never joined a group (number 0) do not deselect each other.
    ZDUI_RadioBox* loose1 = Add(new ZDUI_RadioBox, 311, CRect(10, 80, 20, 90), box);
    ZDUI_RadioBox* loose2 = Add(new ZDUI_RadioBox, 312, CRect(40, 80, 50, 90), box);
    dlg.Click(12, 82);
    dlg.Click(42, 82);
    EXPECT_TRUE(loose1->GetCheck());
    EXPECT_TRUE(loose2->GetCheck());
    EXPECT_TRUE(r[1]->GetCheck());
}

TEST_F(DialogTest, TabButtons) {
    ZDUI_TabButton* t1 = Add(new ZDUI_TabButton, 401, CRect(10, 100, 40, 120), tab, L"IIIIII");
    ZDUI_TabButton* t2 = Add(new ZDUI_TabButton, 402, CRect(50, 100, 80, 120), tab, L"IIIIII");
    t1->SetGroup(2);
    t2->SetGroup(2);
    CFont sharp;
    // Without antialiasing the glyph pixels have exactly the text colour. Smoothed edges would be
    // blends that the exact colour count below could miss.
    sharp.CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, L"宋体");
    const COLORREF normalText = RGB(1, 2, 3), selectedText = RGB(250, 0, 250);
    for (ZDUI_TabButton* t : {t1, t2}) {
        t->SetFont(&sharp);
        t->SetTextColor(normalText, false);
        t->SetCheckTextColor(selectedText, false);
    }
    t1->SetCheck(true, true);
    EXPECT_EQ(2, Cell(tab, 11, 101));
    EXPECT_EQ(0, Cell(tab, 51, 101));
    dlg.Mouse(WM_MOUSEMOVE, 11, 101);  // the selected tab keeps its cell
    EXPECT_EQ(2, Cell(tab, 11, 101));
    dlg.Mouse(WM_MOUSEMOVE, 51, 101);
    EXPECT_EQ(1, Cell(tab, 51, 101));
    dlg.Mouse(WM_LBUTTONDOWN, 51, 101);  // no pressed cell of its own
    EXPECT_EQ(1, Cell(tab, 51, 101));
    dlg.Mouse(WM_LBUTTONUP, 51, 101);
    // Both tabs are in group 2, so selecting one on release clears the other.
    EXPECT_TRUE(t2->GetCheck());
    EXPECT_FALSE(t1->GetCheck());
    EXPECT_EQ(2, Cell(tab, 51, 101));
    EXPECT_EQ(0, Cell(tab, 11, 101));

    // The caption of the selected tab in its own colour.
    Canvas canvas(kWidth, kHeight);
    dlg.DrawDuiControls(&canvas.dc());
    // Counts the pixels in a rectangle that have exactly the given colour. One painted canvas
    // serves all three checks.
    auto count = [&](const CRect& r, COLORREF c) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += canvas.At(x, y) == c;
        return n;
    };
    // The selected caption must use its own colour alone, so the normal colour may not appear at
    // all in that rectangle.
    EXPECT_GT(count(CRect(50, 100, 80, 120), selectedText), 0);
    EXPECT_EQ(0, count(CRect(50, 100, 80, 120), normalText));
    EXPECT_GT(count(CRect(10, 100, 40, 120), normalText), 0);
}

TEST_F(DialogTest, ControlsRemovedDuringAClickAreNotTouchedAgain) {
    auto* victim = new Watched<ZDUI_CheckBox>();
    Add(victim, 201, CRect(10, 40, 20, 50), box);
    auto* radio = new Watched<ZDUI_RadioBox>();
    Add(radio, 301, CRect(40, 40, 50, 50), box);
    radio->SetGroup(1);
    auto* button = new Watched<ZDUI_Button>();
    // The local variable named button hides the fixture's strip, hence the qualified name.
    Add(button, 101, CRect(70, 40, 90, 50), DialogTest::button);
    // The handler runs while the control is still inside its own mouse handling, so after sending
    // the notice a control may no longer touch its members.
    dlg.onNotice = [&](UINT id, ZDUI_Control*) {
        if (id == 201) manager->RemoveControl(201);
        if (id == 301) manager->RemoveControl(L"");  // names nothing: stays
        if (id == 301) manager->RemoveAllControls();
    };
    dlg.Mouse(WM_MOUSEMOVE, 12, 42);
    dlg.Click(12, 42);  // the check box removes itself from inside its click
    EXPECT_EQ(1, Log().destroyed);
    EXPECT_EQ(nullptr, manager->GetControlFromID(201));
    dlg.Mouse(WM_MOUSEMOVE, 42, 42);
    dlg.Click(42, 42);  // the radio box removes everything
    // One control went earlier, and the radio box and the button go now, which makes 3.
    EXPECT_EQ(3, Log().destroyed);
    dlg.Mouse(WM_MOUSEMOVE, 75, 45);
    dlg.Click(75, 45);
    dlg.SendMessage(WM_MOUSELEAVE);
    // The click at the button's old place adds no notice, so only the check box and the radio box
    // have reported.
    EXPECT_EQ(2u, dlg.notices.size());
    EXPECT_EQ(0, Log().zombieCalls);
    Cell(box, 12, 42);  // paints what is left: nothing
}

TEST_F(DialogTest, HostMessages) {
    // TRUE tells Windows that the background is dealt with, so it is not erased separately before
    // painting, which would flicker.
    EXPECT_EQ(TRUE, dlg.SendMessage(WM_ERASEBKGND, (WPARAM)::GetDC(dlg.m_hWnd)));
    EXPECT_NE(0u, dlg.GetStyle() & WS_CLIPCHILDREN);

    // Right-anchored: follows the size, and a zero size (minimised) is ignored.
    ZDUI_Button* anchored = Add(new ZDUI_Button, 501, CRect(10, 130, 30, 140), button);
    anchored->SetLayoutAlign(ZDUI_ALIGN_RIGHT);
    // The distance of 10 from the left becomes a distance of 10 from the right: 300 - 10 - 20 =
    // 270 to 290.
    EXPECT_EQ(CRect(kWidth - 30, 130, kWidth - 10, 140), anchored->GetPos());
    dlg.SendMessage(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
    EXPECT_EQ(CSize(kWidth, kHeight), manager->GetWndSize());
    dlg.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 200));
    // With a width of 400 the left edge is 400 - 10 - 20 = 370. Had the zero size been stored, the
    // controls would have been laid out against an empty window until the next resize.
    EXPECT_EQ(CRect(370, 130, 390, 140), anchored->GetPos());

    // The right button reaches no control but gives the dialog the focus.
    manager->AddControl([&] {
        WatchedProbe* p = new WatchedProbe("p");
        p->CreateControl(601, L"", manager, CRect(100, 10, 140, 40), L"", true);
        return p;
    }());
    // Creating and adding the probe may log events too, so the log is emptied just before the
    // clicks.
    Log().events.clear();
    dlg.Mouse(WM_RBUTTONDOWN, 110, 20);
    dlg.Mouse(WM_RBUTTONUP, 110, 20);
    EXPECT_TRUE(Log().events.empty());

    // The notification message itself, as a control sends it.
    dlg.SendMessage(WM_ZDUI_NOTIFY, 77, (LPARAM)anchored);
    ASSERT_EQ(1u, dlg.notices.size());
    EXPECT_EQ(77u, dlg.notices[0].id);
    EXPECT_EQ(anchored, dlg.notices[0].control);
}

// A dialog that maps the notification itself: DuiMessageHandler is not reached.
class OwnMapDialog : public HostDialog {
public:
    int own = 0;
    afx_msg LRESULT OnOwnNotify(WPARAM, LPARAM) {
        // MFC looks through the most derived message map first, and an entry found there ends the
        // search, so the base dialog's handler does not run.
        ++own;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(OwnMapDialog, HostDialog)
    ON_MESSAGE(WM_ZDUI_NOTIFY, OnOwnNotify)
END_MESSAGE_MAP()

TEST(DialogMapTest, ADerivedDialogMayMapTheNotificationItself) {
    OwnMapDialog own;
    ASSERT_TRUE(own.Open(100, 50));
    ZDUI_Button* b = new ZDUI_Button;
    b->CreateControl(9, L"", own.GetDuiManager(), CRect(0, 0, 20, 20), L"", true);
    own.GetDuiManager()->AddControl(b);
    own.Click(5, 5);
    EXPECT_EQ(1, own.own);
    EXPECT_TRUE(own.notices.empty());
    own.DestroyWindow();
}

// The host for a plain window.
class HostWnd : public ZDUI_Wnd {
public:
    std::vector<UINT> ids;
    void DuiMessageHandler(UINT nID, ZDUI_Control*) override { ids.push_back(nID); }
};

TEST(WndHostTest, APlainWindowHostsControlsToo) {
    HostWnd wnd;
    // The window is not made visible. Messages are sent to it directly, so hit tests and notices
    // work without it being shown.
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP, 0, 0, 120, 60, nullptr, nullptr));
    ASSERT_EQ(&wnd, wnd.GetDuiManager()->GetOwnerWnd());
    // The dialog host has this style set, as checked above, but a plain window keeps the styles
    // its creator chose.
    EXPECT_EQ(0u, wnd.GetStyle() & WS_CLIPCHILDREN);  // the style is left as it is
    ZDUI_CheckBox* c = new ZDUI_CheckBox;
    c->CreateControl(12, L"c", wnd.GetDuiManager(), CRect(5, 5, 25, 25), L"", true);
    wnd.GetDuiManager()->AddControl(c);
    wnd.SendMessage(WM_SIZE, 0, MAKELPARAM(120, 60));
    EXPECT_EQ(CSize(120, 60), wnd.GetDuiManager()->GetWndSize());
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    wnd.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(std::vector<UINT>{12}, wnd.ids);
    EXPECT_TRUE(c->GetCheck());
    // The answer is TRUE even with a null device context.
    EXPECT_EQ(TRUE, wnd.SendMessage(WM_ERASEBKGND, 0));
    wnd.DestroyWindow();
}

}  // namespace

// Control wrappers on live controls: items, texts and data round trips, tooltips,
// a tracked owner-drawn popup menu, and the file dialog.
#include <gtest/gtest.h>

#include "afxcmn.h"
#include "afxdlgs.h"
#include "afxwin.h"
#include "owner_menu.h"
#include <dlgs.h>

namespace {

// Gives each test a hidden popup window to hold the real controls it creates. The tests write
// through a wrapper and read back through it, so both directions are checked against the live
// control. The menu and file dialog tests block in a modal loop, and a thread timer started
// beforehand ends that loop from inside. The host is a plain CWnd, so the owner-drawn menu is
// measured and drawn through the default handlers.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Hidden: hiding a shown window costs Wine seconds without a window manager.
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, L"host", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
    }
    // Destroying the host also destroys control windows that are still its children.
    void TearDown() override { m_host.DestroyWindow(); }
    CWnd m_host;
};

TEST_F(ControlsTest, ListAndComboBoxes) {
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | LBS_NOTIFY | LBS_HASSTRINGS, CRect(0, 0, 100, 100), &m_host, 1));
    // The style has no LBS_SORT, so strings are appended and the returned index is the order of
    // adding.
    EXPECT_EQ(0, list.AddString(L"alpha"));
    EXPECT_EQ(1, list.AddString(L"beta"));
    list.InsertString(0, L"first");
    // "first" went in at the front, which moved "beta" from index 1 to 2.
    list.SetItemData(2, 99);
    CString text;
    list.GetText(2, text);
    EXPECT_STREQ(L"beta", text);
    EXPECT_EQ(99u, list.GetItemData(2));
    // A start index of -1 searches the list from its beginning.
    EXPECT_EQ(1, list.FindStringExact(-1, L"alpha"));
    list.SetCurSel(1);
    EXPECT_EQ(1, list.GetCurSel());
    list.GetText(7, text);
    // Index 7 does not exist; the text must come back empty and not keep "beta".
    EXPECT_TRUE(text.IsEmpty());

    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 200), &m_host, 2));
    combo.AddString(L"一");
    combo.AddString(L"二");
    combo.SetCurSel(1);
    combo.GetLBText(combo.GetCurSel(), text);
    EXPECT_STREQ(L"二", text);
    EXPECT_EQ(2, combo.GetCount());
}

TEST_F(ControlsTest, ListTreeAndTabControls) {
    CListCtrl lc;
    ASSERT_TRUE(lc.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 300, 200), &m_host, 3));
    EXPECT_EQ(0, lc.InsertColumn(0, L"Name", LVCFMT_LEFT, 100));
    EXPECT_EQ(1, lc.InsertColumn(1, L"Code", LVCFMT_LEFT, 80));
    EXPECT_EQ(0, lc.InsertItem(0, L"song"));
    EXPECT_TRUE(lc.SetItemText(0, 1, L"000123"));
    EXPECT_TRUE(lc.SetItemData(0, 0xABCD));
    CString longText(L'x', 700);
    lc.InsertItem(1, longText);
    EXPECT_STREQ(L"000123", lc.GetItemText(0, 1));
    EXPECT_STREQ(longText, lc.GetItemText(1, 0));  // longer than the first buffer
    EXPECT_EQ(0xABCDu, lc.GetItemData(0));
    lc.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // The position is an iterator: GetNextSelectedItem returns the item and moves on, here to
    // null, as just one item is selected.
    POSITION pos = lc.GetFirstSelectedItemPosition();
    EXPECT_EQ(1, lc.GetNextSelectedItem(pos));
    EXPECT_EQ(nullptr, pos);
    ASSERT_NE(nullptr, lc.GetHeaderCtrl());
    EXPECT_EQ(2, lc.GetHeaderCtrl()->GetItemCount());

    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | TVS_HASBUTTONS, CRect(0, 0, 200, 200), &m_host, 4));
    HTREEITEM root = tree.InsertItem(L"root");
    HTREEITEM child = tree.InsertItem(L"child", root);
    tree.SetItemData(child, 5);
    EXPECT_STREQ(L"child", tree.GetItemText(child));
    EXPECT_EQ(5u, tree.GetItemData(child));
    EXPECT_EQ(root, tree.GetParentItem(child));
    EXPECT_TRUE(tree.ItemHasChildren(root));

    CTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_CHILD, CRect(0, 0, 200, 30), &m_host, 5));
    tab.InsertItem(0, L"背景");
    tab.InsertItem(1, L"贴纸");
    tab.SetCurSel(1);
    EXPECT_EQ(2, tab.GetItemCount());
    EXPECT_EQ(1, tab.GetCurSel());
}

TEST_F(ControlsTest, RangesAndEdits) {
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | TBS_HORZ, CRect(0, 0, 200, 30), &m_host, 6));
    slider.SetRange(0, 255);
    slider.SetPos(128);
    EXPECT_EQ(128, slider.GetPos());
    EXPECT_EQ(255, slider.GetRangeMax());

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD, CRect(0, 0, 200, 20), &m_host, 7));
    progress.SetRange32(0, 1000);
    progress.SetPos(250);
    EXPECT_EQ(250, progress.GetPos());
    int lo = -1, hi = -1;
    progress.GetRange(lo, hi);
    EXPECT_EQ(1000, hi);

    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 100, 20), &m_host, 8));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | UDS_SETBUDDYINT, CRect(100, 0, 120, 20), &m_host, 9));
    // With UDS_SETBUDDYINT the spin control also writes its number into the edit box. The later
    // SetWindowText replaces that text.
    spin.SetBuddy(&edit);
    spin.SetRange32(-10, 10);
    spin.SetPos(-3);
    EXPECT_EQ(-3, spin.GetPos());
    // Compares addresses: the wrapper returned for the buddy is the very object made above, not a
    // temporary one.
    EXPECT_EQ(&edit, spin.GetBuddy());
    edit.SetWindowText(L"hello world");
    // The range is 6 up to but not including 11, which selects "world" in "hello world".
    edit.SetSel(6, 11);
    edit.ReplaceSel(L"there");
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(L"hello there", text);

    CRichEditCtrl rich;
    ASSERT_TRUE(rich.Create(WS_CHILD | ES_MULTILINE, CRect(0, 30, 200, 100), &m_host, 10));
    rich.SetWindowText(L"rich text");
    rich.SetSel(5, 9);
    EXPECT_STREQ(L"text", rich.GetSelText());
}

TEST_F(ControlsTest, ToolTipKeepsToolsAndTexts) {
    CButton button;
    ASSERT_TRUE(button.Create(L"b", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 30), &m_host, 11));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&m_host));
    EXPECT_TRUE(tip.AddTool(&button, L"按钮提示"));
    // This tool is an area of the host and not a window, so the pair of host and id 77 identifies
    // it in later calls.
    EXPECT_TRUE(tip.AddTool(&m_host, L"area", CRect(100, 100, 150, 150), 77));
    EXPECT_EQ(2, tip.GetToolCount());
    CString text;
    tip.GetText(text, &button);
    EXPECT_STREQ(L"按钮提示", text);
    tip.UpdateTipText(L"新提示", &button);
    tip.GetText(text, &button);
    EXPECT_STREQ(L"新提示", text);
    tip.GetText(text, &m_host, 77);
    EXPECT_STREQ(L"area", text);
    // The two points agree: the button sits at 10,10 in a host at 0,0, so 5,5 inside it is 15,15
    // on screen.
    MSG msg = {button.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), ::GetTickCount(), {15, 15}};
    tip.RelayEvent(&msg);
    tip.DelTool(&button);
    EXPECT_EQ(1, tip.GetToolCount());
}


TEST_F(ControlsTest, TrackedOwnerDrawnMenuIsMeasuredAndDrawn) {
    COwnerMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_OWNERDRAW, 600, (LPCTSTR)nullptr);
    menu.AppendMenu(MF_OWNERDRAW, 601, (LPCTSTR)nullptr);
    // TrackPopupMenu does not return while the menu is open. Its loop dispatches this timer, and
    // EndMenu then closes the menu without a choice.
    struct Closer {
        static void CALLBACK Run(HWND, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(nullptr, id);
            ::EndMenu();
        }
    };
    // The menu needs a visible foreground owner here, so this test shows the host that the fixture
    // keeps hidden.
    m_host.ShowWindow(SW_SHOW);
    m_host.SetForegroundWindow();
    UINT_PTR timer = ::SetTimer(nullptr, 0, 300, &Closer::Run);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, 20, 20, &m_host);
    ::KillTimer(nullptr, timer);
    // Two items need at least one measuring and one drawing each. Windows may ask more often, so
    // no exact count is expected.
    EXPECT_GE(menu.m_nMeasured, 2);
    EXPECT_GE(menu.m_nDrawn, 2);
    EXPECT_EQ(&menu, CMenu::FromHandlePermanent(menu.m_hMenu));
    CMenu* temp = CMenu::FromHandle(::GetSystemMenu(m_host.m_hWnd, FALSE));
    // The system menu was not made through a CMenu, so its wrapper is temporary and must not be
    // found in the permanent map.
    EXPECT_EQ(nullptr, temp == nullptr ? nullptr : CMenu::FromHandlePermanent(temp->m_hMenu));
}

TEST_F(ControlsTest, SaveFileDialogReturnsTheChosenName) {
    struct Chooser {
        static void CALLBACK Run(HWND, UINT, UINT_PTR id, DWORD) {
            HWND dlg = ::GetActiveWindow();
            wchar_t cls[16] = {};
            // Until the dialog is the active window this returns with the timer still running, and
            // the next tick tries again. The name is sent to both cmb13 and edt1, since the file
            // name field can be a combo box or an edit control depending on the dialog.
            if (dlg == nullptr || !::GetClassName(dlg, cls, 16) || wcscmp(cls, L"#32770") != 0) return;
            ::KillTimer(nullptr, id);
            ::SendMessage(dlg, CDM_SETCONTROLTEXT, cmb13, (LPARAM)L"report");
            ::SendMessage(dlg, CDM_SETCONTROLTEXT, edt1, (LPARAM)L"report");
            ::PostMessage(dlg, WM_COMMAND, IDOK, 0);
        }
    };
    // The filter is pairs of label and pattern split by |, closed by ||. The default extension
    // turns the typed "report" into "report.txt".
    CFileDialog dlg(FALSE, L"txt", nullptr, OFN_HIDEREADONLY, L"Text (*.txt)|*.txt|All files (*.*)|*.*||", &m_host);
    UINT_PTR timer = ::SetTimer(nullptr, 0, 100, &Chooser::Run);
    INT_PTR r = dlg.DoModal();
    ::KillTimer(nullptr, timer);
    ASSERT_EQ(IDOK, r);
    EXPECT_STREQ(L"report.txt", dlg.GetFileName());
    EXPECT_STREQ(L"txt", dlg.GetFileExt());
    EXPECT_STREQ(L"report", dlg.GetFileTitle());
    // The folder path has no trailing backslash here, so one is added to build the full path.
    EXPECT_EQ(dlg.GetFolderPath() + L"\\report.txt", dlg.GetPathName());
}

}  // namespace

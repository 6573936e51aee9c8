// Windows, dialogs and message routing: maps with chained bases, reflection to
// child controls, the PreTranslateMessage walk of the modal loop, Enter and Esc,
// timers and owner drawing, on a dialog built from a windres template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxdialogex.h"
#include "afxdlgs.h"
#include "afxwin.h"
#include "owner_menu.h"
#include "window_test_res.h"

namespace {

// Drives real windows and dialogs and checks which handler each message reaches. The routing
// dialog does most of the work: its script decides what is posted during initialization, handlers
// record what they see in members, a failure list and the global trace, and the value that ends
// the modal loop tells the test how the run finished. Smaller dialogs cover temporary objects
// across nested loops and the font dialog, and a self-deleting window covers creation, painting
// and destruction. The message ids start at WM_APP, clear of the system's own.
const UINT WM_BASE_ONLY = WM_APP + 1;
const UINT WM_DERIVED_ONLY = WM_APP + 2;
const UINT WM_BOTH = WM_APP + 3;
const UINT WM_RUN_CHECKS = WM_APP + 4;

// Filled by the application, the edit and the dialog. It is global, so a test that reads it clears
// it first.
std::vector<std::string> g_trace;  // the order in which handlers ran

// The application object: records the keys its PreTranslateMessage sees and can
// swallow Enter and Esc as the studio does.
class CTestApp : public CWinApp {
public:
    // The application object is shared by the tests in this program, so whoever sets this must set
    // it back.
    BOOL m_bSwallowEnterEsc = FALSE;
    int m_nKeysSeen = 0;
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN) {
            ++m_nKeysSeen;
            g_trace.push_back("app");
            // TRUE marks the message as handled: it is neither dispatched nor seen by the dialog's
            // Enter and Esc handling.
            if (m_bSwallowEnterEsc && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
        }
        // The base call starts the walk from the target window up through its parents, which is
        // why "app" is recorded ahead of "edit" and "dialog".
        return CWinApp::PreTranslateMessage(pMsg);
    }
};
CTestApp theApp;

// --- child controls -------------------------------------------------------------------

class CReflectEdit : public CEdit {
public:
    int m_nChanges = 0;
    int m_nNotifies = 0;
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN) g_trace.push_back("edit");
        return CEdit::PreTranslateMessage(pMsg);
    }
    afx_msg void OnChangeReflect() { ++m_nChanges; }
    // The value stored in the result becomes the return value of the WM_NOTIFY that the parent
    // received.
    afx_msg void OnClickReflect(NMHDR*, LRESULT* pResult) {
        ++m_nNotifies;
        *pResult = 55;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReflectEdit, CEdit)
    ON_CONTROL_REFLECT(EN_CHANGE, OnChangeReflect)
    ON_NOTIFY_REFLECT(NM_CLICK, OnClickReflect)
END_MESSAGE_MAP()

class CColorLabel : public CStatic {
public:
    // A member, because the control paints with the returned handle after the handler has
    // finished.
    CBrush m_brush{RGB(1, 2, 3)};
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor) {
        pDC->SetTextColor(RGB(200, 0, 0));
        // A null brush leaves the choice to the parent.
        return nCtlColor == CTLCOLOR_STATIC ? (HBRUSH)m_brush : nullptr;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CColorLabel, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class COwnerButton : public CButton {
public:
    int m_nDrawn = 0;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override {
        ++m_nDrawn;
        CDC* pDC = CDC::FromHandle(lpDIS->hDC);
        pDC->FillSolidRect(&lpDIS->rcItem, RGB(0, 128, 255));
    }
};

class CMeasureList : public CListBox {
public:
    int m_nMeasured = 0;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override {
        ++m_nMeasured;
        // OnRunChecks looks for this height in the list, as proof that the answer was used.
        lpMIS->itemHeight = 23;
    }
    void DrawItem(LPDRAWITEMSTRUCT) override {}
};

class CReflectScroll : public CScrollBar {
public:
    // Starts at a value that is no scroll code, since 0 is a valid one.
    UINT m_nLastCode = 0xFFFF;
    afx_msg void HScroll(UINT nSBCode, UINT) { m_nLastCode = nSBCode; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReflectScroll, CScrollBar)
    ON_WM_HSCROLL_REFLECT()
END_MESSAGE_MAP()


// --- dialogs --------------------------------------------------------------------------------

// The base dialog's map: the derived map chains to it.
class CBaseDlg : public CDialogEx {
public:
    explicit CBaseDlg(UINT id) : CDialogEx(id) {}
    int m_nBaseOnly = 0;
    int m_nBaseBoth = 0;
    afx_msg LRESULT OnBaseOnly(WPARAM w, LPARAM) {
        ++m_nBaseOnly;
        // The result depends on the argument, so the check sees that wParam arrives and the return
        // value travels back: 9 gives 10.
        return (LRESULT)w + 1;
    }
    // Must not run for CRoutingDlg, whose own entry for the same message is found first.
    afx_msg LRESULT OnBaseBoth(WPARAM, LPARAM) {
        ++m_nBaseBoth;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBaseDlg, CDialogEx)
    ON_MESSAGE(WM_BASE_ONLY, OnBaseOnly)
    ON_MESSAGE(WM_BOTH, OnBaseBoth)
END_MESSAGE_MAP()

class CRoutingDlg : public CBaseDlg {
public:
    // Each script ends in its own way: kChecks with 200 and kSwallowed with 300 from the timer,
    // kEnter with IDOK and kEscape with IDCANCEL from the key.
    enum Script { kChecks, kEnter, kEscape, kSwallowed };
    explicit CRoutingDlg(Script script) : CBaseDlg(IDD_ROUTING), m_script(script) {}

    Script m_script;
    CReflectEdit m_edit;
    CColorLabel m_label;
    COwnerButton m_button;
    CMeasureList m_list;
    CReflectScroll m_scroll;
    COwnerMenu m_menu;
    int m_nDerivedBoth = 0;
    int m_nTimer = 0;
    int m_nKillFocus = 0;
    int m_nParentNotify = 0;
    UINT m_nLastHScrollCode = 0xFFFF;
    // Starts as a pointer that is neither null nor a real object, so a null stored by OnHScroll
    // can be told from a handler that never ran.
    CScrollBar* m_pLastScrollBar = reinterpret_cast<CScrollBar*>(1);
    BOOL m_bChecksRan = FALSE;
    // The checks run inside a message handler, so failures are collected here and reported by the
    // test after the dialog has closed.
    std::vector<std::string> m_failures;

    void DoDataExchange(CDataExchange* pDX) override {
        CBaseDlg::DoDataExchange(pDX);
        // Attaches the member to the control's window; messages reach the member's map only after
        // this.
        DDX_Control(pDX, IDC_EDIT, m_edit);
        DDX_Control(pDX, IDC_LABEL, m_label);
        DDX_Control(pDX, IDC_OWNERDRAW, m_button);
    }

    BOOL OnInitDialog() override {
        // The base comes first because it runs the data exchange that attaches m_edit, which
        // PostKey uses below.
        CBaseDlg::OnInitDialog();
        // Attached before the strings are added: the measure request for an item reaches
        // MeasureItem only through the attached object, and the check expects at least two.
        m_list.SubclassDlgItem(IDC_LIST, this);
        m_scroll.SubclassDlgItem(IDC_SCROLL, this);
        m_list.AddString(L"one");
        m_list.AddString(L"two");
        SetTimer(7, 20, nullptr);
        switch (m_script) {
        // Posted and not called, so the checks run from the modal loop once initialization is
        // over.
        case kChecks: PostMessage(WM_RUN_CHECKS); break;
        case kEnter:
        // Both scripts post the same key; the difference is the flag in the application object.
        case kSwallowed: PostKey(VK_RETURN); break;
        case kEscape: PostKey(VK_ESCAPE); break;
        }
        return TRUE;
    }

    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_KEYDOWN) g_trace.push_back("dialog");
        return CBaseDlg::PreTranslateMessage(pMsg);
    }

    // The key is posted to the edit's own handle, so it goes through the modal loop and its
    // PreTranslateMessage walk as typed input would.
    void PostKey(UINT vk) {
        m_edit.SetFocus();
        ::PostMessage(m_edit.m_hWnd, WM_KEYDOWN, vk, 1);
    }

    void Check(bool ok, const char* what) {
        if (!ok) m_failures.push_back(what);
    }

    afx_msg LRESULT OnDerivedOnly(WPARAM, LPARAM) { return 42; }
    afx_msg LRESULT OnDerivedBoth(WPARAM, LPARAM) {
        ++m_nDerivedBoth;
        return 0;
    }
    afx_msg void OnEditKillFocus() { ++m_nKillFocus; }
    // The edit reflects EN_CHANGE and handles it itself, so a call that gets here is recorded as a
    // failure.
    afx_msg void OnEditChange() { m_failures.push_back("EN_CHANGE reached the parent despite the reflection"); }
    // The edit has no reflect entry for this code, so the parent's entry gets it and its result is
    // returned.
    afx_msg void OnEditDblClk(NMHDR*, LRESULT* pResult) {
        ++m_nParentNotify;
        *pResult = 77;
    }
    afx_msg void OnTimer(UINT_PTR nIDEvent) {
        if (nIDEvent != 7) return;
        ++m_nTimer;
        // The swallowed-key run ends itself once the key has passed by.
        if (m_script == kSwallowed && m_nTimer >= 3) EndDialog(300);
        // Painting comes after the checks, through the Invalidate at their end, so the dialog
        // stays open until the button has been drawn as well.
        if (m_script == kChecks && m_bChecksRan && m_nTimer >= 3 && m_button.m_nDrawn > 0) EndDialog(200);
    }
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
        // The base offers the message to the child first, so leaving out this call would cut off
        // the label's reflected handler.
        return CBaseDlg::OnCtlColor(pDC, pWnd, nCtlColor);
    }
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
        m_nLastHScrollCode = nSBCode;
        m_pLastScrollBar = pScrollBar;
        // Recording alone would stop the message here; the base passes it on to the scroll bar's
        // reflected handler.
        CBaseDlg::OnHScroll(nSBCode, nPos, pScrollBar);
    }

    afx_msg LRESULT OnRunChecks(WPARAM, LPARAM) {
        // Maps: derived entries first, then the base's.
        Check(SendMessage(WM_DERIVED_ONLY) == 42, "derived-only message");
        // No entry in the derived map matches, so the search goes on to the base map.
        Check(SendMessage(WM_BASE_ONLY, 9) == 10, "base-only message");
        SendMessage(WM_BOTH);
        Check(m_nDerivedBoth == 1 && m_nBaseBoth == 0, "derived entry hides the base entry");

        // WM_COMMAND reflected to the edit; other notifications stay with the parent.
        m_edit.SetWindowText(L"changed");
        Check(m_edit.m_nChanges >= 1, "EN_CHANGE reflected to the edit");
        // Built as the control would send it: id in the low word, code in the high word, window
        // handle in lParam.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EDIT, EN_KILLFOCUS), (LPARAM)m_edit.m_hWnd);
        Check(m_nKillFocus == 1, "EN_KILLFOCUS handled by the parent");

        // WM_NOTIFY: reflected code handled by the child, another one by the parent.
        NMHDR nm = {m_edit.m_hWnd, IDC_EDIT, (UINT)NM_CLICK};
        // 55 is what the edit's handler stores, so the result shows who answered, and the counter
        // shows that it ran once.
        Check(SendMessage(WM_NOTIFY, IDC_EDIT, (LPARAM)&nm) == 55 && m_edit.m_nNotifies == 1, "NM_CLICK reflected");
        nm.code = (UINT)NM_DBLCLK;
        Check(SendMessage(WM_NOTIFY, IDC_EDIT, (LPARAM)&nm) == 77 && m_nParentNotify == 1, "NM_DBLCLK to the parent");

        // WM_CTLCOLORSTATIC: the label's reflected brush wins.
        CClientDC dc(&m_label);
        LRESULT brush = SendMessage(WM_CTLCOLORSTATIC, (WPARAM)dc.m_hDC, (LPARAM)m_label.m_hWnd);
        Check(brush == (LRESULT)(HBRUSH)m_label.m_brush, "WM_CTLCOLORSTATIC reflected");
        // The handler worked on the same device context, so its text colour can be read back here.
        Check(dc.GetTextColor() == RGB(200, 0, 0), "reflected CtlColor sets the DC");

        // WM_HSCROLL: from a scroll bar (reflected) and with a control id in lParam.
        SendMessage(WM_HSCROLL, SB_LINERIGHT, (LPARAM)m_scroll.m_hWnd);
        Check(m_nLastHScrollCode == SB_LINERIGHT && m_pLastScrollBar == &m_scroll, "WM_HSCROLL reaches the parent");
        Check(m_scroll.m_nLastCode == SB_LINERIGHT, "WM_HSCROLL reflected to the scroll bar");
        // 4013 is a number and not a window handle, so the handler must get a null scroll bar.
        SendMessage(WM_HSCROLL, SB_ENDSCROLL, 4013);
        Check(m_nLastHScrollCode == SB_ENDSCROLL && m_pLastScrollBar == nullptr, "WM_HSCROLL with a control id");

        // Owner-draw list box measured through reflection.
        Check(m_list.m_nMeasured >= 2 && m_list.GetItemHeight(0) == 23, "WM_MEASUREITEM reflected to the list");

        // Owner-drawn menu items: measured and drawn by the CMenu attached to the menu.
        m_menu.CreatePopupMenu();
        // The cast selects the overload that takes a string, as a bare null would fit the bitmap
        // one too.
        m_menu.AppendMenu(MF_OWNERDRAW, 500, (LPCTSTR)nullptr);
        MEASUREITEMSTRUCT mis = {ODT_MENU, 0, 500, 0, 0, 0};
        CMenu bar;
        bar.CreateMenu();
        // A measure request names only the item id and no menu, so the popup has to hang in the
        // window's menu for the item to be found.
        bar.AppendMenu(MF_POPUP, (UINT_PTR)m_menu.m_hMenu, L"menu");
        ::SetMenu(m_hWnd, bar.m_hMenu);
        SendMessage(WM_MEASUREITEM, 0, (LPARAM)&mis);
        Check(m_menu.m_nMeasured == 1 && mis.itemHeight == 20, "WM_MEASUREITEM for a menu item");
        // A draw request does carry the menu, in the field otherwise used for a window handle.
        DRAWITEMSTRUCT dis = {ODT_MENU, 0, 500, ODA_DRAWENTIRE, 0, (HWND)m_menu.m_hMenu, dc.m_hDC, {0, 0, 80, 20}, 0};
        SendMessage(WM_DRAWITEM, 0, (LPARAM)&dis);
        Check(m_menu.m_nDrawn == 1, "WM_DRAWITEM for a menu item");
        ::SetMenu(m_hWnd, nullptr);
        // Destroying a menu destroys its submenus too. Taking the popup out first keeps it alive
        // for m_menu, which owns it.
        bar.RemoveMenu(0, MF_BYPOSITION);
        bar.DestroyMenu();

        // The handle map: the same object for the same handle.
        Check(CWnd::FromHandle(m_edit.m_hWnd) == &m_edit, "FromHandle finds the permanent object");
        Check(GetDlgItem(IDC_EDIT) == &m_edit, "GetDlgItem finds the permanent object");
        CWnd* temp = CWnd::FromHandle(::GetDlgItem(m_hWnd, IDOK));
        // The OK button has no object attached, so the lookup makes a temporary one, which must
        // not appear in the permanent map.
        Check(temp != nullptr && CWnd::FromHandlePermanent(temp->m_hWnd) == nullptr, "temporary object for OK");
        Check(GetDlgItem(IDC_EDIT)->IsKindOf(RUNTIME_CLASS(CEdit)), "run-time class of the edit");
        Check(DYNAMIC_DOWNCAST(CDialog, this) == this && DYNAMIC_DOWNCAST(CEdit, this) == nullptr, "downcasts");
        // Set after the last check, because OnTimer may close the dialog once it is true.
        m_bChecksRan = TRUE;
        m_button.Invalidate();
        return 0;
    }

    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRoutingDlg, CBaseDlg)
    ON_MESSAGE(WM_DERIVED_ONLY, OnDerivedOnly)
    ON_MESSAGE(WM_BOTH, OnDerivedBoth)
    ON_MESSAGE(WM_RUN_CHECKS, OnRunChecks)
    ON_EN_KILLFOCUS(IDC_EDIT, OnEditKillFocus)
    ON_EN_CHANGE(IDC_EDIT, OnEditChange)
    ON_NOTIFY(NM_DBLCLK, IDC_EDIT, OnEditDblClk)
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

TEST(WindowTest, DialogRoutesMessagesThroughMapsAndReflection) {
    CRoutingDlg dlg(CRoutingDlg::kChecks);
    // 200 comes only from the timer branch that requires finished checks and a drawn button.
    EXPECT_EQ(200, dlg.DoModal());
    EXPECT_TRUE(dlg.m_bChecksRan);
    for (const std::string& f : dlg.m_failures) ADD_FAILURE() << f;
    EXPECT_GE(dlg.m_nTimer, 3);
    EXPECT_GT(dlg.m_button.m_nDrawn, 0);  // the owner-draw button painted itself
    EXPECT_EQ(nullptr, dlg.m_hWnd);      // destroyed and detached
    EXPECT_EQ(nullptr, dlg.m_edit.m_hWnd);
}

TEST(WindowTest, ModalLoopWalksPreTranslateMessageAndHandlesEnterAndEsc) {
    g_trace.clear();
    CRoutingDlg enter(CRoutingDlg::kEnter);
    // Nothing here ends the dialog by itself: the dialog's key handling turns Enter into IDOK, and
    // Esc into IDCANCEL below.
    EXPECT_EQ(IDOK, enter.DoModal());
    // The key went to the edit first, then up to the dialog, then the application.
    ASSERT_GE(g_trace.size(), 3u);
    EXPECT_EQ("app", g_trace[0]);
    EXPECT_EQ("edit", g_trace[1]);
    EXPECT_EQ("dialog", g_trace[2]);

    CRoutingDlg escape(CRoutingDlg::kEscape);
    EXPECT_EQ(IDCANCEL, escape.DoModal());

    // Swallowed by the application: the dialog stays open until its timer ends it.
    theApp.m_bSwallowEnterEsc = TRUE;
    CRoutingDlg swallowed(CRoutingDlg::kSwallowed);
    // A key that slipped through would have closed the dialog with IDOK before the third tick.
    EXPECT_EQ(300, swallowed.DoModal());
    theApp.m_bSwallowEnterEsc = FALSE;
}

// Ends itself after a few timer ticks (its modal loop goes idle in between).
class CTickingDlg : public CDialog {
public:
    CTickingDlg() : CDialog(IDD_PANEL) {}
    int m_nTicks = 0;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        SetTimer(1, 20, nullptr);
        return TRUE;
    }
    afx_msg void OnTimer(UINT_PTR) {
        // Compares for equality, so a late tick does not end the dialog twice.
        if (++m_nTicks == 3) EndDialog(IDOK);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTickingDlg, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

// Temporary objects a handler holds survive a nested modal loop; the outer loop
// frees them once it is idle again.
class CNestingDlg : public CDialog {
public:
    CNestingDlg() : CDialog(IDD_PANEL) {}
    HWND m_hLabel = nullptr;
    BOOL m_bKeptInNested = FALSE;
    BOOL m_bFreedAfterwards = FALSE;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_hLabel = ::GetDlgItem(m_hWnd, IDC_LABEL);
        PostMessage(WM_APP + 5);
        return TRUE;
    }
    // Marks a temporary object, runs a whole modal loop inside the handler and looks the handle up
    // again. The mark survives only if the lookup returns the same object.
    afx_msg LRESULT OnNest(WPARAM, LPARAM) {
        CWnd* temp = CWnd::FromHandle(m_hLabel);  // not attached: a temporary object
        temp->m_nFlags = 0x5A5A;                 // a new object would not have this
        CTickingDlg nested;
        nested.DoModal();
        m_bKeptInNested = CWnd::FromHandle(m_hLabel)->m_nFlags == 0x5A5A;
        // The delay lets the outer loop go idle before OnTimer looks again, and it is there that
        // temporary objects are freed.
        SetTimer(2, 50, nullptr);
        return 0;
    }
    afx_msg void OnTimer(UINT_PTR) {
        KillTimer(2);
        // The lookup makes a fresh object with flags 0; finding the mark would mean that the old
        // one was kept.
        m_bFreedAfterwards = CWnd::FromHandle(m_hLabel)->m_nFlags == 0;
        EndDialog(IDOK);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNestingDlg, CDialog)
    ON_MESSAGE(WM_APP + 5, OnNest)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(WindowTest, NestedModalLoopKeepsTheHandlersTemporaryObjects) {
    CNestingDlg dlg;
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(dlg.m_bKeptInNested);
    EXPECT_TRUE(dlg.m_bFreedAfterwards);
}

// --- a window of a registered class with a derived map ------------------------------------

class CPaintWnd : public CWnd {
public:
    // Counts live objects, so the test can see the deletion without touching the deleted object.
    static int s_nAlive;
    std::vector<std::string> m_events;
    CPoint m_lastClick;
    short m_lastWheel = 0;
    CSize m_lastSize;
    CPaintWnd() { ++s_nAlive; }
    ~CPaintWnd() override { --s_nAlive; }
    void PreSubclassWindow() override { m_events.push_back("presubclass"); }
    BOOL PreCreateWindow(CREATESTRUCT& cs) override {
        m_events.push_back("precreate");
        // CreateEx is called with a null class name, so the class has to be supplied here, before
        // the window is made.
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    // Called after the window's last message. The object must therefore come from new, and no
    // pointer to it may be used afterwards.
    void PostNcDestroy() override { delete this; }
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        m_events.push_back("create");
        return CWnd::OnCreate(lpcs);
    }
    afx_msg void OnPaint() {
        // Constructing the paint DC validates the window; without that WM_PAINT would keep coming.
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(255, 0, 0));
        m_events.push_back("paint");
    }
    // TRUE says that the background is done, as OnPaint fills the whole client area.
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnSize(UINT, int cx, int cy) { m_lastSize = CSize(cx, cy); }
    afx_msg void OnLButtonDown(UINT, CPoint point) { m_lastClick = point; }
    afx_msg BOOL OnMouseWheel(UINT, short zDelta, CPoint) {
        m_lastWheel = zDelta;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};
int CPaintWnd::s_nAlive = 0;
BEGIN_MESSAGE_MAP(CPaintWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

TEST(WindowTest, DerivedWindowCreatesPaintsAndReleasesItself) {
    CPaintWnd* wnd = new CPaintWnd();
    // A popup without a border has a client area of the full 120 x 80, so (60, 40), read below,
    // lies in its middle.
    ASSERT_TRUE(wnd->CreateEx(0, nullptr, L"paint", WS_POPUP | WS_VISIBLE, 50, 50, 120, 80, nullptr, nullptr));
    ASSERT_GE(wnd->m_events.size(), 3u);
    EXPECT_EQ("precreate", wnd->m_events[0]);
    EXPECT_EQ("presubclass", wnd->m_events[1]);  // before the window's first message
    EXPECT_EQ("create", wnd->m_events[2]);
    EXPECT_EQ(wnd, CWnd::FromHandlePermanent(wnd->m_hWnd));

    wnd->UpdateWindow();
    EXPECT_EQ("paint", wnd->m_events.back());
    // Emptied so that the comparison after RedrawWindow proves exactly one paint and no other
    // event.
    wnd->m_events.clear();
    EXPECT_TRUE(wnd->RedrawWindow());  // the whole window, no region: painted at once
    EXPECT_EQ(std::vector<std::string>{"paint"}, wnd->m_events);
    // The painted pixels, read back from the window.
    {
        CClientDC dc(wnd);
        EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(60, 40));
    }

    wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 17));
    EXPECT_EQ(CPoint(-5, 17), wnd->m_lastClick);
    // The delta sits in the high word as an unsigned 16-bit value and must come back with its
    // sign.
    wnd->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), MAKELPARAM(60, 60));
    EXPECT_EQ(-120, wnd->m_lastWheel);
    wnd->MoveWindow(50, 50, 200, 100);
    CRect rc;
    wnd->GetClientRect(&rc);
    // Compared with the real client size, so the test does not depend on the size the system
    // grants.
    EXPECT_EQ(rc.Size(), wnd->m_lastSize);

    // Saved now, because the object is gone after DestroyWindow and the handle is still needed for
    // the last lookup.
    HWND h = wnd->m_hWnd;
    EXPECT_EQ(1, CPaintWnd::s_nAlive);
    wnd->DestroyWindow();  // PostNcDestroy deletes the object
    EXPECT_EQ(0, CPaintWnd::s_nAlive);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
}

TEST(WindowTest, TemporaryObjectsAndModelessDialogs) {
    CWnd* desktop = CWnd::GetDesktopWindow();
    ASSERT_NE(nullptr, desktop);
    EXPECT_EQ(desktop, CWnd::FromHandle(::GetDesktopWindow()));  // one per handle until idle
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(::GetDesktopWindow()));
    CWnd* nullWnd = nullptr;
    EXPECT_EQ(nullptr, nullWnd->GetSafeHwnd());

    CDialog panel;
    ASSERT_TRUE(panel.Create(IDD_PANEL));
    EXPECT_TRUE(::IsWindow(panel.m_hWnd));
    CString text;
    panel.GetDlgItemText(IDC_LABEL, text);
    EXPECT_STREQ(L"panel", text);
    // A resource id in place of a pointer makes the constructor load the string from the
    // resources.
    EXPECT_STREQ(L"Hello from the program", CString(MAKEINTRESOURCE(IDS_GREETING)));
    HWND h = panel.m_hWnd;
    panel.DestroyWindow();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(nullptr, panel.m_hWnd);
}

// The font dialog is attached to its object: OnInitDialog runs, OK goes to the
// system dialog, which fills in the chosen font.
class CAutoFontDialog : public CFontDialog {
public:
    using CFontDialog::CFontDialog;
    BOOL m_bInit = FALSE;
    BOOL OnInitDialog() override {
        m_bInit = TRUE;
        CFontDialog::OnInitDialog();
        // Posted, so that OK arrives only after the system dialog has finished its own
        // initialization.
        PostMessage(WM_COMMAND, IDOK);
        return TRUE;
    }
};

TEST(WindowTest, FontDialogRunsAttachedToItsObject) {
    LOGFONT lf = {};
    // A negative height asks for the character height, not the cell height.
    lf.lfHeight = -16;
    lf.lfWeight = FW_BOLD;
    lstrcpy(lf.lfFaceName, L"Tahoma");
    CAutoFontDialog dlg(&lf);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(dlg.m_bInit);
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_STRNE(L"", dlg.GetFaceName());
}

}  // namespace

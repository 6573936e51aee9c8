// Every message-map entry unpacks its message into MFC's handler arguments.
#include <gtest/gtest.h>

#include <string>

#include "afxwin.h"

namespace {

// Formats like printf into a std::string. Text past 255 characters is cut off, since vsnprintf
// stops at the buffer size and still writes the terminating zero.
std::string Fmt(const char* f, ...) {
    char buf[256];
    va_list a;
    va_start(a, f);
    vsnprintf(buf, sizeof(buf), f, a);
    va_end(a);
    return buf;
}

// Records the arguments of each handler.
class CCrackWnd : public CWnd {
public:
    std::string m_last;
    // Must hold the second window's handle before a message that carries a window is sent, because
    // the handlers compare against it.
    HWND m_hOther = nullptr;
    // Handlers print w == Other(), so a 1 in the recorded text means the map turned the handle in
    // the message into the same CWnd object that FromHandle finds.
    const void* Other() const { return CWnd::FromHandle(m_hOther); }

    afx_msg void OnSizing(UINT side, LPRECT r) { m_last = Fmt("sizing %u %ld", side, r->right); }
    // Does not call the base handler, so WM_CLOSE leaves the window alive for the cases that
    // follow it in the table.
    afx_msg void OnClose() { m_last = "close"; }
    // The coordinates are printed signed: the packed pair (-1, -2) has to arrive as -1 and -2, not
    // as 65535 and 65534.
    afx_msg void OnMouseMove(UINT f, CPoint p) { m_last = Fmt("move %u %ld %ld", f, p.x, p.y); }
    afx_msg void OnLButtonUp(UINT f, CPoint p) { m_last = Fmt("lup %u %ld %ld", f, p.x, p.y); }
    afx_msg void OnLButtonDblClk(UINT f, CPoint p) { m_last = Fmt("ldbl %u %ld %ld", f, p.x, p.y); }
    afx_msg void OnRButtonDown(UINT f, CPoint p) { m_last = Fmt("rdown %u %ld %ld", f, p.x, p.y); }
    afx_msg void OnRButtonUp(UINT f, CPoint p) { m_last = Fmt("rup %u %ld %ld", f, p.x, p.y); }
    afx_msg void OnRButtonDblClk(UINT f, CPoint p) { m_last = Fmt("rdbl %u %ld %ld", f, p.x, p.y); }
    afx_msg void OnMouseHover(UINT f, CPoint p) { m_last = Fmt("hover %u %ld %ld", f, p.x, p.y); }
    afx_msg void OnMouseLeave() { m_last = "leave"; }
    afx_msg BOOL OnSetCursor(CWnd* w, UINT hit, UINT msg) {
        m_last = Fmt("cursor %d %u %u", w == Other(), hit, msg);
        // An odd value rather than TRUE, so the test can tell that the handler's own result
        // reached the sender unchanged. OnNcActivate and OnHelpInfo do the same with 9 and 11.
        return 7;
    }
    afx_msg void OnContextMenu(CWnd* w, CPoint p) { m_last = Fmt("context %d %ld %ld", w == Other(), p.x, p.y); }
    afx_msg void OnChar(UINT c, UINT rep, UINT flags) { m_last = Fmt("char %u %u %u", c, rep, flags); }
    afx_msg void OnKeyDown(UINT c, UINT rep, UINT flags) { m_last = Fmt("keydown %u %u %u", c, rep, flags); }
    afx_msg UINT OnGetDlgCode() {
        m_last = "dlgcode";
        return DLGC_WANTALLKEYS;
    }
    afx_msg void OnSetFocus(CWnd* w) { m_last = Fmt("setfocus %d", w == Other()); }
    afx_msg void OnKillFocus(CWnd* w) { m_last = Fmt("killfocus %d", w == Other()); }
    // Prints 1 when no scroll bar control sent the message, which is what an lParam of 0 means.
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar) { m_last = Fmt("vscroll %u %u %d", code, pos, bar == nullptr); }
    afx_msg void OnActivate(UINT state, CWnd* w, BOOL min) { m_last = Fmt("activate %u %d %d", state, w == Other(), min); }
    // rgrc[0] is the first member of the structure, so reading it also works when wParam is FALSE
    // and lParam points at a single RECT, as can happen while the window is being created.
    afx_msg void OnNcCalcSize(BOOL valid, NCCALCSIZE_PARAMS* p) { m_last = Fmt("nccalc %d %ld", valid, p->rgrc[0].right); }
    afx_msg LRESULT OnNcHitTest(CPoint p) {
        m_last = Fmt("hittest %ld %ld", p.x, p.y);
        return HTCAPTION;
    }
    afx_msg BOOL OnNcActivate(BOOL active) {
        m_last = Fmt("ncactivate %d", active);
        return 9;
    }
    afx_msg void OnNcPaint() { m_last = "ncpaint"; }
    afx_msg void OnNcLButtonUp(UINT hit, CPoint p) { m_last = Fmt("nclup %u %ld %ld", hit, p.x, p.y); }
    afx_msg BOOL OnHelpInfo(HELPINFO* h) {
        m_last = Fmt("help %d", h->iCtrlId);
        return 11;
    }
    // The id is recorded whole, low four bits included: 0xF123 must appear as 61731.
    afx_msg void OnSysCommand(UINT id, LPARAM l) { m_last = Fmt("syscommand %u %ld", id, (long)l); }
    afx_msg HCURSOR OnQueryDragIcon() {
        m_last = "dragicon";
        // A made-up handle that is compared as a number and never used as a cursor.
        return (HCURSOR)(INT_PTR)13;
    }
    afx_msg void OnDestroy() { m_last = "destroy"; }
    // One handler serves the ids 10 to 12, so it needs the id as an argument to tell them apart,
    // unlike OnCommand5.
    afx_msg void OnCommandRange(UINT id) { m_last = Fmt("range %u", id); }
    afx_msg void OnCommand5() { m_last = "command 5"; }
    afx_msg void OnSelChange() { m_last = "selchange"; }
    afx_msg void OnDropDown() { m_last = "dropdown"; }
    afx_msg void OnClicked() { m_last = "clicked"; }
    DECLARE_MESSAGE_MAP()
};

// Each entry pairs a message with a handler above and decides how wParam and lParam are split into
// its arguments. The two combo box entries share control id 20 and differ by notification code
// alone.
BEGIN_MESSAGE_MAP(CCrackWnd, CWnd)
    ON_WM_SIZING()
    ON_WM_CLOSE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
    ON_WM_SETCURSOR()
    ON_WM_CONTEXTMENU()
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_VSCROLL()
    ON_WM_ACTIVATE()
    ON_WM_NCCALCSIZE()
    ON_WM_NCHITTEST()
    ON_WM_NCACTIVATE()
    ON_WM_NCPAINT()
    ON_WM_NCLBUTTONUP()
    ON_WM_HELPINFO()
    ON_WM_SYSCOMMAND()
    ON_WM_QUERYDRAGICON()
    ON_WM_DESTROY()
    ON_COMMAND(5, OnCommand5)
    ON_COMMAND_RANGE(10, 12, OnCommandRange)
    ON_CBN_SELCHANGE(20, OnSelChange)
    ON_CBN_DROPDOWN(20, OnDropDown)
    ON_BN_CLICKED(21, OnClicked)
END_MESSAGE_MAP()

TEST(CrackTest, HandlersReceiveUnpackedArguments) {
    CCrackWnd wnd;
    // Creation itself sends messages that run some of these handlers, so m_last may already hold
    // text before the first case.
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"crack", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    // A second real window gives the handle in the messages a CWnd object to resolve to.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, L"other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    wnd.m_hOther = other.m_hWnd;
    LPARAM hOther = (LPARAM)other.m_hWnd;
    RECT sizing = {0, 0, 321, 10};
    NCCALCSIZE_PARAMS nccs = {};
    // The handler prints this one field, so 77 in the text shows that the structure pointer came
    // through.
    nccs.rgrc[0].right = 77;
    HELPINFO help = {sizeof(HELPINFO), HELPINFO_WINDOW, 33, nullptr, 0, {0, 0}};

    // One message and what it must produce. For example, WM_ACTIVATE packs WA_CLICKACTIVE (2) in
    // the low word and the minimized flag 1 in the high word of wParam, with the other window in
    // lParam, which gives "activate 2 1 1".
    struct Case {
        UINT msg;
        WPARAM w;
        // For key messages the low word is the repeat count and the high word the flags, so
        // MAKELPARAM(2, 0x1F) with 'x' reads "char 120 2 31".
        LPARAM l;
        const char* expected;
        LRESULT result;  // -99: not checked
    } cases[] = {
        {WM_SIZING, WMSZ_RIGHT, (LPARAM)&sizing, "sizing 2 321", TRUE},
        {WM_CLOSE, 0, 0, "close", 0},
        {WM_MOUSEMOVE, MK_SHIFT, MAKELPARAM(-1, -2), "move 4 -1 -2", 0},
        {WM_LBUTTONUP, 0, MAKELPARAM(3, 4), "lup 0 3 4", 0},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 6), "ldbl 1 5 6", 0},
        {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(7, 8), "rdown 2 7 8", 0},
        {WM_RBUTTONUP, 0, MAKELPARAM(9, 10), "rup 0 9 10", 0},
        {WM_RBUTTONDBLCLK, 0, MAKELPARAM(11, 12), "rdbl 0 11 12", 0},
        {WM_MOUSEHOVER, 0, MAKELPARAM(13, 14), "hover 0 13 14", 0},
        {WM_MOUSELEAVE, 0, 0, "leave", 0},
        {WM_SETCURSOR, (WPARAM)other.m_hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), "cursor 1 1 512", 7},
        {WM_CONTEXTMENU, (WPARAM)other.m_hWnd, MAKELPARAM(100, 200), "context 1 100 200", -99},
        {WM_CHAR, 'x', MAKELPARAM(2, 0x1F), "char 120 2 31", 0},
        {WM_KEYDOWN, VK_F5, MAKELPARAM(1, 0x3F), "keydown 116 1 63", 0},
        {WM_GETDLGCODE, 0, 0, "dlgcode", DLGC_WANTALLKEYS},
        {WM_SETFOCUS, (WPARAM)other.m_hWnd, 0, "setfocus 1", 0},
        {WM_KILLFOCUS, (WPARAM)other.m_hWnd, 0, "killfocus 1", 0},
        {WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 250), 0, "vscroll 5 250 1", 0},
        {WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), hOther, "activate 2 1 1", 0},
        {WM_NCCALCSIZE, TRUE, (LPARAM)&nccs, "nccalc 1 77", -99},
        {WM_NCHITTEST, 0, MAKELPARAM(-30, 40), "hittest -30 40", HTCAPTION},
        {WM_NCACTIVATE, TRUE, 0, "ncactivate 1", 9},
        {WM_NCPAINT, 1, 0, "ncpaint", 0},
        {WM_NCLBUTTONUP, HTCAPTION, MAKELPARAM(1, 2), "nclup 2 1 2", 0},
        {WM_HELP, 0, (LPARAM)&help, "help 33", 11},
        {WM_SYSCOMMAND, 0xF123, 456, "syscommand 61731 456", 0},
        {WM_QUERYDRAGICON, 0, 0, "dragicon", 13},
        {WM_COMMAND, 5, 0, "command 5", 0},
        {WM_COMMAND, MAKEWPARAM(5, 1), 0, "command 5", 0},  // accelerator
        {WM_COMMAND, 11, 0, "range 11", 0},
        {WM_COMMAND, MAKEWPARAM(20, CBN_SELCHANGE), hOther, "selchange", 0},
        {WM_COMMAND, MAKEWPARAM(20, CBN_DROPDOWN), hOther, "dropdown", 0},
        {WM_COMMAND, MAKEWPARAM(21, BN_CLICKED), hOther, "clicked", 0},
    };
    for (const Case& c : cases) {
        // Without clearing, a message that reached no handler could pass on the text of the case
        // before it.
        wnd.m_last.clear();
        LRESULT r = wnd.SendMessage(c.msg, c.w, c.l);
        // Compares contents, not pointers, because one side is a std::string.
        EXPECT_EQ(c.expected, wnd.m_last) << "message " << c.msg;
        if (c.result != -99) {
            EXPECT_EQ(c.result, r) << c.expected;
        }
    }
    // An id outside the range reaches no handler.
    wnd.m_last.clear();
    // 13 is the first id past the range 10 to 12, so this checks that the upper bound is inclusive
    // and goes no further.
    wnd.SendMessage(WM_COMMAND, 13, 0);
    EXPECT_EQ("", wnd.m_last);

    wnd.DestroyWindow();
    // The map has no entry for WM_NCDESTROY, which follows WM_DESTROY, so the text from OnDestroy
    // is still there.
    EXPECT_EQ("destroy", wnd.m_last);
    EXPECT_EQ(nullptr, wnd.m_hWnd);
}

}  // namespace

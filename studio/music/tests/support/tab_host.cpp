/*
 * Puts the music tab in a bare popup window and drives it with mouse messages. The constructor
 * returns with the tab created, shown and its first messages handled, so a test can act at once.
 * Input goes through SendMessage, which returns when the window has handled it, so results can be
 * checked right after a click.
 */
#include "tab_host.h"

#include "music_test_env.h"

namespace musictest {
namespace {

const wchar_t kHostClass[] = L"QelmoraMusicTabHost";

// Called for each host. Once the class exists, registering it again fails and the first
// registration stays in use, so the result is not checked.
void RegisterHostClass() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hbrBackground = (HBRUSH)::GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = kHostClass;
    ::RegisterClassW(&wc);
}

// Follows the order Windows uses for a double click, in which the second press arrives as
// WM_LBUTTONDBLCLK. The point is in the list's client area.
void DoubleClickList(CListCtrl& list, CPoint at) {
    const LPARAM where = MAKELPARAM(at.x, at.y);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, where);
    list.SendMessage(WM_LBUTTONUP, 0, where);
    list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, where);
    list.SendMessage(WM_LBUTTONUP, 0, where);
}

}  // namespace

TabHost::TabHost(int x, int y) : m_tab(new ChlidSetView_Mp3Dlg) {
    RegisterHostClass();
    m_window = ::CreateWindowExW(0, kHostClass, L"music tab", WS_POPUP, x, y, kWidth, kHeight, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    m_tab->Create(IDD_MUSIC_TAB_PAGE, CWnd::FromHandle(m_window));
    // The tab fills the host from its corner, so tab coordinates are also offsets from the x and y
    // given here.
    m_tab->MoveWindow(0, 0, kWidth, kHeight, TRUE);
    m_tab->ShowWindow(SW_SHOW);
    ::ShowWindow(m_window, SW_SHOWNOACTIVATE);
    ::UpdateWindow(m_window);
    Pump(50);
}

TabHost::~TabHost() {
    DestroyTab();
    ::DestroyWindow(m_window);
}

// May be called by a test before the destructor calls it again; the empty pointer makes the second
// call do nothing. The window is destroyed while its C++ object still exists to receive the
// closing messages.
void TabHost::DestroyTab() {
    if (m_tab == nullptr) return;
    m_tab->DestroyWindow();
    m_tab.reset();
}

void TabHost::Click(int x, int y) {
    const LPARAM where = MAKELPARAM(x, y);
    // The move comes first, as with a real mouse. All three messages go to the tab's own window,
    // not to a child window at that point.
    m_tab->SendMessage(WM_MOUSEMOVE, 0, where);
    m_tab->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, where);
    m_tab->SendMessage(WM_LBUTTONUP, 0, where);
}

void TabHost::DoubleClickRow(int row) {
    CRect cell;
    // Uses column 1, since the bounds of column 0 would cover the whole row.
    m_tab->m_listSongs.GetSubItemRect(row, 1, LVIR_BOUNDS, cell);
    DoubleClickList(m_tab->m_listSongs, cell.CenterPoint());
}

void TabHost::DoubleClickBesideRows() {
    CRect client;
    m_tab->m_listSongs.GetClientRect(&client);
    // Aims 3 pixels above the list's bottom edge, which is beside the rows only while they don't
    // fill the list.
    DoubleClickList(m_tab->m_listSongs, CPoint(client.CenterPoint().x, client.bottom - 3));
}

}  // namespace musictest

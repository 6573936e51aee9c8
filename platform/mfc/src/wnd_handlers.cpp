// CWnd's default message handlers. Most pass the message on unchanged; the ones
// for owner-draw, colour and scroll messages reflect them to the child first.
#include "afx_internal.h"

using namespace qelmfc;

// Routes notices about a child control or a menu item to the object that draws or owns it, and
// leaves the rest to Default(). ReflectLastMsg offers the message being handled to the child and
// reports whether it was taken, so a handler falls back to Default() just when that returned
// false. Owner-drawn menu items go to an attached CMenu rather than to a child window. The plain
// one-line handlers are not in this map; a derived class maps the message and calls them as its
// base step. The last part holds window helpers that combine several Win32 calls.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    QELMFC_WM(WM_DELETEITEM, LRESULT r = 0;
              if (!CWnd::ReflectLastMsg(((LPDELETEITEMSTRUCT)l)->hwndItem, &r)) r = self->Default();
              call.lResult = r)
    QELMFC_WM(WM_COMPAREITEM, LRESULT r = 0;
              if (!CWnd::ReflectLastMsg(((LPCOMPAREITEMSTRUCT)l)->hwndItem, &r)) r = self->Default();
              call.lResult = r)
END_MESSAGE_MAP()

void CWnd::OnPaint() { Default(); }
// The cast keeps the answer Windows expects back: nonzero says the background has been erased, so
// a derived class should return this value and not drop it.
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
// Default() takes no arguments and these handlers leave their parameters unnamed. A derived class
// that calls the base with changed values therefore does not change what is passed on.
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
// A result of -1 makes window creation fail, so an override has to hand this value back to its
// caller.
int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseLeave() { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
// Returned uncut as an LRESULT, because WM_MENUCHAR packs two values into it: the action in the
// high word and the item index in the low word.
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return (BOOL)Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return (HCURSOR)Default(); }

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
    LRESULT lResult = 0;
    // The handle comparison stops a window from reflecting to itself, as with WM_CTLCOLORDLG,
    // where a dialog is told about its own background. When the child takes the message, its
    // result is the brush.
    if (pWnd != nullptr && pWnd->m_hWnd != m_hWnd && ReflectLastMsg(pWnd->m_hWnd, &lResult)) return (HBRUSH)lResult;
    return (HBRUSH)Default();
}

namespace {

// pScrollBar is null when lParam held no window (a control id, for example).
void ReflectScrollOrDefault(CWnd* self, CScrollBar* pScrollBar) {
    // The form without a result pointer is enough here, since scroll messages have no meaningful
    // return value.
    if (pScrollBar != nullptr && CWnd::ReflectLastMsg(pScrollBar->m_hWnd)) return;
    self->Default();
}

}  // namespace

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
    ReflectScrollOrDefault(this, pScrollBar);
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
    ReflectScrollOrDefault(this, pScrollBar);
}

namespace {

// The menu (or submenu) holding the item with a CMenu object attached.
CMenu* FindOwnerDrawMenu(HMENU hMenu, UINT itemID, int depth = 0) {
    // The depth limit ends the recursion at 17 nested levels, counting the first as 0. A null or
    // stale handle simply yields no match, so callers can pass what GetMenu returned without
    // testing it.
    if (hMenu == nullptr || !::IsMenu(hMenu) || depth > 16) return nullptr;
    int n = ::GetMenuItemCount(hMenu);
    // GetMenuItemCount gives -1 on failure, and then the loop body never runs.
    for (int i = 0; i < n; ++i) {
        HMENU sub = ::GetSubMenu(hMenu, i);
        if (sub != nullptr) {
            // A submenu without a usable match does not end the search; the next sibling is tried.
            // An item that opens a submenu is searched through, and its own id is not compared.
            if (CMenu* p = FindOwnerDrawMenu(sub, itemID, depth + 1)) return p;
        } else if (::GetMenuItemID(hMenu, i) == itemID) {
            // The first item with this id decides for its menu. If that menu has no permanent
            // CMenu the result is null, and the caller goes on looking elsewhere.
            return CMenu::FromHandlePermanent(hMenu);
        }
    }
    return nullptr;
}

}  // namespace

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (lpMeasureItemStruct->CtlType == ODT_MENU) {
        // The item belongs to the popup being tracked or to this window's menu.
        ThreadState* s = GetThreadState();
        // WM_MEASUREITEM carries an item id but no menu handle, so the menu has to be searched
        // for. The order matters when ids repeat: the tracked popup wins over the menu bar, and
        // the menu bar over the system menu.
        CMenu* pMenu = FindOwnerDrawMenu(s->hTrackingMenu, lpMeasureItemStruct->itemID);
        if (pMenu == nullptr) pMenu = FindOwnerDrawMenu(::GetMenu(m_hWnd), lpMeasureItemStruct->itemID);
        if (pMenu == nullptr) pMenu = FindOwnerDrawMenu(::GetSystemMenu(m_hWnd, FALSE), lpMeasureItemStruct->itemID);
        if (pMenu != nullptr) {
            pMenu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    } else {
        HWND hWndChild = ::GetDlgItem(m_hWnd, nIDCtl);
        if (hWndChild != nullptr && ReflectLastMsg(hWndChild)) return;
    }
    Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (lpDrawItemStruct->CtlType == ODT_MENU) {
        // For menu items Windows puts the menu handle in hwndItem, so no search by id is needed,
        // unlike in OnMeasureItem.
        CMenu* pMenu = CMenu::FromHandlePermanent((HMENU)lpDrawItemStruct->hwndItem);
        if (pMenu != nullptr) {
            pMenu->DrawItem(lpDrawItemStruct);
            return;
        }
    } else if (ReflectLastMsg(lpDrawItemStruct->hwndItem)) {
        return;
    }
    Default();
}

// --- members that need more than one call ---------------------------------------------

void CWnd::GetWindowText(CString& rString) const {
    // The length is asked for first to size the buffer; n + 1 leaves room for the terminator.
    // Windows may report more than the real length, and ReleaseBuffer then cuts the string at the
    // terminator.
    int n = ::GetWindowTextLength(m_hWnd);
    ::GetWindowText(m_hWnd, rString.GetBufferSetLength(n), n + 1);
    rString.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
    HWND hItem = ::GetDlgItem(m_hWnd, nID);
    // Emptied before the control is looked up, so a missing control leaves an empty string and not
    // the caller's old text.
    rString.Empty();
    if (hItem == nullptr) return 0;
    int n = ::GetWindowTextLength(hItem);
    ::GetWindowText(hItem, rString.GetBufferSetLength(n), n + 1);
    rString.ReleaseBuffer();
    return rString.GetLength();
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
    // Both ends are included and the lowest checked id wins. With none checked, or with first
    // above last, the result is 0.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (::IsDlgButtonChecked(m_hWnd, id)) return id;
    return 0;
}

BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD style = (DWORD)::GetWindowLongPtr(hWnd, GWL_STYLE);
    // Bits are removed before others are added, so a bit named in both ends up set. For example,
    // style 5 with remove 1 and add 2 gives 6.
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    // An unchanged style returns here, which means nFlags has no effect either.
    if (style == newStyle) return FALSE;
    ::SetWindowLongPtr(hWnd, GWL_STYLE, (LONG_PTR)newStyle);
    // Flags such as SWP_FRAMECHANGED make Windows apply the new style to the frame. The fixed
    // flags keep size, position, z-order and activation as they were.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// Works as ModifyStyle does, but on the extended style bits.
BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD style = (DWORD)::GetWindowLongPtr(hWnd, GWL_EXSTYLE);
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle) return FALSE;
    ::SetWindowLongPtr(hWnd, GWL_EXSTYLE, (LONG_PTR)newStyle);
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

CWnd* CWnd::GetTopLevelParent() const {
    // Climbs while the window is a WS_CHILD. A popup ends the climb even if it has an owner,
    // because owners are not followed.
    HWND h = m_hWnd;
    while (h != nullptr && (::GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
    return FromHandle(h);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    DWORD style = GetStyle();
    HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd : nullptr;
    RECT area, rcCenter, rc;
    if (style & WS_CHILD) {
        // A child is positioned in its parent's client coordinates, so both rectangles must be in
        // that space; a different centre window is mapped into it.
        HWND hParent = ::GetParent(m_hWnd);
        ::GetClientRect(hParent, &area);
        ::GetClientRect(hCenter ? hCenter : hParent, &rcCenter);
        if (hCenter) ::MapWindowPoints(hCenter, hParent, (LPPOINT)&rcCenter, 2);
    } else {
        if (hCenter == nullptr) hCenter = ::GetWindow(m_hWnd, GW_OWNER);
        // MONITORINFO must carry its size before the call, or GetMonitorInfo fails.
        MONITORINFO mi = {sizeof(mi), {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
        ::GetMonitorInfo(::MonitorFromWindow(hCenter ? hCenter : m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
        area = mi.rcWork;
        // A hidden or minimised owner has no useful place on screen, so the monitor's work area is
        // used as the centre instead.
        if (hCenter && ::IsWindowVisible(hCenter) && !::IsIconic(hCenter))
            ::GetWindowRect(hCenter, &rcCenter);
        else
            rcCenter = area;
    }
    ::GetWindowRect(m_hWnd, &rc);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // With a centre from 100 to 500 and a width of 200, x is 300 - 100 = 200.
    int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
    // Keep the window inside the area.
    if (x + w > area.right) x = area.right - w;
    // The left edge is checked after the right one, and the top after the bottom, so a window
    // larger than the area keeps its top left corner visible.
    if (x < area.left) x = area.left;
    if (y + h > area.bottom) y = area.bottom - h;
    if (y < area.top) y = area.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    // Windows would title the box as an error if the caption stayed null.
    if (lpszCaption == nullptr) lpszCaption = AfxGetAppName();
    return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

int CWnd::GetScrollLimit(int nBar) {
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    if (!::GetScrollInfo(m_hWnd, nBar, &info)) return 0;
    // The last reachable position leaves a full page in view: a range of 0 to 99 with a page of 10
    // gives 99 - 9 = 90. A page larger than the range would fall below nMin, which the next line
    // prevents.
    int limit = info.nMax - (info.nPage > 0 ? (int)info.nPage - 1 : 0);
    return limit < info.nMin ? info.nMin : limit;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
    for (HWND hChild = ::GetTopWindow(m_hWnd); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            // Children without a permanent CWnd are not sent the message, yet their own children
            // are still visited when bDeep is set.
            CWnd* pWnd = FromHandlePermanent(hChild);
            if (pWnd != nullptr) CallWndProc(pWnd, hChild, message, wParam, lParam);
        } else {
            ::SendMessage(hChild, message, wParam, lParam);
        }
        if (bDeep && ::GetTopWindow(hChild) != nullptr) {
            // The recursion needs a CWnd to start from, so a temporary one borrows the handle.
            // Clearing m_hWnd afterwards leaves its destructor without a window that belongs to
            // someone else.
            CWnd child(hChild);
            child.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
            child.m_hWnd = nullptr;
        }
    }
}

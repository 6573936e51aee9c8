// CMenu: attachment, handle maps, popup tracking and the owner-draw defaults.
#include "afx_internal.h"

using namespace qelmfc;

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu::~CMenu() {
    // Destroys the attached menu, so a wrapper that only borrows a handle must have m_hMenu
    // cleared before it is deleted.
    DestroyMenu();
}

HMENU CMenu::GetSafeHmenu() const {
    return this == nullptr ? nullptr : m_hMenu;
}

CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu) {
    return hMenu ? HandleMap<HMENU, CMenu>().Lookup(hMenu) : nullptr;
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) {
    return PermanentOrTemporary(hMenu, GetThreadState()->tempMenus, [](HMENU h) {
        CMenu* p = new CMenu();
        p->m_hMenu = h;
        return p;
    });
}

void PASCAL CMenu::DeleteTempMap() {
    // With m_hMenu null, DestroyMenu in the destructor returns at once, so deleting the wrapper
    // leaves the real menu alive.
    DeleteTemporaries(GetThreadState()->tempMenus, [](CMenu* p) { p->m_hMenu = nullptr; });
}

BOOL CMenu::Attach(HMENU hMenu) {
    return AttachHandle(this, m_hMenu, hMenu);
}

HMENU CMenu::Detach() {
    return DetachHandle(this, m_hMenu);
}

BOOL CMenu::DestroyMenu() {
    if (m_hMenu == nullptr) return FALSE;
    // Detach runs first, so the object no longer holds the handle when the menu goes; a second
    // call returns FALSE.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
    // If no module has the menu, this yields the default resource handle, ::LoadMenu fails there
    // and Attach receives null.
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_MENU);
    return Attach(::LoadMenu(hInst, lpszResourceName));
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    // The first call only measures, without the terminator. For "Open" n is 4, so the second call
    // passes 5 to leave room for it.
    int n = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
    if (n <= 0) {
        rString.Empty();
        return n;
    }
    ::GetMenuString(m_hMenu, nIDItem, rString.GetBufferSetLength(n), n + 1, nFlags);
    rString.ReleaseBuffer();
    return n;
}

namespace {

// Records the popup and its owner as the thread's tracking menu while it is up
// (nested popups put the outer pair back).
class TrackingScope {
public:
    // The initialisers save the outer pair before the body overwrites it. m_state must stay
    // declared first, because members are initialised in declaration order and the other two read
    // through it.
    TrackingScope(HMENU hMenu, HWND hWnd)
        : m_state(GetThreadState()), m_savedMenu(m_state->hTrackingMenu), m_savedWnd(m_state->hTrackingWindow) {
        m_state->hTrackingMenu = hMenu;
        m_state->hTrackingWindow = hWnd;
    }
    ~TrackingScope() {
        m_state->hTrackingMenu = m_savedMenu;
        m_state->hTrackingWindow = m_savedWnd;
    }

private:
    ThreadState* m_state;
    HMENU m_savedMenu;
    HWND m_savedWnd;
};

}  // namespace

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    // The scope must outlive the call below, since AfxGetTrackingMenu and AfxGetTrackingWindow
    // answer from it while the popup is up.
    TrackingScope scope(m_hMenu, pWnd->GetSafeHwnd());
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
}

BOOL CMenu::TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm) {
    TrackingScope scope(m_hMenu, pWnd->GetSafeHwnd());
    return ::TrackPopupMenuEx(m_hMenu, fuFlags, x, y, pWnd->GetSafeHwnd(), lptpm);
}

HMENU AFXAPI AfxGetTrackingMenu() {
    return GetThreadState()->hTrackingMenu;
}

HWND AFXAPI AfxGetTrackingWindow() {
    return GetThreadState()->hTrackingWindow;
}

// The defaults draw and measure nothing: owner-drawn menus override them.
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

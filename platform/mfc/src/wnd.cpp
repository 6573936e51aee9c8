// CWnd: handle map, creation, subclassing and destruction.
#include "afx_internal.h"

using namespace qelmfc;

// The permanent handle map ties a window to its object, and AfxWndProc finds the receiver there.
// Objects enter through CreateEx with the creation hook, or through SubclassWindow, and leave in
// OnNcDestroy, which ends with PostNcDestroy so that an object can delete itself. FromHandle
// covers other windows with temporary objects.
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
// These special values are never attached, so the destructor finds no map entry and destroys
// nothing.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() : m_hWnd(nullptr), m_pfnSuper(nullptr), m_nFlags(0), m_nModalResult(-1) {}

CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd), m_pfnSuper(nullptr), m_nFlags(0), m_nModalResult(-1) {}

CWnd::~CWnd() {
    // An object destroyed while it still owns its window takes the window along.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

HWND CWnd::GetSafeHwnd() const {
    return this == nullptr ? nullptr : m_hWnd;
}

BOOL CWnd::IsWindow() const {
    return this != nullptr && ::IsWindow(m_hWnd);
}

// --- handle map ---------------------------------------------------------------------

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
    return hWnd ? HandleMap<HWND, CWnd>().Lookup(hWnd) : nullptr;
}

CWnd* PASCAL CWnd::FromHandle(HWND hWnd) {
    // A window without a permanent object gets a temporary one. Do not store the pointer: the idle
    // step of the message loop discards it.
    return PermanentOrTemporary(hWnd, GetThreadState()->tempWnds, [](HWND h) { return new CWnd(h); });
}

void PASCAL CWnd::DeleteTempMap() {
    DeleteTemporaries(GetThreadState()->tempWnds, [](CWnd* p) { p->m_hWnd = nullptr; });
}

BOOL CWnd::Attach(HWND hWndNew) {
    return AttachHandle(this, m_hWnd, hWndNew);
}

HWND CWnd::Detach() {
    return DetachHandle(this, m_hWnd);
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // Attaching comes before the procedure is swapped, so the first message to reach AfxWndProc
    // already finds the object.
    if (!Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    WNDPROC old = (WNDPROC)::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxGetAfxWndProc());
    if (old != AfxGetAfxWndProc()) m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    HWND hWndControl = ::GetDlgItem(pParent->GetSafeHwnd(), (int)nID);
    return hWndControl != nullptr && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow() {
    if (m_pfnSuper != nullptr) {
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
        m_pfnSuper = nullptr;
    }
    return Detach();
}

CScrollBar* PASCAL CWnd::ScrollBarFromParam(LPARAM lParam) {
    HWND hWnd = (HWND)lParam;
    // lParam is null when a window's standard scroll bar sent the message, and the result is then
    // nullptr.
    if (hWnd == nullptr || !::IsWindow(hWnd)) return nullptr;
    return static_cast<CScrollBar*>(FromHandle(hWnd));
}

// --- creation and destruction -------------------------------------------------------

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (cs.lpszClass == nullptr) {
        // A plain child or popup of the layer's default class.
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           (HBRUSH)(COLOR_WINDOW + 1));
    }
    return cs.lpszClass != nullptr;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext) {
    (void)pContext;
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    // The rectangle holds edges, while creation wants a size: left 10 and right 110 become a width
    // of 100.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                    (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    // An object that already has a window is refused and left as it is.
    if (m_hWnd != nullptr) return FALSE;
    CREATESTRUCT cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // No window exists that could send WM_NCDESTROY, so the release is triggered by hand. The
        // object may be gone afterwards.
        PostNcDestroy();
        return FALSE;
    }
    HookWindowCreate(this);
    HWND hWnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                 cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // Needed even when creation failed, because a hook left armed would claim the next window.
    bool attached = UnhookWindowCreate();
    if (hWnd == nullptr) return FALSE;  // WM_NCDESTROY already released the object
    if (!attached) {
        ::DestroyWindow(hWnd);
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    HWND hWnd = m_hWnd;
    if (hWnd == nullptr) return FALSE;
    // Handle and ownership are read beforehand, since WM_NCDESTROY may delete this object during
    // the call below. The later map test compares only its address.
    bool permanent = FromHandlePermanent(hWnd) == this;
    BOOL result = ::DestroyWindow(hWnd);
    if (permanent) {
        // WM_NCDESTROY normally detaches (and may delete) the object; when the window
        // was attached without being subclassed it did not see that message.
        if (FromHandlePermanent(hWnd) == this) Detach();
    } else if (m_hWnd == hWnd) {
        // A temporary object is not in the permanent map and gets no WM_NCDESTROY, so its stale
        // handle is cleared here.
        m_hWnd = nullptr;
    }
    return result;
}

void CWnd::OnNcDestroy() {
    // The last message of the window: give it to the original procedure, undo the
    // subclassing, detach, and let the object release itself.
    Default();
    HWND hWnd = m_hWnd;
    // The old procedure is put back only if ours is still installed; if other code subclassed the
    // window later, its procedure stays.
    if (m_pfnSuper != nullptr &&
        (WNDPROC)::GetWindowLongPtr(hWnd, GWLP_WNDPROC) == AfxGetAfxWndProc())
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    m_pfnSuper = nullptr;
    Detach();
    // Must stay last, as an override may delete the object. Detach has already removed the map
    // entry, which keeps CallWndProc from finishing the window a second time.
    PostNcDestroy();
}

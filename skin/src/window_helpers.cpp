// CDrawHelpers: window utilities (snapshots of the parent, the shared background DC,
// coordinates, window classes and captions).
#include "skin/DrawHelpers.h"
#include "skin/ScopedDC.h"

namespace {

const wchar_t kBackDcProperty[] = L"BackDC";

// The window itself or the first ancestor that carries the background DC property.
HWND FindBackOwner(HWND hWnd, HDC& hBack) {
    // The nearest window with the property wins. For a popup GetParent returns the owner, so the
    // walk can go on past the top of a child chain.
    for (HWND h = hWnd; h != nullptr; h = ::GetParent(h)) {
        hBack = (HDC)::GetPropW(h, kBackDcProperty);
        if (hBack != nullptr) return h;
    }
    hBack = nullptr;
    return nullptr;
}

}  // namespace

// Copies the pixels the parent's DC shows in this window's area. On success the caller's bitmap
// holds a new GDI bitmap; the early failures leave the old one untouched.
BOOL CDrawHelpers::TakeSnapShot(CWnd* pWnd, CBitmap& bitmap) {
    HWND hWnd = pWnd->GetSafeHwnd();
    if (!::IsWindow(hWnd)) return FALSE;
    HWND hParent = ::GetParent(hWnd);
    if (!::IsWindow(hParent)) return FALSE;
    // Attach below needs an object that holds no handle.
    bitmap.DeleteObject();
    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    ::MapWindowPoints(nullptr, hParent, (LPPOINT)&rect, 2);
    // rect is now in the parent's client coordinates, as this DC is, so its corner serves as the
    // source origin.
    HDC hParentDC = ::GetDC(hParent);
    // The parent's DC sets the colour format; a new memory DC would give a monochrome bitmap.
    bitmap.Attach(::CreateCompatibleBitmap(hParentDC, rect.Width(), rect.Height()));
    HDC hMem = ::CreateCompatibleDC(hParentDC);
    // The old bitmap is selected back later because a bitmap can be in only one DC at a time, and
    // callers select this one again.
    HGDIOBJ old = ::SelectObject(hMem, bitmap.GetSafeHandle());
    ::BitBlt(hMem, 0, 0, rect.Width(), rect.Height(), hParentDC, rect.left, rect.top, SRCCOPY);
    ::SelectObject(hMem, old);
    ::DeleteDC(hMem);
    ::ReleaseDC(hParent, hParentDC);
    return TRUE;
}

BOOL CDrawHelpers::DrawTransparentBack(CDC* pDC, CWnd* pWnd, CBitmap& bitmap) {
    HWND hWnd = pWnd->GetSafeHwnd();
    // Windows without WS_EX_TRANSPARENT are refused before a snapshot is taken.
    if (!::IsWindow(hWnd) || (::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT) == 0) return FALSE;
    if (!TakeSnapShot(pWnd, bitmap)) return FALSE;
    CRect client;
    ::GetClientRect(hWnd, &client);
    CCompatibleDC mem(pDC, &bitmap);
    pDC->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    return TRUE;
}

void CDrawHelpers::ScreenToWindow(CWnd* pWnd, POINT* pPoint) {
    CRect rect;
    pWnd->GetWindowRect(&rect);
    pPoint->y -= rect.top;
    // A mirrored window counts x from its right edge: with right = 500, screen x 480 becomes 20.
    if (pWnd->GetExStyle() & WS_EX_LAYOUTRTL)
        pPoint->x = rect.right - pPoint->x;
    else
        pPoint->x -= rect.left;
}

BOOL CDrawHelpers::RegisterWndClass(HINSTANCE hInstance, LPCWSTR className, UINT style, HICON hIcon, HBRUSH hBrush) {
    WNDCLASSW wc = {};
    wc.style = style;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = hInstance != nullptr ? hInstance : AfxGetInstanceHandle();
    wc.hIcon = hIcon;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = hBrush;
    wc.lpszClassName = className;
    // AfxRegisterClass also succeeds when the class is already registered.
    return AfxRegisterClass(&wc);
}

// Calls DefWindowProcW directly, so the window's own handling of the text messages is bypassed.
void CDrawHelpers::GetWindowCaption(HWND hWnd, CString& caption) {
    const int length = (int)::DefWindowProcW(hWnd, WM_GETTEXTLENGTH, 0, 0);
    LPWSTR buffer = caption.GetBuffer(length + 1);
    // The returned count leaves out the terminator and becomes the string's length.
    const int got = (int)::DefWindowProcW(hWnd, WM_GETTEXT, length + 1, (LPARAM)buffer);
    caption.ReleaseBuffer(got);
}

BOOL CDrawHelpers::GetTransBack(HWND hWnd, HDC& hBack, CRect& rect) {
    HWND hOwner = FindBackOwner(hWnd, hBack);
    if (hOwner == nullptr) return FALSE;
    CRect mine, owner;
    ::GetWindowRect(hWnd, &mine);
    ::GetWindowRect(hOwner, &owner);
    rect = mine;
    // The result is relative to the owner's window corner, not its client area: (130, 90) under an
    // owner at (100, 50) gives (30, 40).
    rect.OffsetRect(-owner.left, -owner.top);
    return TRUE;
}

BOOL CDrawHelpers::DrawTransBack(HWND hWnd, HDC hDC, const CRect* pArea) {
    HDC hBack = nullptr;
    CRect offset;
    if (!GetTransBack(hWnd, hBack, offset)) return FALSE;
    // The area is in hDC's coordinates; adding the offset finds the same spot in the background
    // DC. Without an area, only the clip box is copied.
    CRect area;
    if (pArea != nullptr)
        area = *pArea;
    else
        ::GetClipBox(hDC, &area);
    ::BitBlt(hDC, area.left, area.top, area.Width(), area.Height(), hBack, area.left + offset.left,
             area.top + offset.top, SRCCOPY);
    return TRUE;
}

// Only the handle is stored, so the DC must outlive the property. A null DC reads as no background
// in FindBackOwner.
BOOL CDrawHelpers::SetTransBack(HWND hWnd, HDC hDC) {
    return ::SetPropW(hWnd, kBackDcProperty, (HANDLE)hDC);
}

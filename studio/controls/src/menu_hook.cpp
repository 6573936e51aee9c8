// MenuHookProc and MenuWindowProc: popup-menu windows restyled without a border.
#include "controls/MenuHook.h"

namespace {

// Every popup-menu window has the same class procedure, so one variable serves all.
WNDPROC g_pfnMenuPrevious = nullptr;

// The undocumented message some systems send a menu window when it is set up.
const UINT kMenuSetup = 0x1E2;

// How much smaller the window gets: what its border styles took around the client
// area, kept from WM_CREATE (which removes them) as LOWORD width, HIWORD height.
// A system that draws the menu's frame inside the client area gives its window no
// border styles, and its items then keep all of their room.
const wchar_t kShrinkProperty[] = L"QelMenuShrink";

SIZE FrameSize(LONG_PTR style, LONG_PTR exStyle) {
    RECT rect = {0, 0, 0, 0};
    ::AdjustWindowRectEx(&rect, (DWORD)style, FALSE, (DWORD)exStyle);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

LRESULT CALLBACK MenuHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HC_ACTION) {
        const CWPSTRUCT* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (cwp->message == WM_CREATE || cwp->message == kMenuSetup) {
            wchar_t name[10] = {};
            ::GetClassNameW(cwp->hwnd, name, _countof(name));
            if (wcscmp(name, L"#32768") == 0 &&
                (WNDPROC)::GetWindowLongPtrW(cwp->hwnd, GWLP_WNDPROC) != &MenuWindowProc) {
                g_pfnMenuPrevious =
                    (WNDPROC)::SetWindowLongPtrW(cwp->hwnd, GWLP_WNDPROC, (LONG_PTR)&MenuWindowProc);
            }
        }
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

LRESULT CALLBACK MenuWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = ::CallWindowProcW(g_pfnMenuPrevious, hWnd, message, wParam, lParam);
        const LONG_PTR style = ::GetWindowLongPtrW(hWnd, GWL_STYLE);
        const LONG_PTR exStyle = ::GetWindowLongPtrW(hWnd, GWL_EXSTYLE);
        const LONG_PTR plainStyle = style & ~(LONG_PTR)WS_BORDER;
        const LONG_PTR plainExStyle = exStyle & ~(LONG_PTR)(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE);
        ::SetWindowLongPtrW(hWnd, GWL_STYLE, plainStyle);
        ::SetWindowLongPtrW(hWnd, GWL_EXSTYLE, plainExStyle);
        const SIZE before = FrameSize(style, exStyle), after = FrameSize(plainStyle, plainExStyle);
        ::SetPropW(hWnd, kShrinkProperty, (HANDLE)(ULONG_PTR)MAKELONG(before.cx - after.cx, before.cy - after.cy));
        return result;
    }
    case WM_WINDOWPOSCHANGING: {
        WINDOWPOS* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        const DWORD shrink = (DWORD)(ULONG_PTR)::GetPropW(hWnd, kShrinkProperty);
        pos->cx -= LOWORD(shrink);
        pos->cy -= HIWORD(shrink);
        ::CallWindowProcW(g_pfnMenuPrevious, hWnd, message, wParam, lParam);
        return 0;
    }
    case WM_NCDESTROY:
        ::RemovePropW(hWnd, kShrinkProperty);
        return ::CallWindowProcW(g_pfnMenuPrevious, hWnd, message, wParam, lParam);
    case WM_GETICON:
        return 0;
    case WM_PRINT:
        return ::CallWindowProcW(g_pfnMenuPrevious, hWnd, WM_PRINTCLIENT, wParam, lParam);
    default:
        return ::CallWindowProcW(g_pfnMenuPrevious, hWnd, message, wParam, lParam);
    }
}

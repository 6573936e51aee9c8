// MenuHookProc and MenuWindowProc: popup-menu windows restyled without a border.
#include "controls/MenuHook.h"

namespace {

// Every popup-menu window has the same class procedure, so one variable serves all.
WNDPROC g_pfnMenuPrevious = nullptr;

// The undocumented message some systems send a menu window when it is set up.
const UINT kMenuSetup = 0x1E2;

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
        ::SetWindowLongPtrW(hWnd, GWL_STYLE, style & ~(LONG_PTR)WS_BORDER);
        const LONG_PTR exStyle = ::GetWindowLongPtrW(hWnd, GWL_EXSTYLE);
        ::SetWindowLongPtrW(hWnd, GWL_EXSTYLE, exStyle & ~(LONG_PTR)(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
        return result;
    }
    case WM_WINDOWPOSCHANGING: {
        WINDOWPOS* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        pos->cx -= 2 * ::GetSystemMetrics(SM_CXBORDER) + 4;
        pos->cy -= 2 * ::GetSystemMetrics(SM_CYBORDER) + 4;
        ::CallWindowProcW(g_pfnMenuPrevious, hWnd, message, wParam, lParam);
        return 0;
    }
    case WM_GETICON:
        return 0;
    case WM_PRINT:
        return ::CallWindowProcW(g_pfnMenuPrevious, hWnd, WM_PRINTCLIENT, wParam, lParam);
    default:
        return ::CallWindowProcW(g_pfnMenuPrevious, hWnd, message, wParam, lParam);
    }
}

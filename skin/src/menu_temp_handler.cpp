// Draws a dialog's system menu with skinned items while the dialog lives.
#include "skin/SkinMenuHook.h"

#include "menu_internal.h"

namespace {

// The static window procedure has no this pointer and finds its handler through this window
// property. Whoever installs the procedure must store the handler under the same name.
const wchar_t kHandlerProperty[] = L"CSkinMenuTempHandler";

}  // namespace

// Only records the window. While m_oldWndProc is null, WindowProc passes everything to
// DefWindowProcW.
CSkinMenuTempHandler::CSkinMenuTempHandler(HWND dialog) : m_oldWndProc(nullptr), m_hWnd(dialog) {}

CSkinMenuTempHandler::~CSkinMenuTempHandler() {
    // The old procedure goes back first, so no message can reach WindowProc once the property is
    // gone.
    if (m_oldWndProc) ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_oldWndProc);
    ::RemovePropW(m_hWnd, kHandlerProperty);
    m_SysMenu.DestroyMenu();
}

LRESULT CALLBACK CSkinMenuTempHandler::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CSkinMenuTempHandler* handler = (CSkinMenuTempHandler*)::GetPropW(window, kHandlerProperty);
    if (!handler || !handler->m_oldWndProc) return ::DefWindowProcW(window, message, wParam, lParam);
    WNDPROC old = handler->m_oldWndProc;
    switch (message) {
        case WM_DESTROY: {
            // The dialog must see WM_DESTROY before the handler goes, because the destructor
            // unhooks the window. Nothing may use the handler after the delete.
            LRESULT result = ::CallWindowProcW(old, window, message, wParam, lParam);
            delete handler;
            return result;
        }
        case WM_DRAWITEM: {
            DRAWITEMSTRUCT* draw = (DRAWITEMSTRUCT*)lParam;
            // For ODT_MENU, hwndItem carries the HMENU instead of a window. Owner-drawn controls
            // and unskinned menus go on to the old procedure.
            if (handler->m_SysMenu.GetSafeHmenu() && draw->CtlType == ODT_MENU) {
                if (ZDMFC_Menu* menu = menu_internal::SkinnedMenu((HMENU)draw->hwndItem)) {
                    menu->DrawItem(draw);
                    return TRUE;
                }
            }
            break;
        }
        case WM_MEASUREITEM: {
            MSG msg = {window, message, wParam, lParam};
            if (ZDMFC_Menu::OnMeasureItem(&msg)) return TRUE;
            break;
        }
        case WM_INITDIALOG: {
            // Bit 2 of the options switches the skinning of the system menu on.
            if (!(CSkinMenuHook::s_options & 2)) break;
            // The dialog initialises first, so changes it makes to its system menu are in place
            // before the menu is attached.
            LRESULT result = ::CallWindowProcW(old, window, message, wParam, lParam);
            HMENU system = ::GetSystemMenu(window, FALSE);
            // A window without a system menu yields null, which IsMenu rejects. The other two
            // tests keep one menu from being attached twice.
            if (::IsMenu(system) && !menu_internal::SkinnedMenu(system) && !handler->m_SysMenu.GetSafeHmenu())
                handler->m_SysMenu.Attach(system);
            return result;
        }
        case WM_INITMENUPOPUP: {
            // The dialog's own handler runs first, so items it adds or greys here are already
            // there when the skinned menu updates itself.
            LRESULT result = ::CallWindowProcW(old, window, message, wParam, lParam);
            ZDMFC_Menu::OnInitMenuPopup(window, CMenu::FromHandle((HMENU)(ULONG_PTR)(DWORD)wParam), LOWORD(lParam),
                                        HIWORD(lParam));
            return result;
        }
        case WM_MENUCHAR: {
            HMENU menu = (HMENU)lParam;
            if (menu_internal::SkinnedMenu(menu))
                return ZDMFC_Menu::FindKeyboardShortcut(LOWORD(wParam), HIWORD(wParam), CMenu::FromHandle(menu));
            break;
        }
    }
    return ::CallWindowProcW(old, window, message, wParam, lParam);
}

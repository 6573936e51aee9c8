// The thread hook that subclasses the popup windows of skinned menus, and the
// procedure those windows run while subclassed.
#include "skin/SkinMenuHook.h"

#include "menu_colours.h"
#include "menu_internal.h"
#include "skin/SystemVersion.h"

namespace {

// A thread hook watches messages sent to windows and swaps in MenuWndProc on popup menu windows
// whose menu is skinned, so that their frame, region and printing can be changed. Two records tie
// a window to its state: a window property holds the procedure that was replaced, and a map holds
// a CMenuHookData with the saved styles, the menu and flag bits. SubclassMenuWindow fills both
// before it switches the procedure, because MenuWndProc looks both up on every message.
// UnsubclassMenuWindow undoes this when the window is hidden, destroyed, or moved and resized in
// one step.
const UINT kMenuWindowMessage = 0x1E2;
const wchar_t kOldProcProperty[] = L"OldMenuProc";
const wchar_t kHandlerProperty[] = L"CSkinMenuTempHandler";

// Null whenever no hook is installed, which lets InstallHook and RemoveHook be called repeatedly.
HHOOK g_hook = nullptr;

// Both class names tested here have six characters, so the length test rejects most windows before
// the string compare. A name longer than the buffer is cut to 15 characters and fails it too.
bool HasClass(HWND window, const wchar_t* name) {
    wchar_t buffer[16] = {};
    return ::GetClassNameW(window, buffer, 16) == 6 && wcscmp(buffer, name) == 0;
}

// Null when the window does not carry the property; callers take that as not subclassed.
WNDPROC OldProc(HWND window) { return (WNDPROC)(ULONG_PTR)::GetPropW(window, kOldProcProperty); }

// Installed with the library and removed with it. A hook that cannot be installed
// leaves menus unskinned rather than failing the library's load.
struct HookLifetime {
    HookLifetime() { CSkinMenuHook::InstallHook(); }
    ~HookLifetime() { CSkinMenuHook::RemoveHook(); }
} g_hookLifetime;

}  // namespace

// Bit 0 lets HookProc attach a CSkinMenuTempHandler to dialog windows. It is read at each
// WM_CREATE, so a change affects windows created afterwards.
BYTE CSkinMenuHook::s_options = 0;

extern "C" void ZDMFC_SetMenuHookOptions(BYTE options) { CSkinMenuHook::s_options = options; }

// A function-local static is built on first use, so the map exists however early a caller needs
// it.
CSkinMenuHook::HookMap& CSkinMenuHook::Map() {
    static HookMap map(10);
    return map;
}

HHOOK CSkinMenuHook::HookHandle() { return g_hook; }

// The styles are saved here before OnInitMenuWnd strips the borders, so that they can be put back
// later. m_bDoSubclass is worked out from m_hMenu, so m_hMenu has to be declared ahead of it in
// the class. The region value 1 is the WM_NCPAINT marker for the whole window, not a real handle.
CSkinMenuHook::CMenuHookData::CMenuHookData(HWND window, BOOL sizing)
    : m_dwStyle(::GetWindowLongPtrW(window, GWL_STYLE)),
      m_dwExStyle(::GetWindowLongPtrW(window, GWL_EXSTYLE)),
      m_Point{0, 0},
      m_dwData(sizing ? 1 : 0),
      m_hMenu(ZDMFC_Menu::LastOpenedMenu()),
      m_hRgn((HRGN)1),
      m_bDoSubclass(ZDMFC_Menu::m_bNewMenuBorderAllMenu || menu_internal::SkinnedMenu(m_hMenu) != nullptr) {
    // The pending menu is used up here, so the next window cannot pick it up by mistake.
    menu_internal::SetLastOpenedMenu(nullptr);
}

CSkinMenuHook::CMenuHookData::~CMenuHookData() {
    if (m_hRgn != (HRGN)1) ::DeleteObject(m_hRgn);
    m_Screen.DeleteObject();
}

void CSkinMenuHook::InstallHook() {
    HIGHCONTRASTW contrast = {sizeof(contrast)};
    // A failed query counts as high contrast being off. The setting is refreshed even when the
    // hook is already in place.
    menu_colours::SetHighContrast(::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
                                  (contrast.dwFlags & HCF_HIGHCONTRASTON));
    // Only the calling thread is hooked, so menus shown by other threads are not touched.
    if (!g_hook) g_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, HookProc, nullptr, ::GetCurrentThreadId());
}

// Unhooking comes first, so no further window is subclassed while the shared icon list goes away.
// Both pointers are cleared, which makes a second call harmless.
void CSkinMenuHook::RemoveHook() {
    if (g_hook) ::UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    delete ZDMFC_Menu::m_pSharedMenuIcons;
    ZDMFC_Menu::m_pSharedMenuIcons = nullptr;
}

CSkinMenuHook::CMenuHookData* CSkinMenuHook::FindHookData(HWND window) {
    CMenuHookData* data = nullptr;
    return Map().Lookup(window, data) ? data : nullptr;
}

LRESULT CALLBACK CSkinMenuHook::HookProc(int code, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT* call = (const CWPSTRUCT*)lParam;
    if (code == HC_ACTION && call) {
        if (call->message == WM_CREATE || call->message == kMenuWindowMessage) {
            // SubclassMenuWindow also returns FALSE for windows that are not menus, and that is
            // how dialogs get to the remaining tests. The property test keeps a dialog from
            // getting a second handler.
            if (!SubclassMenuWindow(call->hwnd, call->message == kMenuWindowMessage) && (s_options & 1) &&
                call->message == WM_CREATE && HasClass(call->hwnd, L"#32770") && !::GetPropW(call->hwnd, kHandlerProperty)) {
                CSkinMenuTempHandler* handler = new CSkinMenuTempHandler(call->hwnd);
                ::SetPropW(call->hwnd, kHandlerProperty, handler);
                handler->m_oldWndProc = (WNDPROC)::SetWindowLongPtrW(call->hwnd, GWLP_WNDPROC,
                                                                     (LONG_PTR)CSkinMenuTempHandler::WindowProc);
            }
        } else if (call->message == WM_WINDOWPOSCHANGING &&
                   (((const WINDOWPOS*)call->lParam)->flags & SWP_SHOWWINDOW)) {
            // Some systems create the menu window before the menu is set and never
            // send 0x1E2; the window's first showing is the last chance to reach it.
            SubclassMenuWindow(call->hwnd, FALSE);
        }
    }
    return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

// Returns TRUE only when this call did the subclassing. A window that is already subclassed gives
// FALSE, even if its menu is updated below. The sizing flag ends up as bit 1 of m_dwData.
BOOL CSkinMenuHook::SubclassMenuWindow(HWND window, BOOL sizing) {
    if (!HasClass(window, L"#32768")) return FALSE;
    BOOL subclassed = FALSE;
    if (!FindHookData(window)) {
        HMENU menu = (HMENU)::SendMessageW(window, MN_GETHMENU, 0, 0);
        menu_internal::SetLastOpenedMenu(menu);
        if (!menu || !menu_internal::SkinnedMenu(menu)) return FALSE;
        WNDPROC current = (WNDPROC)::GetWindowLongPtrW(window, GWLP_WNDPROC);
        // An existing property holds the first procedure; writing over it would lose the way back,
        // so such a window is left alone.
        if (!current || OldProc(window)) return FALSE;
        if (!::SetPropW(window, kOldProcProperty, (HANDLE)(ULONG_PTR)current) || OldProc(window) != current) return FALSE;
        ::GlobalAddAtomW(kOldProcProperty);
        // The entry must be in the map before the switch and before OnInitMenuWnd, which does
        // nothing for a window without one.
        Map().SetAt(window, new CMenuHookData(window, sizing));
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, (LONG_PTR)MenuWndProc);
        ZDMFC_Menu::OnInitMenuWnd(window);
        subclassed = TRUE;
    }
    CMenuHookData* data = FindHookData(window);
    HMENU last = ZDMFC_Menu::LastOpenedMenu();
    // After a fresh subclassing the CMenuHookData constructor has already cleared the pending
    // menu, so this block serves a window that was subclassed earlier and now has a new menu to
    // show.
    if (last && data) {
        data->m_hMenu = last;
        data->m_bDoSubclass = ZDMFC_Menu::m_bNewMenuBorderAllMenu || menu_internal::SkinnedMenu(last) != nullptr;
        menu_internal::SetLastOpenedMenu(nullptr);
        ZDMFC_Menu::OnInitMenuWnd(window);
    }
    return subclassed;
}

// The old procedure goes back first, so messages raised by restoring the styles no longer pass
// through MenuWndProc. OnUninitMenuWnd still needs the map entry and therefore runs before
// RemoveKey. A second call finds neither record and does nothing.
void CSkinMenuHook::UnsubclassMenuWindow(HWND window) {
    WNDPROC old = OldProc(window);
    if (old) {
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, (LONG_PTR)old);
        ::RemovePropW(window, kOldProcProperty);
        ATOM atom = ::GlobalFindAtomW(kOldProcProperty);
        if (atom) ::GlobalDeleteAtom(atom);
    }
    CMenuHookData* data = FindHookData(window);
    if (!data) return;
    ZDMFC_Menu::OnUninitMenuWnd(window);
    Map().RemoveKey(window);
    delete data;
}

BOOL ZDMFC_Menu::OnInitMenuWnd(HWND window) {
    CSkinMenuHook::CMenuHookData* data = CSkinMenuHook::FindHookData(window);
    if (!data || !data->m_bDoSubclass) return FALSE;
    // Bits of m_dwData: 1 for a window subclassed through kMenuWindowMessage, 2 for styles changed
    // here, 4 for transparency applied or Escape pressed, 8 while PrintWindow runs. The new styles
    // are computed from the saved ones, so repeated calls give the same result.
    data->m_dwData |= 2;
    ::SetWindowLongPtrW(window, GWL_STYLE, data->m_dwStyle & ~(LONG_PTR)WS_BORDER);
    LONG_PTR exStyle = data->m_dwExStyle & ~(LONG_PTR)(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE);
    if (SystemVersion()->IsWinXPOrGreater() && m_bAlpha != 255) {
        ::SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(window, 0, m_bAlpha, LWA_ALPHA);
        data->m_dwData |= 4;
        ::RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
    } else {
        ::SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle);
    }
    return TRUE;
}

BOOL ZDMFC_Menu::OnUninitMenuWnd(HWND window) {
    CSkinMenuHook::CMenuHookData* data = CSkinMenuHook::FindHookData(window);
    if (!data) return TRUE;
    data->m_dwData &= ~4u;
    // The menu may have been destroyed before its window, so the handle is checked before it is
    // looked up.
    if (::IsMenu(data->m_hMenu)) {
        if (ZDMFC_Menu* menu = menu_internal::SkinnedMenu(data->m_hMenu)) menu->OnUnInitPopupMenu();
    }
    if (data->m_dwData & 2) {
        ::SetWindowLongPtrW(window, GWL_STYLE, data->m_dwStyle | ((data->m_dwData & 1) ? WS_VISIBLE : 0));
        ::SetWindowLongPtrW(window, GWL_EXSTYLE, data->m_dwExStyle);
    }
    return TRUE;
}

LRESULT CALLBACK CSkinMenuHook::MenuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Both are fetched before the switch because UnsubclassMenuWindow removes the property and
    // deletes data. The cases that call it must not touch data afterwards; the final call still
    // reaches the old procedure through this local.
    WNDPROC old = OldProc(window);
    CMenuHookData* data = FindHookData(window);
    if (!old) return ::DefWindowProcW(window, message, wParam, lParam);
    if (!data) return ::CallWindowProcW(old, window, message, wParam, lParam);
    const bool dropShadow = menu_colours::IsDropShadowOn() != FALSE;
    switch (message) {
        case WM_SIZE: {
            RECT rect;
            ::GetWindowRect(window, &rect);
            // The right and bottom edges of a region are exclusive, hence the added 1: a 200 by
            // 100 window gets 201 and 101. The system owns the region once it is set, so it is not
            // deleted here.
            HRGN region = ::CreateRoundRectRgn(0, 0, rect.right - rect.left + 1, rect.bottom - rect.top + 1, 5, 5);
            ::SetWindowRgn(window, region, TRUE);
            break;
        }
        case WM_SHOWWINDOW:
            if (!wParam) UnsubclassMenuWindow(window);
            break;
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED: {
            WINDOWPOS* pos = (WINDOWPOS*)lParam;
            if (message == WM_WINDOWPOSCHANGING) {
                pos->cx += dropShadow ? -2 : 2;
                pos->cy += dropShadow ? -2 : 2;
                pos->y -= 1;
            }
            if (pos->flags & SWP_NOMOVE) break;
            // A point of 0,0 means that no position is recorded yet. With y at 300, the changing
            // message lowers it to 299 and records that; the changed message then reports 299 and
            // counts as no move.
            if (data->m_Point.x == 0 && data->m_Point.y == 0) {
                data->m_Point = {pos->x, pos->y};
            } else if (data->m_Point.x != pos->x || data->m_Point.y != pos->y) {
                if (pos->flags & SWP_NOSIZE) {
                    data->m_Point = {pos->x, pos->y};
                    data->m_Screen.DeleteObject();
                } else {
                    UnsubclassMenuWindow(window);
                }
            }
            break;
        }
        case WM_NCDESTROY:
            // Some systems destroy a menu window without hiding it first.
            UnsubclassMenuWindow(window);
            break;
        case WM_NCCALCSIZE:
            if (data->m_bDoSubclass) {
                RECT* rect = (RECT*)lParam;  // the first rectangle in both forms
                rect->left += 2;
                rect->top += 2;
                // These insets balance the size change made in WM_WINDOWPOSCHANGING. A width of
                // 200 becomes 198 with the shadow and loses 3, or 202 without it and loses 7; the
                // client is 195 wide either way.
                rect->right -= dropShadow ? 1 : 5;
                rect->bottom -= dropShadow ? 2 : 6;
            }
            break;
        case WM_NCPAINT:
            if (data->m_bDoSubclass) {
                if ((HRGN)wParam != data->m_hRgn) {
                    if (data->m_hRgn != (HRGN)1) ::DeleteObject(data->m_hRgn);
                    data->m_hRgn = (HRGN)1;
                    if (wParam != 1) {
                        // The region in wParam belongs to the sender, so a copy is kept.
                        // CombineRgn needs an existing region as its destination, hence the empty
                        // one.
                        data->m_hRgn = ::CreateRectRgn(0, 0, 0, 0);
                        ::CombineRgn(data->m_hRgn, (HRGN)wParam, nullptr, RGN_COPY);
                    }
                }
                if (data->m_dwData & 8) return 0;
                HDC screen = ::GetDC(nullptr);
                ZDMFC_Menu::SetScreenBitmap(window, screen);
                ::ReleaseDC(nullptr, screen);
            }
            break;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) data->m_dwData |= 4;
            menu_internal::DisabledSelectionPos() = ::GetMessagePos();
            break;
        case WM_PRINT:
            if (data->m_bDoSubclass) return PrintWindow(window, data, old, wParam, lParam);
            break;
    }
    return ::CallWindowProcW(old, window, message, wParam, lParam);
}

LRESULT CSkinMenuHook::PrintWindow(HWND window, CMenuHookData* data, WNDPROC old, WPARAM wParam, LPARAM lParam) {
    HDC target = (HDC)wParam;
    // Bit 8 makes MenuWndProc drop WM_NCPAINT while the printing below is under way.
    data->m_dwData |= 8;
    RECT rect;
    ::GetWindowRect(window, &rect);
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    HDC memory = ::CreateCompatibleDC(target);
    // Made from target, because a new memory DC holds a monochrome bitmap and would give a
    // monochrome result.
    HBITMAP bitmap = ::CreateCompatibleBitmap(target, w, h);
    HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);

    ZDMFC_Menu::OnDrawBorder(window, memory, FALSE);
    const int farSide = menu_colours::IsDropShadowOn() ? 3 : 7;
    // Keeps the old procedure off the border just drawn. A width of 198 with the shadow and one of
    // 202 without both give a clip from 3 to 194.
    HRGN clip = ::CreateRectRgn(2 + 1, 2 + 1, w - farSide - 1, h - farSide - 1);
    ::SelectClipRgn(memory, clip);
    ::DeleteObject(clip);
    // The non-client flag is removed so that the old procedure does not draw its own frame over
    // the skinned one.
    LRESULT result = ::CallWindowProcW(old, window, WM_PRINT, (WPARAM)memory, lParam & ~PRF_NONCLIENT);
    ::BitBlt(target, 0, 0, w, h, memory, 0, 0, SRCCOPY);

    // The client area, painted by the window itself, in its place in the frame.
    RECT client;
    ::GetClientRect(window, &client);
    POINT origin = {0, 0};
    ::ClientToScreen(window, &origin);
    // Turns the screen position into an offset inside the window: a client corner at 102,202 in a
    // window at 100,200 gives 2,2.
    origin.x -= rect.left;
    origin.y -= rect.top;
    HRGN clientClip = ::CreateRectRgnIndirect(&client);
    ::SelectClipRgn(memory, clientClip);
    ::DeleteObject(clientClip);
    ::SendMessageW(window, WM_ERASEBKGND, (WPARAM)memory, 0);
    ::SendMessageW(window, WM_PRINTCLIENT, (WPARAM)memory, lParam);
    ::BitBlt(target, origin.x, origin.y, client.right - 1, client.bottom, memory, 0, 0, SRCCOPY);

    ::SelectObject(memory, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    data->m_dwData &= ~8u;
    return result;
}

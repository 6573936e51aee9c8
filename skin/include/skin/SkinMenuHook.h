// Reaches the popup windows ("#32768") that Windows creates for skinned menus: a
// WH_CALLWNDPROC hook on the library's thread subclasses them to drop their border,
// round and optionally fade them, and paint the skinned frame and shadow.
#pragma once

#include "afxwin.h"
#include "afxcoll.h"
#include "afxtempl.h"
#include "skin/ZDMFC_Menu.h"

class AFX_EXT_CLASS CSkinMenuHook {
public:
    // Per subclassed menu window.
    struct CMenuHookData {
        CMenuHookData(HWND window, BOOL sizing);
        ~CMenuHookData();

        LONG_PTR m_dwStyle;
        LONG_PTR m_dwExStyle;
        POINT m_Point;
        // bit 0: show when restored; 1: styles changed; 2: translucent or Esc
        // pressed; 3: WM_PRINT in progress
        UINT m_dwData;
        HMENU m_hMenu;
        CBitmap m_Screen;
        HRGN m_hRgn;  // (HRGN)1: none kept
        BOOL m_bDoSubclass;
    };

    static void InstallHook();
    static void RemoveHook();
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
    static BOOL SubclassMenuWindow(HWND window, BOOL sizing);
    static void UnsubclassMenuWindow(HWND window);
    static LRESULT CALLBACK MenuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static CMenuHookData* FindHookData(HWND window);

    typedef CTypedPtrMap<CMapPtrToPtr, HWND, CMenuHookData*> HookMap;
    static HookMap& Map();
    static HHOOK HookHandle();
    // bit 0: subclass dialogs with CSkinMenuTempHandler; bit 1: let it take over
    // the dialog's system menu.
    static BYTE s_options;

private:
    static LRESULT PrintWindow(HWND window, CMenuHookData* data, WNDPROC old, WPARAM wParam, LPARAM lParam);
};

// Draws a dialog's system menu as skinned items while it lives.
class AFX_EXT_CLASS CSkinMenuTempHandler : public CObject {
public:
    explicit CSkinMenuTempHandler(HWND dialog);
    ~CSkinMenuTempHandler() override;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    ZDMFC_Menu m_SysMenu;
    WNDPROC m_oldWndProc;
    HWND m_hWnd;
};

// Test use only: sets the options word of the hook.
extern "C" AFX_EXT_API void ZDMFC_SetMenuHookOptions(BYTE options);

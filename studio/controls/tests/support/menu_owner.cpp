/*
 * Routes owner-draw menu messages to the attached ZDMenu and copies each structure after the menu
 * has handled it, so a recorded measurement includes what the menu filled in. Other messages go on
 * to the recording base class. `menu` must be set before an owner-drawn menu is shown.
 */
#include "menu_owner.h"

LRESULT MenuOwner::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MEASUREITEM && ((LPMEASUREITEMSTRUCT)lParam)->CtlType == ODT_MENU) {
        menu->MeasureItem((LPMEASUREITEMSTRUCT)lParam);
        measured.push_back(*(LPMEASUREITEMSTRUCT)lParam);
        return TRUE;
    }
    if (message == WM_DRAWITEM && ((LPDRAWITEMSTRUCT)lParam)->CtlType == ODT_MENU) {
        menu->DrawItem((LPDRAWITEMSTRUCT)lParam);
        drawn.push_back(*(LPDRAWITEMSTRUCT)lParam);
        return TRUE;
    }
    return RecordingParent::WindowProc(message, wParam, lParam);
}

void BuildHelpMenu(ZDMenu& menu) {
    menu.CreateMenu();
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 32991, L"使用帮助");
    popup.AppendMenu(MF_STRING, 32992, L"官方网站");
    popup.AppendMenu(MF_SEPARATOR, 0, (LPCTSTR)nullptr);
    popup.AppendMenu(MF_STRING | MF_CHECKED, 32993, L"检查更新");
    popup.AppendMenu(MF_STRING | MF_GRAYED, 32994, L"关于");
    // Detach hands the popup to the top-level menu, which then destroys it; otherwise the local
    // CMenu would destroy it on return.
    menu.AppendMenu(MF_POPUP, (UINT_PTR)popup.Detach(), L"帮助");
}

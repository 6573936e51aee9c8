// What a skinned menu does while its popups open and close, and measuring on behalf
// of the window that owns a popup.
#include "skin/ZDMFC_Menu.h"

#include "menu_internal.h"
#include "skin/SystemVersion.h"

using menu_internal::SkinnedMenu;

namespace {

// Follows popups as they open and close and measures items for the window that owns them. The
// static OnInitMenuPopup notes the popup and its owner, lets the instance version prepare the
// items and counts the popup in its parent; OnUnInitPopupMenu reverses this. The parent's count
// and its m_LastActiveMenuRect decide when part of a menu bar is redrawn.
HMENU g_lastOpenedMenu = nullptr;

}  // namespace

HMENU ZDMFC_Menu::LastOpenedMenu() { return g_lastOpenedMenu; }

void menu_internal::SetLastOpenedMenu(HMENU menu) { g_lastOpenedMenu = menu; }

void ZDMFC_Menu::SetLastMenuRect(HDC dc, RECT* rect) {
    if (m_bIsPopupMenu || !rect) return;
    HWND window = ::WindowFromDC(dc);
    if (!window) return;
    RECT frame;
    ::GetWindowRect(window, &frame);
    // The rectangle is relative to the window and is stored in screen coordinates: left 10 in a
    // window at 100 becomes 110.
    m_LastActiveMenuRect = *rect;
    ::OffsetRect(&m_LastActiveMenuRect, frame.left, frame.top);
}

void ZDMFC_Menu::SetLastMenuRect(RECT* rect) {
    if (rect) m_LastActiveMenuRect = *rect;
}

void ZDMFC_Menu::RedrawLastActiveRect(HWND owner) {
    CRect rect(m_LastActiveMenuRect);
    rect.right += 10;
    rect.bottom += 10;
    POINT origin = {0, 0};
    ::ClientToScreen(owner, &origin);
    // A menu bar lies above the client area, so the top can turn negative, for instance 130 - 150
    // = -20; RDW_FRAME is needed to reach it.
    rect.OffsetRect(-origin.x, -origin.y);
    ::RedrawWindow(owner, &rect, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

void ZDMFC_Menu::OnInitMenuPopup(HWND owner, CMenu* popup, UINT, BOOL) {
    // Noted before the checks, so a popup that is not skinned is recorded too and null clears the
    // old value.
    g_lastOpenedMenu = popup ? popup->m_hMenu : nullptr;
    if (!popup || !::IsMenu(popup->m_hMenu) || !popup->IsKindOf(RUNTIME_CLASS(ZDMFC_Menu))) return;
    ZDMFC_Menu* skinned = (ZDMFC_Menu*)popup;
    skinned->m_hOwnerWnd = owner;
    skinned->OnInitMenuPopup();
    ZDMFC_Menu* parent = SkinnedMenu(skinned->m_hParentMenu);
    if (!parent) return;
    // The count comes first in the condition so that it rises for every skinned parent, while only
    // the step from 0 to 1 can redraw.
    if (++parent->m_OpenPopups == 1 && !parent->m_bIsPopupMenu && !::IsRectEmpty(&parent->m_LastActiveMenuRect))
        parent->RedrawLastActiveRect(owner);
}

// Windows XP and later draw their own glyphs for these system commands in owner-drawn
// items: while the popup is open they carry the next id, and get theirs back after.
void ZDMFC_Menu::OnInitMenuPopup() {
    m_bIsPopupMenu = TRUE;
    // Items changed through plain Windows calls since the last opening get their entries here.
    SynchronizeMenu();
    if (!SystemVersion()->IsWinXPOrGreater()) return;
    Replace(SC_RESTORE, SC_RESTORE + 1);
    Replace(SC_CLOSE, SC_CLOSE + 1);
    Replace(SC_MINIMIZE, SC_MINIMIZE + 1);
}

BOOL ZDMFC_Menu::OnUnInitPopupMenu() {
    if (SystemVersion()->IsWinXPOrGreater()) {
        Replace(SC_MINIMIZE + 1, SC_MINIMIZE);
        Replace(SC_RESTORE + 1, SC_RESTORE);
        if (Replace(SC_CLOSE + 1, SC_CLOSE))
            ::SetWindowPos(m_hOwnerWnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    }
    ZDMFC_Menu* parent = SkinnedMenu(m_hParentMenu);
    if (!parent) return FALSE;
    --parent->m_OpenPopups;
    if (parent->m_bIsPopupMenu) return FALSE;
    // A menu bar starts again from zero, so the next popup counts as the first one.
    parent->m_OpenPopups = 0;
    if (!::IsRectEmpty(&parent->m_LastActiveMenuRect)) parent->RedrawLastActiveRect(m_hOwnerWnd);
    return TRUE;
}

BOOL ZDMFC_Menu::OnMeasureItem(const MSG* msg) {
    if (!msg || msg->message != WM_MEASUREITEM) return FALSE;
    LPMEASUREITEMSTRUCT measure = (LPMEASUREITEMSTRUCT)msg->lParam;
    if (!measure || measure->CtlType != ODT_MENU) return FALSE;
    // For an item that opens a popup, itemID holds the menu handle instead of a command id.
    HMENU popup = (HMENU)(UINT_PTR)measure->itemID;
    if (::IsMenu(popup)) {
        CMenu* menu = CMenu::FromHandlePermanent(popup);
        if (!menu) return FALSE;
        menu->MeasureItem(measure);
        return TRUE;
    }
    HMENU candidates[3] = {
        msg->hwnd == AfxGetTrackingWindow() ? AfxGetTrackingMenu() : nullptr,
        ::GetMenu(msg->hwnd),
        ::GetSystemMenu(msg->hwnd, FALSE),
    };
    for (HMENU candidate : candidates) {
        if (!candidate) continue;
        // Id and item data must both match, because the same id may occur in more than one of
        // these menus.
        if (CMenu* holder = FindPopupMenuFromIDData(candidate, measure->itemID, measure->itemData)) {
            holder->MeasureItem(measure);
            return TRUE;
        }
    }
    return FALSE;
}

// Measuring the skinned menu's owner-drawn items, and the frame geometry of its
// menu windows.
#include "skin/ZDMFC_Menu.h"

#include <algorithm>

#include "menu_colours.h"
#include "menu_internal.h"
#include "non_client_metrics.h"

using menu_internal::IsWindowCommand;
using menu_internal::SkinnedMenu;
using menu_internal::SystemMenuFont;

namespace {

// Works out the size of owner-drawn items and the frame geometry of menu windows. MeasureItem
// settles whether the item sits in a menu bar and passes on to MeasureItem_WinXP, which tells
// plain separators, titles and ordinary items apart. Text is measured on the screen DC in the
// title font or the system menu font, and ordinary items add the icon size the menu has gathered
// so far.
SIZE TextExtent(const LOGFONTW& logFont, const CString& text) {
    HDC screen = ::GetDC(nullptr);
    HFONT font = ::CreateFontIndirectW(&logFont);
    HGDIOBJ old = ::SelectObject(screen, font);
    SIZE size = {0, 0};
    ::GetTextExtentPoint32W(screen, text, text.GetLength(), &size);
    ::SelectObject(screen, old);
    ::DeleteObject(font);
    ::ReleaseDC(nullptr, screen);
    return size;
}

CSize IconSizeOf(ZDMFC_MenuIcons* icons) { return icons ? icons->GetIconSize() : CSize(0, 0); }

}  // namespace

LOGFONTW menu_internal::SystemMenuFont() {
    NONCLIENTMETRICSW metrics;
    skin::ReadNonClientMetrics(metrics);
    return metrics.lfMenuFont;
}

BOOL ZDMFC_Menu::IsMenuBar(HMENU menu) {
    // When the handle, cut to a UINT, is the id of a known item, the answer is about this menu
    // itself; otherwise it is about the parent, if there is one.
    if (FindMenuItem((UINT)(ULONG_PTR)menu)) return !m_hParentMenu && !m_bIsPopupMenu;
    if (!m_hParentMenu) return !m_bIsPopupMenu;
    ZDMFC_Menu* parent = SkinnedMenu(m_hParentMenu);
    return parent ? !parent->m_bIsPopupMenu : FALSE;
}

void ZDMFC_Menu::MeasureItem(LPMEASUREITEMSTRUCT measure) {
    MeasureItem_WinXP(measure, IsMenuBar((HMENU)(ULONG_PTR)measure->itemID));
}

void ZDMFC_Menu::MeasureItem_WinXP(LPMEASUREITEMSTRUCT measure, BOOL menuBar) {
    ZDMFC_MenuItemData* data = (ZDMFC_MenuItemData*)measure->itemData;
    if (!data) return;
    HACCEL accel = m_bDrawAccelerators ? m_hAccelToDraw : nullptr;
    if (data->m_nFlags & MF_SEPARATOR) {
        // A title is a separator with bit 1 set in m_nTitleFlags; without it the item is a thin 3
        // by 3 line.
        if (!(data->m_nTitleFlags & 1)) {
            measure->itemWidth = 3;
            measure->itemHeight = 3;
            return;
        }
        SIZE text = TextExtent(m_MenuTitleFont, data->GetString(accel));
        CSize icon(0, 0);
        if (data->m_pMenuIcon && data->m_nMenuIconOffset >= 0) icon = IconSizeOf(data->m_pMenuIcon) + CSize(2, 2);
        UINT style = data->m_nTitleFlags;
        if (style & 0x02) {
            // The text height counts as width here. Windows adds the check mark width to
            // owner-drawn items, so it is taken off first: icon 18, text height 16, check mark 15
            // and style 0x10 give 18 - 15 + 8 = 11.
            int width = std::max((int)icon.cx, (int)text.cy) - ::GetSystemMetrics(SM_CXMENUCHECK);
            if (style & 0x10)
                width += 8;
            else if (style & 0x20)
                width += 4;
            measure->itemWidth = width;
            measure->itemHeight = 0;
        } else {
            measure->itemWidth = icon.cx + text.cx;
            measure->itemHeight = std::max((int)icon.cy, (int)text.cy) + (style & 0x10 ? 8 : 0);
        }
        return;
    }
    LOGFONTW logFont = SystemMenuFont();
    // The default item is measured in bold because bold text is wider.
    if (data->m_nID == ::GetMenuDefaultItem(m_hMenu, FALSE, 0)) logFont.lfWeight = FW_BOLD;
    CString text = data->GetString(accel);
    // Three letters stand in for the tab to reserve a gap between caption and shortcut.
    text.Replace(L"\t", L"nnn");
    SIZE size = TextExtent(logFont, text);
    int menuHeight = ::GetSystemMetrics(SM_CYMENU);
    // With text 80, m_iconX 16 and a menu height of 20, a plain item is 80 + 16 + 10 + 6 = 112
    // wide and a popup item 122.
    measure->itemWidth = size.cx + m_iconX + (data->m_nFlags & MF_POPUP ? menuHeight : menuHeight / 2) + 6;
    // An m_iconY of 16 with a menu height of 20 gives 23, since 16 + 8 is not below 20.
    measure->itemHeight = std::max((int)size.cy, m_iconY + 8 < menuHeight ? menuHeight : m_iconY + 7);
    if (!IsWindowCommand(measure->itemID)) return;
    // A window command is as wide as the next real item, and one menu row high.
    INT_PTR index = 0;
    while (index < m_MenuItemList.GetSize() && m_MenuItemList[index] != data) ++index;
    for (INT_PTR next = index + 1; next < m_MenuItemList.GetSize(); ++next) {
        ZDMFC_MenuItemData* following = m_MenuItemList[next];
        if (!following->m_nID) continue;
        UINT ownWidth = measure->itemWidth;
        UINT ownId = measure->itemID;
        // The same structure is lent to the following item, so its id and data must be put back
        // afterwards. If that item is a window command too, the call goes on down the list and the
        // widest of the run wins.
        measure->itemID = following->m_nID;
        measure->itemData = (ULONG_PTR)following;
        MeasureItem_WinXP(measure, menuBar);
        measure->itemWidth = std::max(ownWidth, measure->itemWidth);
        measure->itemID = ownId;
        measure->itemData = (ULONG_PTR)data;
        break;
    }
    measure->itemHeight = menuHeight;
}

void ZDMFC_Menu::DrawFrame(CDC* dc, CRect outer, CRect inner, COLORREF colour) {
    inner.right -= 1;
    HDC target = dc->GetSafeHdc();
    HBRUSH brush = ::CreateSolidBrush(colour);
    // The bands overlap in the corners, which does not show because they share one solid colour.
    RECT bands[] = {
        {outer.left, outer.top, outer.right, inner.top},
        {outer.left, inner.bottom, outer.right, outer.bottom},
        {outer.left, outer.top, inner.left, outer.bottom},
        {inner.right, outer.top, outer.right, outer.bottom},
    };
    for (const RECT& band : bands) ::FillRect(target, &band, brush);
    ::DeleteObject(brush);
}

BOOL ZDMFC_Menu::OnCalcFrameRect(HWND window, RECT* rect) {
    ::GetWindowRect(window, rect);
    // A window spanning 0 to 100 ends up as 2 to 97 with the drop shadow on and 2 to 93 without
    // it, in screen coordinates.
    int farSide = menu_colours::IsDropShadowOn() ? 3 : 7;
    rect->left += 2;
    rect->top += 2;
    rect->right -= farSide;
    rect->bottom -= farSide;
    return TRUE;
}

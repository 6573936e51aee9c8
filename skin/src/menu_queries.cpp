// Finding popups and items of a skinned menu, the application data kept per item,
// and the title item's look-ups.
#include "skin/ZDMFC_Menu.h"

#include "menu_internal.h"

using menu_internal::ItemString;
using menu_internal::SkinnedMenu;

namespace {

// Finds popups and items by position, text or id and keeps one application value per item. The
// item data Windows stores for a skinned item is a pointer to its ZDMFC_MenuItemData, so it is
// checked against this menu's list before use, and the application's value lives in m_pData. The
// popup searches share FindHolder, and the title functions look at the first list entry only.
ULONG_PTR ItemDataOf(HMENU menu, UINT item, BOOL byPosition, bool* found = nullptr) {
    MENUITEMINFOW info = {sizeof(info)};
    info.fMask = MIIM_DATA;
    bool ok = ::GetMenuItemInfoW(menu, item, byPosition, &info) != FALSE;
    if (found) *found = ok;
    return ok ? info.dwItemData : 0;
}

// Depth-first: every popup is searched where it stands; a plain item with id (and,
// when asked, that item data) names its menu.
CMenu* FindHolder(CMenu* menu, UINT id, const ULONG_PTR* data) {
    if (!menu) return nullptr;
    HMENU handle = menu->GetSafeHmenu();
    int count = ::GetMenuItemCount(handle);
    for (int i = 0; i < count; ++i) {
        if (HMENU popup = ::GetSubMenu(handle, i)) {
            // FromHandle makes a temporary object for a handle that has none, so plain popups are
            // searched as well. MFC deletes such objects during idle time, so a returned menu
            // should not be stored.
            if (CMenu* holder = FindHolder(CMenu::FromHandle(popup), id, data)) return holder;
        } else if (::GetMenuItemID(handle, i) == id) {
            // An item with the right id but other data does not end the search; later ones are
            // still tried.
            if (!data || ItemDataOf(handle, i, TRUE) == *data) return menu;
        }
    }
    return nullptr;
}

// A search by handle starts only from a menu that has a permanent object; any other handle gives
// null.
CMenu* PermanentMenu(HMENU menu) { return ::IsMenu(menu) ? CMenu::FromHandlePermanent(menu) : nullptr; }

}  // namespace

CMenu* ZDMFC_Menu::GetSubMenu(int position) { return CMenu::FromHandle(::GetSubMenu(m_hMenu, position)); }

CMenu* ZDMFC_Menu::GetSubMenu(LPCWSTR text) {
    int count = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count; ++i) {
        CString itemText = ItemString(m_hMenu, i);
        // Owner-drawn items may report no text to Windows, so the caption is taken from the entry.
        if (itemText.IsEmpty()) {
            // Only this menu's own item data is read: the item data of a foreign
            // item may be anything.
            ZDMFC_MenuItemData* data = CheckMenuItemData(ItemDataOf(m_hMenu, i, TRUE));
            // A popup's caption ends before the tab, so the text to look for must not contain a
            // shortcut.
            if (data) itemText = data->GetString(m_bDrawAccelerators ? m_hAccelToDraw : nullptr);
        }
        // The first matching caption ends the search; if that item opens no popup, the result is
        // null.
        if (itemText == text) return CMenu::FromHandle(::GetSubMenu(m_hMenu, i));
    }
    return nullptr;
}

CMenu* ZDMFC_Menu::FindPopupMenuFromID(CMenu* menu, UINT id) { return FindHolder(menu, id, nullptr); }

CMenu* ZDMFC_Menu::FindPopupMenuFromID(HMENU menu, UINT id) { return FindHolder(PermanentMenu(menu), id, nullptr); }

CMenu* ZDMFC_Menu::FindPopupMenuFromIDData(CMenu* menu, UINT id, ULONG_PTR data) { return FindHolder(menu, id, &data); }

CMenu* ZDMFC_Menu::FindPopupMenuFromIDData(HMENU menu, UINT id, ULONG_PTR data) {
    return FindHolder(PermanentMenu(menu), id, &data);
}

BOOL ZDMFC_Menu::SetItemData(UINT item, ULONG_PTR value, BOOL byPosition) {
    // By id, Windows also looks into submenus. An item found there has its entry in another menu's
    // list, so the check fails and the value is not set.
    ZDMFC_MenuItemData* data = CheckMenuItemData(ItemDataOf(m_hMenu, item, byPosition));
    if (!data) return FALSE;
    data->m_pData = value;
    return TRUE;
}

BOOL ZDMFC_Menu::SetItemDataPtr(UINT item, void* value, BOOL byPosition) {
    return SetItemData(item, (ULONG_PTR)value, byPosition);
}

ULONG_PTR ZDMFC_Menu::GetItemData(UINT item, BOOL byPosition) const {
    bool found = false;
    ULONG_PTR value = ItemDataOf(m_hMenu, item, byPosition, &found);
    ZDMFC_MenuItemData* data = found ? CheckMenuItemData(value) : nullptr;
    // -1 means no entry was found, so an application value of -1 cannot be told apart from a
    // failure.
    return data ? data->m_pData : (ULONG_PTR)-1;
}

void* ZDMFC_Menu::GetItemDataPtr(UINT item, BOOL byPosition) const { return (void*)GetItemData(item, byPosition); }

namespace {

// A title only resolves its icon: the set is taken and given back, so the image
// may join a shared set.
BOOL TouchIcons(ZDMFC_MenuIcons* icons) {
    if (icons) {
        icons->AddRef();
        icons->Release();
    }
    return TRUE;
}

}  // namespace

BOOL ZDMFC_Menu::SetMenuTitle(LPCWSTR, UINT, int iconId) {
    int image = -1;
    // A negative id skips the look-up, and the result is TRUE all the same.
    return TouchIcons(iconId >= 0 ? GetMenuIcon(image, iconId) : nullptr);
}

BOOL ZDMFC_Menu::SetMenuTitle(LPCWSTR, UINT, CBitmap* bitmap) {
    int image = -1;
    return TouchIcons(GetMenuIcon(image, bitmap));
}

BOOL ZDMFC_Menu::SetMenuTitle(LPCWSTR, UINT, CImageList* list, int image) {
    int index = -1;
    return TouchIcons(GetMenuIcon(index, 0, list, image));
}

BOOL ZDMFC_Menu::SetMenuTitle(LPCWSTR, UINT, ZDMFC_MenuIcons* icons, int) { return TouchIcons(icons); }

ZDMFC_MenuItemDataTitle* ZDMFC_Menu::GetMemuItemDataTitle() {
    if (!::IsMenu(m_hMenu)) return nullptr;
    // Only the counts are compared, so an item replaced by another one does not trigger a
    // synchronization.
    if (::GetMenuItemCount(m_hMenu) != m_MenuItemList.GetSize()) SynchronizeMenu();
    if (m_MenuItemList.GetSize() == 0) return nullptr;
    ZDMFC_MenuItemData* first = m_MenuItemList[0];
    // The class decides here: an ordinary entry that merely has the title flag set gives null.
    return first->IsKindOf(RUNTIME_CLASS(ZDMFC_MenuItemDataTitle)) ? (ZDMFC_MenuItemDataTitle*)first : nullptr;
}

BOOL ZDMFC_Menu::RemoveMenuTitle() {
    if (m_MenuItemList.GetSize() == 0) return FALSE;
    ZDMFC_MenuItemData* first = m_MenuItemList[0];
    // Here the flags decide, not the class: the first entry must be a separator with title bit 1.
    if (!(first->m_nFlags & MF_SEPARATOR) || !(first->m_nTitleFlags & 1)) return FALSE;
    if (m_MenuItemList.GetSize() > 1) {
        ZDMFC_MenuItemData* second = m_MenuItemList[1];
        // The break that put the items in a column beside the title is cleared first, while the
        // second item is still at position 1; after the removal it would be at position 0.
        if (second->m_nFlags & MF_MENUBREAK) {
            second->m_nFlags &= ~MF_MENUBREAK;
            ::ModifyMenuW(m_hMenu, 1, second->m_nFlags | MF_BYPOSITION, second->m_nID, (LPCWSTR)second);
        }
    }
    RemoveMenu(0, MF_BYPOSITION);
    return TRUE;
}

// The three colours go to the title, left and right fields in that order. Nothing is redrawn here,
// and without a title entry the result is FALSE.
BOOL ZDMFC_Menu::SetMenuTitleColor(COLORREF text, COLORREF second, COLORREF background) {
    ZDMFC_MenuItemDataTitle* title = GetMemuItemDataTitle();
    if (!title) return FALSE;
    title->m_clrTitle = text;
    title->m_clrLeft = second;
    title->m_clrRight = background;
    return TRUE;
}

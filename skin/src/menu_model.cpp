// Building the skinned menu: loading, keeping one item data per position in step
// with the Windows menu, appending, searching and destroying.
#include "skin/ZDMFC_Menu.h"

#include <algorithm>

#include "menu_internal.h"

using menu_internal::ItemString;
using menu_internal::SkinnedMenu;

// Keeps a list of item data in step with the Windows menu, entry i describing position i. Loading
// attaches a handle, gives each popup a child object of its own and then synchronizes, which turns
// the items into owner-drawn ones that carry a pointer to their entry. During a synchronization
// m_nSyncFlag marks the entries already claimed by a position, so the rest can be deleted.
// Appending extends both sides, the searches walk this menu and its skinned children, and
// DestroyMenu frees entries and children.
BOOL ZDMFC_Menu::LoadMenuW(int id) { return LoadMenuW(MAKEINTRESOURCEW(id)); }

BOOL ZDMFC_Menu::LoadMenuW(LPCWSTR name) {
    return LoadMenuW(::LoadMenuW(AfxFindResourceHandle(name, RT_MENU), name));
}

BOOL ZDMFC_Menu::LoadMenuW(HMENU menu) {
    if (!::IsMenu(menu) || !Attach(menu)) return FALSE;
    m_bIsPopupMenu = FALSE;
    int count = ::GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        HMENU popup = ::GetSubMenu(menu, position);
        if (!popup) continue;
        ZDMFC_Menu* child = new ZDMFC_Menu(menu);
        // Only the handle is stored; DestroyMenu gets back to the child object through it.
        m_SubMenus.Add(popup);
        child->LoadMenuW(popup);
        // This has to follow the load, because LoadMenuW resets the flag to FALSE.
        child->m_bIsPopupMenu = TRUE;
    }
    // The children are attached by now, so the popup branch of SynchronizeMenu can find them and
    // set their parent handle.
    SynchronizeMenu();
    return TRUE;
}

void ZDMFC_Menu::AdoptPopup(HMENU popup) {
    ZDMFC_Menu* child = SkinnedMenu(popup);
    if (child) child->m_hParentMenu = m_hMenu;
}

void ZDMFC_Menu::SynchronizeMenu() {
    // All entries start unclaimed; otherwise marks from the previous pass would hide them from
    // FindMenuList.
    InitializeMenuList(0);
    CTypedPtrArray<CPtrArray, ZDMFC_MenuItemData*> synced;
    for (UINT position = 0;; ++position) {
        MENUITEMINFOW info = {sizeof(info)};
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_TYPE;
        UINT state = ::GetMenuState(m_hMenu, position, MF_BYPOSITION);
        // No count is taken beforehand: the loop ends at the first position Windows cannot
        // describe.
        if (!::GetMenuItemInfoW(m_hMenu, position, TRUE, &info) || state == (UINT)-1) break;
        if (!(state & 0x2000)) {
            // Right alignment and right-to-left order are carried over from fType, since the flags
            // given to ModifyMenuW set the item type anew.
            if (info.fType & MFT_RIGHTJUSTIFY) state |= MF_RIGHTJUSTIFY;
            if (!(state & MF_BITMAP) && (info.fType & MFT_RIGHTORDER)) state |= 0x2000;
        }
        ZDMFC_MenuItemData* data;
        // Bitmap items are not turned into owner-drawn ones; they only get an entry, so the list
        // keeps one per position.
        if (state & MF_BITMAP) {
            UINT id = ::GetMenuItemID(m_hMenu, position);
            data = FindMenuList(id);
            if (!data) {
                data = new ZDMFC_MenuItemData;
                data->m_nFlags = state;
                data->m_nID = id;
            }
        } else if (state & MF_POPUP) {
            HMENU popup = ::GetSubMenu(m_hMenu, position);
            // A popup has no command id, so its handle, cut to a UINT, serves as the key in the
            // list.
            UINT id = (UINT)(ULONG_PTR)popup;
            data = FindMenuList(id);
            CString text = ItemString(m_hMenu, position);
            // For a popup, GetMenuState returns the number of its items in the high byte. Eight
            // items read as 0x0800, which is MF_SEPARATOR, and two as 0x0200, which is
            // MF_USECHECKBITMAPS, so both bits are masked out. The popup test also has to stay
            // ahead of the separator test for this reason.
            if (!data)
                data = NewODMenu(position, (state & ~(MF_SEPARATOR | MF_USECHECKBITMAPS)) | MF_POPUP | MF_OWNERDRAW | MF_BYPOSITION,
                                 id, text);
            else if (!text.IsEmpty())
                data->SetString(text);
            ZDMFC_Menu* child = SkinnedMenu(popup);
            if (child && child->m_hParentMenu != m_hMenu) child->m_hParentMenu = m_hMenu;
        } else if (state & MF_SEPARATOR) {
            UINT flags = state | MF_OWNERDRAW | MF_BYPOSITION;
            // Separators share the id 0, so they take the unclaimed entries with that id in list
            // order.
            data = FindMenuList(0);
            if (data) {
                data->m_nFlags = flags;
                ::ModifyMenuW(m_hMenu, position, flags, 0, (LPCWSTR)data);
            } else {
                data = NewODMenu(position, flags, 0, L"");
            }
        } else {
            UINT flags = state | MF_OWNERDRAW | MF_BYPOSITION;
            UINT id = ::GetMenuItemID(m_hMenu, position);
            data = FindMenuList(id);
            CString text = ItemString(m_hMenu, position);
            if (data) {
                data->m_nFlags = flags;
                // An item that is already owner-drawn may report no text; the text kept in the
                // entry must then survive.
                if (!text.IsEmpty()) data->SetString(text);
                ::ModifyMenuW(m_hMenu, position, flags, id, (LPCWSTR)data);
            } else {
                data = NewODMenu(position, flags, id, text);
            }
        }
        synced.Add(data);
    }
    // Entries no position claimed are deleted while the old list still holds them. Entries made in
    // this pass are only in synced, so their zero flag does no harm.
    DeleteMenuList();
    m_MenuItemList.RemoveAll();
    m_MenuItemList.Append(synced);
}

// Makes the entry for an existing position and changes the Windows item to match. The list is left
// alone: the caller has to add the returned entry, and the list then owns it.
ZDMFC_MenuItemData* ZDMFC_Menu::NewODMenu(UINT position, UINT flags, UINT id, LPCWSTR text) {
    ZDMFC_MenuItemData* data = new ZDMFC_MenuItemData;
    data->m_nFlags = flags;
    data->m_nID = id;
    // With MF_BITMAP the text argument is really a CBitmap pointer and must not be copied as a
    // string.
    if (!(flags & MF_BITMAP)) data->SetString(text);
    if (flags & MF_POPUP) AdoptPopup((HMENU)(ULONG_PTR)id);
    LPCWSTR item;
    if (flags & MF_OWNERDRAW)
        item = (LPCWSTR)data;
    else if (flags & MF_BITMAP)
        item = (LPCWSTR)((CBitmap*)text)->GetSafeHandle();
    else if (flags & MF_SEPARATOR)
        item = nullptr;
    else
        item = data->GetString(nullptr);
    ::ModifyMenuW(m_hMenu, position, flags, id, item);
    return data;
}

// Finding an entry also claims it, so two items with the same id get two different entries, the
// first in the list going to the first in the menu.
ZDMFC_MenuItemData* ZDMFC_Menu::FindMenuList(UINT id) {
    for (INT_PTR i = 0; i < m_MenuItemList.GetSize(); ++i) {
        ZDMFC_MenuItemData* data = m_MenuItemList[i];
        if (data->m_nID == id && !data->m_nSyncFlag) {
            data->m_nSyncFlag = 1;
            return data;
        }
    }
    return nullptr;
}

void ZDMFC_Menu::InitializeMenuList(int value) {
    for (INT_PTR i = 0; i < m_MenuItemList.GetSize(); ++i) m_MenuItemList[i]->m_nSyncFlag = value;
}

// The pointers of deleted entries stay in the list, so the caller must empty it straight away.
void ZDMFC_Menu::DeleteMenuList() {
    for (INT_PTR i = 0; i < m_MenuItemList.GetSize(); ++i)
        if (!m_MenuItemList[i]->m_nSyncFlag) delete m_MenuItemList[i];
}

// Compares addresses only and does not dereference the value, so it can be asked about item data
// of unknown origin.
ZDMFC_MenuItemData* ZDMFC_Menu::CheckMenuItemData(ULONG_PTR value) const {
    for (INT_PTR i = 0; i < m_MenuItemList.GetSize(); ++i)
        if ((ULONG_PTR)m_MenuItemList[i] == value) return m_MenuItemList[i];
    return nullptr;
}

BOOL ZDMFC_Menu::DestroyMenu() {
    // The children are looked up by handle, so this has to happen before CMenu::DestroyMenu makes
    // the handles invalid.
    for (INT_PTR i = m_SubMenus.GetSize() - 1; i >= 0; --i) delete SkinnedMenu(m_SubMenus[i]);
    m_SubMenus.RemoveAll();
    for (INT_PTR i = m_MenuItemList.GetSize() - 1; i >= 0; --i) delete m_MenuItemList[i];
    m_MenuItemList.RemoveAll();
    m_pCheckmarkBitmaps.reset();
    return CMenu::DestroyMenu();
}

ZDMFC_MenuItemData* ZDMFC_Menu::NewItemData(LPCWSTR text, UINT flags, UINT id, ZDMFC_MenuIcons* icons, int image) {
    ZDMFC_MenuItemData* data = new ZDMFC_MenuItemData;
    data->SetString(text);
    data->SetIcons(icons);
    data->m_nFlags = flags;
    data->m_nID = id;
    // The icon column grows only for an item that really shows an image; -1 marks one that does
    // not.
    if (icons && image >= 0) {
        data->m_nMenuIconOffset = image;
        GrowIconSize(icons);
    } else {
        data->m_nMenuIconOffset = -1;
    }
    return data;
}

void ZDMFC_Menu::GrowIconSize(ZDMFC_MenuIcons* icons) {
    if (!icons) return;
    CSize size = icons->GetIconSize();
    // The size never shrinks here, so the column fits the largest icon of the menu.
    m_iconX = std::max(m_iconX, (int)size.cx);
    m_iconY = std::max(m_iconY, (int)size.cy);
}

BOOL ZDMFC_Menu::AppendODMenu(LPCWSTR text, UINT flags, UINT id, ZDMFC_MenuIcons* icons, int image) {
    flags |= MF_OWNERDRAW;
    if (flags & MF_POPUP) AdoptPopup((HMENU)(ULONG_PTR)id);
    ZDMFC_MenuItemData* data = NewItemData(text, flags, id, icons, image);
    m_MenuItemList.Add(data);
    if (!::AppendMenuW(m_hMenu, flags & ~MF_OWNERDRAW, id, text)) return FALSE;
    // The item just appended is the last one, position 4 of 5, and now receives its entry as item
    // data.
    return ::ModifyMenuW(m_hMenu, ::GetMenuItemCount(m_hMenu) - 1, flags | MF_BYPOSITION, id, (LPCWSTR)data);
}

BOOL ZDMFC_Menu::AppendODMenu(LPCWSTR text, UINT flags, UINT id, CImageList* list, int image) {
    int index = -1;
    ZDMFC_MenuBitmaps* icons = GetMenuIcon(index, id, list, image);
    return AppendODMenu(text, flags, id, icons, index);
}

BOOL ZDMFC_Menu::AppendODMenu(LPCWSTR text, UINT flags, UINT id, int iconId) {
    return AppendODMenu(text, flags, id, (CImageList*)nullptr, iconId);
}

BOOL ZDMFC_Menu::AppendODMenu(LPCWSTR text, UINT flags, UINT id, CBitmap* bitmap) {
    int index = -1;
    ZDMFC_MenuBitmaps* icons = GetMenuIcon(index, bitmap);
    return AppendODMenu(text, flags, id, icons, index);
}

// Searches depth first and returns the menu that directly holds the id, with the position counted
// in that menu. A skinned popup is searched, not matched itself; without a hit position is -1.
ZDMFC_Menu* ZDMFC_Menu::FindMenuOption(int id, int& position) {
    int count = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count; ++i) {
        if (ZDMFC_Menu* child = SkinnedMenu(::GetSubMenu(m_hMenu, i))) {
            if (ZDMFC_Menu* holder = child->FindMenuOption(id, position)) return holder;
        } else if (::GetMenuItemID(m_hMenu, i) == (UINT)id) {
            position = i;
            return this;
        }
    }
    position = -1;
    return nullptr;
}

// The whole stored text must match, including case, ampersand and any tab part. This menu's own
// entries come before those of its children.
ZDMFC_Menu* ZDMFC_Menu::FindMenuOption(LPCWSTR text, int& position) {
    for (INT_PTR i = 0; i < m_MenuItemList.GetSize(); ++i)
        if (m_MenuItemList[i]->m_szMenuText == text) {
            position = (int)i;
            return this;
        }
    int count = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count; ++i)
        if (ZDMFC_Menu* child = SkinnedMenu(::GetSubMenu(m_hMenu, i)))
            if (ZDMFC_Menu* holder = child->FindMenuOption(text, position)) return holder;
    position = -1;
    return nullptr;
}

ZDMFC_MenuItemData* ZDMFC_Menu::FindMenuItem(UINT id) {
    for (INT_PTR i = 0; i < m_MenuItemList.GetSize(); ++i)
        if (m_MenuItemList[i]->m_nID == id) return m_MenuItemList[i];
    int count = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count; ++i) {
        ZDMFC_Menu* child = SkinnedMenu(::GetSubMenu(m_hMenu, i));
        int position = -1;
        ZDMFC_Menu* holder = child ? child->FindMenuOption((int)id, position) : nullptr;
        // The holder's own list is searched again, because FindMenuOption yields a menu and a
        // position but no entry.
        if (holder) return holder->FindMenuItem(id);
    }
    return nullptr;
}

int ZDMFC_Menu::GetMenuPosition(LPCWSTR text) {
    int count = ::GetMenuItemCount(m_hMenu);
    bool plainItem = false;
    for (int i = 0; i < count && !plainItem; ++i) plainItem = ::GetSubMenu(m_hMenu, i) == nullptr;
    // A menu made up of popups alone gives -1 even if a text matches.
    if (!plainItem) return -1;
    for (INT_PTR i = 0; i < m_MenuItemList.GetSize(); ++i)
        if (m_MenuItemList[i]->m_szMenuText == text) return (int)i;
    return -1;
}

LRESULT ZDMFC_Menu::FindKeyboardShortcut(UINT ch, UINT, CMenu* menu) {
    if (!menu || !menu->IsKindOf(RUNTIME_CLASS(ZDMFC_Menu))) return 0;
    ZDMFC_Menu* skinned = (ZDMFC_Menu*)menu;
    CString key;
    // The key F becomes "&f", which is found in "&File" once that is lower case too.
    key.Format(L"&%c", (wchar_t)ch);
    key.MakeLower();
    int count = ::GetMenuItemCount(skinned->m_hMenu);
    // A differing count shows that items were added or removed behind the list's back.
    if (count != skinned->m_MenuItemList.GetSize()) skinned->SynchronizeMenu();
    HACCEL accel = m_bDrawAccelerators ? skinned->m_hAccelToDraw : nullptr;
    for (int i = 0; i < count && i < skinned->m_MenuItemList.GetSize(); ++i) {
        CString text = skinned->m_MenuItemList[i]->GetString(accel);
        text.MakeLower();
        // The reply to WM_MENUCHAR carries the position in the low word and the action in the high
        // word.
        if (text.Find(key) >= 0) return MAKELRESULT(i, MNC_EXECUTE);
    }
    return 0;
}

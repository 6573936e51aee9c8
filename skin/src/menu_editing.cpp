// Changing a skinned menu after it was built: inserting, popups, modifying items by
// position or by command across the tree, renaming and removing.
#include "skin/ZDMFC_Menu.h"

#include "menu_internal.h"

using menu_internal::ItemString;
using menu_internal::SkinnedMenu;

namespace {

// The command an item data carries for the item at position: a popup's is the low
// 32 bits of its handle.
UINT PositionCommand(HMENU menu, UINT position) {
    // GetSubMenu returns null for an ordinary command item, whose ID is then used.
    HMENU popup = ::GetSubMenu(menu, position);
    return popup ? (UINT)(ULONG_PTR)popup : ::GetMenuItemID(menu, position);
}

}  // namespace

BOOL ZDMFC_Menu::AppendMenuW(UINT flags, UINT id, LPCWSTR text, int iconId) {
    return AppendODMenu(text, flags, id, iconId);
}

BOOL ZDMFC_Menu::AppendMenuW(UINT flags, UINT id, LPCWSTR text, CImageList* list, int image) {
    return AppendODMenu(text, flags, id, list, image);
}

BOOL ZDMFC_Menu::AppendMenuW(UINT flags, UINT id, LPCWSTR text, CBitmap* bitmap) {
    return AppendODMenu(text, flags, id, bitmap);
}

BOOL ZDMFC_Menu::InsertODMenu(UINT position, LPCWSTR text, UINT flags, UINT id, ZDMFC_MenuIcons* icons, int image) {
    // A command is first resolved to the menu that holds it and a position there. The second call
    // carries MF_BYPOSITION, so the redirection happens once.
    if (!(flags & MF_BYPOSITION)) {
        int at = -1;
        ZDMFC_Menu* holder = FindMenuOption((int)position, at);
        return holder ? holder->InsertODMenu((UINT)at, text, flags | MF_BYPOSITION, id, icons, image) : FALSE;
    }
    // An id of 0 makes a separator whatever flags were passed.
    if (id == 0)
        flags = MF_SEPARATOR | MF_OWNERDRAW | MF_BYPOSITION;
    else
        flags |= MF_OWNERDRAW;
    // For a popup the id is its menu handle.
    if (flags & MF_POPUP) AdoptPopup((HMENU)(ULONG_PTR)id);
    INT_PTR count = m_MenuItemList.GetSize();
    // Both -1 and a position past the end mean append, so 9 in a list of 3 becomes 3. The separate
    // test for -1 matters where INT_PTR has 32 bits, since the cast makes it negative there.
    if (position == (UINT)-1 || (INT_PTR)position > count) position = (UINT)count;
    ZDMFC_MenuItemData* data = NewItemData(text, flags, id, icons, image);
    // The list has to run parallel to the menu, with the same index for the same item, because
    // other methods use a menu position directly as an index here.
    m_MenuItemList.InsertAt(position, data);
    // The item first goes in with its plain text. The second call makes it owner-drawn and puts
    // the data pointer in place of the text, the pointer DrawItem gets back.
    if (!::InsertMenuW(m_hMenu, position, flags & ~MF_OWNERDRAW, id, text)) return FALSE;
    return ::ModifyMenuW(m_hMenu, position, flags | MF_BYPOSITION, id, (LPCWSTR)data);
}

ZDMFC_MenuIcons* ZDMFC_Menu::IconFromResource(UINT id, int iconId, int& image) {
    image = -1;
    if (iconId < 0) return nullptr;
    int barImage = -1;
    // An icon that comes from a toolbar shares that toolbar's set, where the image is looked up by
    // command. Otherwise the single icon is loaded and GetMenuIcon sets the index.
    if (LoadFromToolBar(id, (UINT)iconId, barImage)) {
        ZDMFC_MenuIcons* set = GetToolbarIcons((UINT)iconId);
        if (set) image = set->FindIndex(id);
        return set;
    }
    return GetMenuIcon(image, iconId);
}

BOOL ZDMFC_Menu::InsertODMenu(UINT position, LPCWSTR text, UINT flags, UINT id, int iconId) {
    int image = -1;
    ZDMFC_MenuIcons* icons = IconFromResource(id, iconId, image);
    return InsertODMenu(position, text, flags, id, icons, image);
}

BOOL ZDMFC_Menu::InsertODMenu(UINT position, LPCWSTR text, UINT flags, UINT id, CImageList* list, int image) {
    int index = -1;
    ZDMFC_MenuBitmaps* icons = GetMenuIcon(index, id, list, image);
    return InsertODMenu(position, text, flags, id, icons, index);
}

BOOL ZDMFC_Menu::InsertODMenu(UINT position, LPCWSTR text, UINT flags, UINT id, CBitmap* bitmap) {
    int index = -1;
    ZDMFC_MenuBitmaps* icons = GetMenuIcon(index, bitmap);
    return InsertODMenu(position, text, flags, id, icons, index);
}

BOOL ZDMFC_Menu::InsertMenuW(UINT position, UINT flags, UINT id, LPCWSTR text, int iconId) {
    return InsertODMenu(position, text, flags, id, iconId);
}

BOOL ZDMFC_Menu::InsertMenuW(UINT position, UINT flags, UINT id, LPCWSTR text, CImageList* list, int image) {
    return InsertODMenu(position, text, flags, id, list, image);
}

BOOL ZDMFC_Menu::InsertMenuW(UINT position, UINT flags, UINT id, LPCWSTR text, CBitmap* bitmap) {
    return InsertODMenu(position, text, flags, id, bitmap);
}

ZDMFC_Menu* ZDMFC_Menu::AppendODPopupMenu(LPCWSTR text) {
    ZDMFC_Menu* popup = new ZDMFC_Menu(m_hMenu);
    // The popup uses the parent's check-mark bitmaps and is flagged as sharing them.
    popup->m_selectCheck = m_selectCheck;
    popup->m_unselectCheck = m_unselectCheck;
    popup->m_pCheckmarkBitmaps = m_pCheckmarkBitmaps;
    popup->m_bCheckmarkBitmapShared = TRUE;
    if (!popup->CreatePopupMenu() ||
        !AppendODMenu(text, MF_POPUP, (UINT)(ULONG_PTR)popup->m_hMenu, (CImageList*)nullptr, -1)) {
        // Until this point the popup belongs to this method, so a failure deletes it and callers
        // get null.
        delete popup;
        return nullptr;
    }
    // The entry in m_SubMenus marks the popup as owned, which DropItemData checks before it
    // deletes the popup object.
    m_SubMenus.Add(popup->m_hMenu);
    return popup;
}

template <class FirstCallFn>
BOOL ZDMFC_Menu::ModifyByPosition(UINT position, UINT flags, UINT newId, FirstCallFn firstCall) {
    // The data must be found before firstCall runs, because that call may change the command or
    // popup handle used for the search.
    ZDMFC_MenuItemData* data = FindMenuItem(PositionCommand(m_hMenu, position));
    BOOL result = firstCall();
    if (data) {
        data->m_nID = newId;
        // The new text is read back from the menu, so this has to come after firstCall stored it
        // and before the next call replaces it with the data pointer. A bitmap item gets an empty
        // text.
        data->SetString(flags & MF_BITMAP ? CString() : ItemString(m_hMenu, position));
        ::ModifyMenuW(m_hMenu, position, flags | MF_OWNERDRAW, newId, (LPCWSTR)data);
    }
    // The popup is adopted only if the first call accepted it.
    if (result && (flags & MF_POPUP)) AdoptPopup((HMENU)(ULONG_PTR)newId);
    return result;
}

BOOL ZDMFC_Menu::ModifyODMenu(UINT item, UINT flags, UINT newId, LPCWSTR text) {
    if (!(flags & MF_BYPOSITION)) {
        int position = -1;
        ZDMFC_Menu* holder = FindMenuOption((int)item, position);
        return holder ? holder->ModifyODMenu((UINT)position, flags | MF_BYPOSITION, newId, text) : FALSE;
    }
    return ModifyByPosition(item, flags, newId, [&] { return ::ModifyMenuW(m_hMenu, item, flags, newId, text); });
}

BOOL ZDMFC_Menu::ModifyODMenu(UINT item, UINT flags, UINT newId, const CBitmap* bitmap) {
    if (!(flags & MF_BYPOSITION)) {
        int position = -1;
        ZDMFC_Menu* holder = FindMenuOption((int)item, position);
        return holder ? holder->ModifyODMenu((UINT)position, flags | MF_BYPOSITION, newId, bitmap) : FALSE;
    }
    flags |= MF_BITMAP;
    return ModifyByPosition(item, flags, newId, [&] {
        return ::ModifyMenuW(m_hMenu, item, flags, newId, (LPCWSTR)bitmap->GetSafeHandle());
    });
}

// Applies the text and icon to the items with this command across the menu tree, one per pass.
// Each pass finds a holder and position, updates the item data, records the pair as visited and
// asks FindAnotherMenuOption for the next. The icon change is left to setIcon, which receives a
// null holder if the command was not found.
template <class SetIconFn>
BOOL ZDMFC_Menu::ModifyByCommand(LPCWSTR text, UINT id, SetIconFn setIcon) {
    BOOL result = TRUE;
    CArray<ZDMFC_Menu*, ZDMFC_Menu*> menus;
    CArray<int, int&> positions;
    int position = -1;
    ZDMFC_Menu* holder = FindMenuOption((int)id, position);
    ZDMFC_MenuItemData* data = nullptr;
    for (;;) {
        // The position indexes the item list, so a list whose length differs from the real menu is
        // brought into step first.
        if (holder && holder->m_MenuItemList.GetSize() != ::GetMenuItemCount(holder->m_hMenu))
            holder->SynchronizeMenu();
        if (holder) {
            data = holder->m_MenuItemList[position];
        } else {
            // An unknown command gets new data in this menu's list. The loop then ends after one
            // pass, and data is never null after it.
            data = new ZDMFC_MenuItemData;
            m_MenuItemList.Add(data);
        }
        // A null text leaves the existing text alone, and an equal one skips the calls to Windows
        // below.
        bool textChanged = text && data->m_szMenuText != text;
        if (textChanged) data->SetString(text);
        setIcon(data, holder);
        // MF_BYPOSITION is cleared so that the call after the loop takes id as a command. The
        // calls inside the loop add it back because they use a position.
        data->m_nFlags = (data->m_nFlags & ~MF_BYPOSITION) | MF_OWNERDRAW;
        data->m_nID = id;
        if (holder && textChanged) {
            UINT plain = (data->m_nFlags & ~MF_OWNERDRAW) | MF_BYPOSITION;
            if (!::ModifyMenuW(holder->m_hMenu, position, plain, id, text)) result = FALSE;
            if (!::ModifyMenuW(holder->m_hMenu, position, data->m_nFlags | MF_BYPOSITION, id, (LPCWSTR)data))
                result = FALSE;
        }
        // The pair must be recorded before the next search, or the same item would be found again
        // without end.
        menus.Add(holder);
        positions.Add(position);
        if (!holder) break;
        holder = FindAnotherMenuOption((int)id, position, menus, positions);
        if (!holder) break;
    }
    BOOL last = ::ModifyMenuW(m_hMenu, id, data->m_nFlags, id, (LPCWSTR)data);
    return last && result;
}

BOOL ZDMFC_Menu::ModifyODMenu(LPCWSTR text, UINT id, int iconId) {
    return ModifyByCommand(text, id, [&](ZDMFC_MenuItemData* data, ZDMFC_Menu* holder) {
        int image = -1;
        ZDMFC_MenuIcons* icons = iconId >= 0 ? IconFromResource(id, iconId, image) : nullptr;
        // A negative iconId stores -1, which hides the icon while the data keeps its icon set.
        data->m_nMenuIconOffset = image;
        if (iconId < 0) return;
        data->SetIcons(icons);
        // The holder is null for newly added data, so there is no menu whose icon size could grow.
        if (holder) holder->GrowIconSize(icons);
    });
}

BOOL ZDMFC_Menu::ModifyODMenu(LPCWSTR text, UINT id, ZDMFC_MenuIcons* icons, int image) {
    return ModifyByCommand(text, id, [&](ZDMFC_MenuItemData* data, ZDMFC_Menu* holder) {
        if (!icons) {
            data->m_nMenuIconOffset = -1;
            return;
        }
        data->SetIcons(icons);
        data->m_nMenuIconOffset = image;
        if (holder) holder->GrowIconSize(icons);
    });
}

BOOL ZDMFC_Menu::ModifyODMenu(LPCWSTR text, UINT id, CImageList* list, int image) {
    int index = -1;
    ZDMFC_MenuBitmaps* icons = GetMenuIcon(index, id, list, image);
    return ModifyODMenu(text, id, icons, index);
}

BOOL ZDMFC_Menu::ModifyODMenu(LPCWSTR text, UINT id, CBitmap* bitmap) {
    // No bitmap means no icon; the typed null selects the overload taking an icon set.
    if (!bitmap) return ModifyODMenu(text, id, (ZDMFC_MenuIcons*)nullptr, -1);
    CImageList list;
    list.Create(m_iconX, m_iconY, ILC_COLORDDB | ILC_MASK, 1, 1);
    // Pixels in the background colour become the transparent part of the image.
    list.Add(bitmap, GetBitmapBackground());
    return ModifyODMenu(text, id, &list, 0);
}

BOOL ZDMFC_Menu::ModifyODMenu(LPCWSTR text, UINT id, COLORREF fill, COLORREF border, int hatch) {
    CWindowDC screen(nullptr);
    CBitmap swatch;
    ColorBitmap(&screen, swatch, CSize(m_iconX, m_iconY), fill, border, hatch);
    return ModifyODMenu(text, id, &swatch);
}

BOOL ZDMFC_Menu::ModifyODMenu(LPCWSTR text, LPCWSTR itemText, int iconId) {
    int position = -1;
    ZDMFC_Menu* holder = FindMenuOption(itemText, position);
    if (!holder) return FALSE;
    ZDMFC_MenuItemData* data = holder->m_MenuItemList[position];
    bool textChanged = data->m_szMenuText != text;
    if (textChanged) data->SetString(text);
    // A negative iconId stays as the offset and hides the icon. Any other value is replaced below
    // by the real image index.
    data->m_nMenuIconOffset = iconId;
    if (iconId >= 0) {
        int image = -1;
        ZDMFC_MenuIcons* icons = GetMenuIcon(image, iconId);
        data->SetIcons(icons);
        data->m_nMenuIconOffset = image;
        holder->GrowIconSize(icons);
    }
    // Icon changes live in the data object the menu already points to, so only a new text needs
    // the two calls that set it and restore owner drawing.
    if (!textChanged) return TRUE;
    return ::ModifyMenuW(holder->m_hMenu, position, (data->m_nFlags & ~MF_OWNERDRAW) | MF_BYPOSITION, data->m_nID,
                         text) &&
           ::ModifyMenuW(holder->m_hMenu, position, data->m_nFlags | MF_BYPOSITION, data->m_nID, (LPCWSTR)data);
}

// Changes the command of the first match only and keeps its text and icon. The data and the menu
// both take the new id, since later searches compare the two.
BOOL ZDMFC_Menu::Replace(UINT id, UINT newId) {
    int position = -1;
    ZDMFC_Menu* holder = FindMenuOption((int)id, position);
    if (!holder || position >= holder->m_MenuItemList.GetSize()) return FALSE;
    ZDMFC_MenuItemData* data = holder->m_MenuItemList[position];
    data->m_nID = newId;
    return ::ModifyMenuW(holder->m_hMenu, position, data->m_nFlags | MF_BYPOSITION | MF_OWNERDRAW, newId,
                         (LPCWSTR)data);
}

BOOL ZDMFC_Menu::SetMenuText(UINT item, CString text, UINT flags) {
    if (!(flags & MF_BYPOSITION)) {
        int position = -1;
        ZDMFC_Menu* holder = FindMenuOption((int)item, position);
        return holder ? holder->SetMenuText((UINT)position, text, MF_BYPOSITION) : FALSE;
    }
    if ((INT_PTR)item >= m_MenuItemList.GetSize()) return FALSE;
    ZDMFC_MenuItemData* data = m_MenuItemList[item];
    data->SetString(text);
    // The low word holds the flags; a popup's high byte is its item count.
    UINT state = LOWORD(::GetMenuState(m_hMenu, item, MF_BYPOSITION)) & ~(MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP);
    // The text is set on a plain item first, then the item goes back to owner-drawn with its data
    // pointer, the same two steps as in InsertODMenu.
    if (!::ModifyMenuW(m_hMenu, item, state | MF_BYPOSITION, data->m_nID, text)) return FALSE;
    return ::ModifyMenuW(m_hMenu, item, state | MF_BYPOSITION | MF_OWNERDRAW, data->m_nID, (LPCWSTR)data);
}

BOOL ZDMFC_Menu::GetMenuText(UINT item, CString& text, UINT flags) {
    if (!(flags & MF_BYPOSITION)) {
        int position = -1;
        ZDMFC_Menu* holder = FindMenuOption((int)item, position);
        return holder ? holder->GetMenuText((UINT)position, text, MF_BYPOSITION) : FALSE;
    }
    if ((INT_PTR)item >= m_MenuItemList.GetSize()) return FALSE;
    // Uses the same accelerator choice as DrawItem_WinXP, so the caller gets the string that is
    // painted.
    text = m_MenuItemList[item]->GetString(m_bDrawAccelerators ? m_hAccelToDraw : nullptr);
    return TRUE;
}

// Must run before the item leaves the menu, because its kind, popup handle and command are read
// from there. Only list entries and owned popup objects are handled here; the caller removes the
// menu entry itself.
void ZDMFC_Menu::DropItemData(UINT position, bool deleting) {
    UINT state = ::GetMenuState(m_hMenu, position, MF_BYPOSITION);
    // -1 means there is no item at this position, so nothing is dropped.
    if (state == (UINT)-1) return;
    if (HMENU popup = ::GetSubMenu(m_hMenu, position)) {
        bool owned = false;
        for (INT_PTR i = m_SubMenus.GetSize() - 1; i >= 0; --i)
            if (m_SubMenus[i] == popup) {
                m_SubMenus.RemoveAt(i);
                owned = true;
            }
        UINT command = (UINT)(ULONG_PTR)popup;
        // A popup's data carries the low 32 bits of its handle as command, as in PositionCommand,
        // so the handle is cut the same way to find it.
        for (INT_PTR i = m_MenuItemList.GetSize() - 1; i >= 0; --i)
            if (m_MenuItemList[i]->m_nID == command) {
                delete m_MenuItemList[i];
                m_MenuItemList.RemoveAt(i);
                break;
            }
        // Plain removal keeps the popup object alive. Deletion frees it only if this menu had it
        // in m_SubMenus.
        if (deleting && owned) delete SkinnedMenu(popup);
    } else if (state & MF_SEPARATOR) {
        // Separators have no command to search for, so the position serves as the list index.
        if ((INT_PTR)position < m_MenuItemList.GetSize()) {
            delete m_MenuItemList[position];
            m_MenuItemList.RemoveAt(position);
        }
    } else {
        UINT command = ::GetMenuItemID(m_hMenu, position);
        // After a removal the next entry slides into slot i, so i advances only when nothing was
        // removed. Removal stops at the first match, while deletion drops each entry with this
        // command.
        for (INT_PTR i = 0; i < m_MenuItemList.GetSize();)
            if (m_MenuItemList[i]->m_nID == command) {
                delete m_MenuItemList[i];
                m_MenuItemList.RemoveAt(i);
                if (!deleting) break;
            } else {
                ++i;
            }
    }
}

BOOL ZDMFC_Menu::RemoveMenu(UINT item, UINT flags) {
    if (!(flags & MF_BYPOSITION)) {
        int position = -1;
        ZDMFC_Menu* holder = FindMenuOption((int)item, position);
        if (holder) return holder->RemoveMenu((UINT)position, flags | MF_BYPOSITION);
        // A command that no skinned menu holds goes to Windows unchanged, with no item data to
        // drop.
        return ::RemoveMenu(m_hMenu, item, flags);
    }
    DropItemData(item, false);
    return ::RemoveMenu(m_hMenu, item, flags);
}

BOOL ZDMFC_Menu::DeleteMenu(UINT item, UINT flags) {
    if (!(flags & MF_BYPOSITION)) {
        int position = -1;
        ZDMFC_Menu* holder = FindMenuOption((int)item, position);
        if (holder) return holder->DeleteMenu((UINT)position, flags | MF_BYPOSITION);
        return ::DeleteMenu(m_hMenu, item, flags);
    }
    DropItemData(item, true);
    return ::DeleteMenu(m_hMenu, item, flags);
}

// Finds an item by its text and removes that item (NONE), the one before it (HEAD), the one after
// it (TAIL) or both neighbours (BOTH). It returns the position found, or -1 if the text is absent,
// and does not report whether the removal worked.
int ZDMFC_Menu::RemoveMenu(LPCWSTR text, ESeperator nPos) {
    int position = GetMenuPosition(text);
    if (position < 0) return -1;
    switch (nPos) {
        case NONE:
            RemoveMenu((UINT)position, MF_BYPOSITION);
            break;
        case HEAD:
            RemoveMenu((UINT)(position - 1), MF_BYPOSITION);
            break;
        case TAIL:
            RemoveMenu((UINT)(position + 1), MF_BYPOSITION);
            break;
        case BOTH:
            // The later neighbour goes first so that the earlier index stays valid. With the item
            // at 4, 5 is removed and then 3; starting with 3 would move the old 5 to 4.
            RemoveMenu((UINT)(position + 1), MF_BYPOSITION);
            RemoveMenu((UINT)(position - 1), MF_BYPOSITION);
            break;
    }
    return position;
}

ZDMFC_Menu* ZDMFC_Menu::FindAnotherMenuOption(int id, int& position, CArray<ZDMFC_Menu*, ZDMFC_Menu*>& menus,
                                              CArray<int, int&>& positions) {
    int count = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count; ++i) {
        // Skinned submenus are searched where they occur, depth first, and a match inside one ends
        // the search at once.
        if (ZDMFC_Menu* child = SkinnedMenu(::GetSubMenu(m_hMenu, i))) {
            if (ZDMFC_Menu* holder = child->FindAnotherMenuOption(id, position, menus, positions)) return holder;
        } else if (::GetMenuItemID(m_hMenu, i) == (UINT)id) {
            bool visited = false;
            // An item counts as visited only if menu and position both match, so the same command
            // twice in one menu is still found twice. This relies on the two arrays being filled
            // in step.
            for (INT_PTR k = 0; k < menus.GetSize() && !visited; ++k) visited = menus[k] == this && positions[k] == i;
            if (!visited) {
                position = i;
                return this;
            }
        }
    }
    position = -1;
    return nullptr;
}

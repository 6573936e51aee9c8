// Changing skinned menus: inserting with icons, modifying by command across popups,
// renaming, removing and deleting, popups made by the menu, item data, and what
// happens while a popup is open.
#include <gtest/gtest.h>

#include <vector>

#include "menu_test_res.h"
#include "skin/ZDMFC_Menu.h"

namespace {

// Edits menus loaded from resources or built by the tests and compares two views of them: the
// Windows menu, read through calls such as GetMenuItemID, and the menu object's own list of item
// data. The struct only opens inherited members to the tests, which reach them by casting existing
// menu objects, so it must stay without data of its own. A command given to the root menu is
// looked up in its popups too, while a position counts within the menu that is called. Where the
// two views are allowed to differ for a while, the test says so.
struct EditProbe : ZDMFC_Menu {
    using ZDMFC_Menu::FindMenuItem;
    using ZDMFC_Menu::m_MenuItemList;
    using ZDMFC_Menu::m_OpenPopups;
    using ZDMFC_Menu::m_pCheckmarkBitmaps;
    using ZDMFC_Menu::m_SubMenus;
};

// FromHandlePermanent returns the object attached to the popup's handle, or null if there is none;
// it makes no temporary wrapper. The menu object stays with its owner, so callers must not delete
// the result while the root still holds it.
EditProbe* Child(ZDMFC_Menu& root, int position) {
    return (EditProbe*)CMenu::FromHandlePermanent(::GetSubMenu(root.m_hMenu, position));
}

// Reads the menu's own item data rather than the Windows item. The position has to be within the
// list.
CString Text(EditProbe* menu, int position) { return menu->m_MenuItemList[position]->m_szMenuText; }

// Counts each entry with the id, so a command that was added twice gives 2.
int CountData(EditProbe* menu, UINT id) {
    int count = 0;
    for (INT_PTR i = 0; i < menu->m_MenuItemList.GetSize(); ++i) count += menu->m_MenuItemList[i]->m_nID == id;
    return count;
}

TEST(MenuEditingTest, RemoveAroundANamedItem) {
    // Window popup: &Open, separator, &File, E&xit.
    struct Case {
        ZDMFC_Menu::ESeperator where;
        // The position &File had before the removal: 2 even for HEAD, where it ends up at 1.
        int returned;
        std::vector<UINT> left;
    } cases[] = {
        {ZDMFC_Menu::NONE, 2, {ID_CMD_OPEN, 0, ID_CMD_EXIT}},
        {ZDMFC_Menu::HEAD, 2, {ID_CMD_OPEN, ID_CMD_SAVE, ID_CMD_EXIT}},
        {ZDMFC_Menu::TAIL, 2, {ID_CMD_OPEN, 0, ID_CMD_SAVE}},
        {ZDMFC_Menu::BOTH, 2, {ID_CMD_OPEN, ID_CMD_SAVE}},
    };
    for (const Case& c : cases) {
        // Loaded anew for each case, since the removal changes the menu.
        ZDMFC_Menu root;
        ASSERT_TRUE(root.LoadMenuW(IDR_MENUMAIN));
        EditProbe* window = Child(root, 1);
        EXPECT_EQ(c.returned, window->RemoveMenu(L"&File", c.where)) << c.where;
        ASSERT_EQ((int)c.left.size(), ::GetMenuItemCount(window->m_hMenu)) << c.where;
        ASSERT_EQ((INT_PTR)c.left.size(), window->m_MenuItemList.GetSize()) << c.where;
        for (size_t i = 0; i < c.left.size(); ++i) {
            EXPECT_EQ(c.left[i], ::GetMenuItemID(window->m_hMenu, (int)i)) << c.where << i;
            EXPECT_EQ(c.left[i], window->m_MenuItemList[i]->m_nID) << c.where << i;
        }
    }
    ZDMFC_Menu root;
    ASSERT_TRUE(root.LoadMenuW(IDR_MENUMAIN));
    // An unknown text gives -1, and all four items stay.
    EXPECT_EQ(-1, Child(root, 1)->RemoveMenu(L"Nothing", ZDMFC_Menu::NONE));
    EXPECT_EQ(4, ::GetMenuItemCount(Child(root, 1)->m_hMenu));
}

TEST(MenuEditingTest, ModifyingByCommandReachesEveryPopup) {
    ZDMFC_Menu root;
    ASSERT_TRUE(root.LoadMenuW(IDR_MENUMAIN));
    EditProbe* edit = Child(root, 0);
    EditProbe* window = Child(root, 1);
    // Puts the same command into a second popup, at position 4 behind the four items from the
    // resource, so that one change by command has two items to reach.
    ASSERT_TRUE(edit->AppendODMenu(L"Open here", MF_STRING, ID_CMD_OPEN, -1));
    // The toolbar resource has a button for the command: its image is the icon.
    EXPECT_TRUE(root.ModifyODMenu(L"Open all", ID_CMD_OPEN, IDR_MENUBAR));
    ZDMFC_MenuItemData* items[] = {edit->m_MenuItemList[4], window->m_MenuItemList[0]};
    for (ZDMFC_MenuItemData* item : items) {
        EXPECT_EQ(L"Open all", item->m_szMenuText);
        ASSERT_NE(nullptr, item->m_pMenuIcon);
        EXPECT_EQ(0, item->m_nMenuIconOffset);  // first toolbar button
        EXPECT_TRUE(item->m_nFlags & MF_OWNERDRAW);
    }
    // Both items point to one icon object instead of having a copy each.
    EXPECT_EQ(items[0]->m_pMenuIcon, items[1]->m_pMenuIcon);
    EXPECT_EQ(L"Open all", Text(window, 0));
    // By position the item text comes back from the Windows item.
    EXPECT_TRUE(root.ModifyODMenu(ID_CMD_EXIT, MF_STRING, 777, L"Leave"));
    EXPECT_EQ(777u, ::GetMenuItemID(window->m_hMenu, 3));
    EXPECT_EQ(L"Leave", Text(window, 3));
    EXPECT_EQ(777u, window->m_MenuItemList[3]->m_nID);
    // The change above replaced the id as well as the text, so no item carries the old command any
    // more and the same call fails.
    EXPECT_FALSE(root.ModifyODMenu(ID_CMD_EXIT, MF_STRING, 778, L"Gone"));
    // The whole toolbar at once gives every command its button's image.
    ZDMFC_Menu other;
    ASSERT_TRUE(other.LoadMenuW(IDR_MENUMAIN));
    EXPECT_TRUE(other.LoadToolBar(IDR_MENUBAR));
    // An item's offset is three times its button's image index: the fifth image has index 4 and so
    // offset 12, the second has offset 3. An item without an icon has -1.
    EXPECT_EQ(3 * 4, Child(other, 0)->m_MenuItemList[3]->m_nMenuIconOffset);  // paste: fifth image
    EXPECT_EQ(3 * 1, Child(other, 1)->m_MenuItemList[2]->m_nMenuIconOffset);  // save: second image
    EXPECT_EQ(-1, Child(other, 1)->m_MenuItemList[3]->m_nMenuIconOffset);     // exit: none
}

TEST(MenuEditingTest, InsertingAndAppendingIcons) {
    ZDMFC_Menu root;
    ASSERT_TRUE(root.LoadMenuW(IDR_MENUMAIN));
    EditProbe* window = Child(root, 1);
    // A command the toolbar lacks: the bitmap resource itself is the icon.
    ASSERT_TRUE(window->InsertODMenu((UINT)-1, L"Last", MF_BYPOSITION, 700, IDR_MENUBAR));
    // Position -1 means the end: the new item follows the four existing ones at position 4.
    ASSERT_EQ(5, ::GetMenuItemCount(window->m_hMenu));
    EXPECT_EQ(700u, ::GetMenuItemID(window->m_hMenu, 4));
    ZDMFC_MenuItemData* last = window->m_MenuItemList[4];
    EXPECT_EQ(L"Last", last->m_szMenuText);
    ASSERT_NE(nullptr, last->m_pMenuIcon);
    EXPECT_GE(last->m_nMenuIconOffset, 0);
    // The bitmap is taken whole as a single icon, so the popup's icon size becomes 80 by 16.
    EXPECT_EQ(CSize(80, 16), window->GetIconSize());
    // Before a command, in the popup that holds it.
    ASSERT_TRUE(root.InsertODMenu(ID_CMD_SAVE, L"Before", MF_STRING, 701, -1));
    // The save command stood at position 2; the new item takes that place and pushes it to 3.
    EXPECT_EQ(701u, ::GetMenuItemID(window->m_hMenu, 2));
    EXPECT_EQ(L"Before", Text(window, 2));
    EXPECT_FALSE(root.InsertODMenu(12345, L"Nowhere", MF_STRING, 702, -1));
    // Appending with an icon number gives no icon.
    ASSERT_TRUE(window->AppendMenuW(MF_STRING, 703, L"Plain", IDR_MENUBAR));
    EXPECT_EQ(-1, window->m_MenuItemList[6]->m_nMenuIconOffset);
    // Four items from the resource plus 700, 701 and 703. The failed insertion of 702 added
    // nothing.
    EXPECT_EQ(7, ::GetMenuItemCount(window->m_hMenu));
}

TEST(MenuEditingTest, RenamingKeepsTheItemState) {
    ZDMFC_Menu root;
    ASSERT_TRUE(root.LoadMenuW(IDR_MENUMAIN));
    EditProbe* window = Child(root, 1);
    ::EnableMenuItem(window->m_hMenu, ID_CMD_SAVE, MF_BYCOMMAND | MF_GRAYED);
    ::CheckMenuItem(window->m_hMenu, ID_CMD_EXIT, MF_BYCOMMAND | MF_CHECKED);
    EXPECT_TRUE(root.SetMenuText(ID_CMD_SAVE, L"Saved", MF_BYCOMMAND));
    EXPECT_TRUE(window->SetMenuText(3, L"Quit", MF_BYPOSITION));
    UINT save = ::GetMenuState(window->m_hMenu, 2, MF_BYPOSITION);
    UINT exit = ::GetMenuState(window->m_hMenu, 3, MF_BYPOSITION);
    // A new text must not reset the rest of the item. Losing the grayed or checked state would
    // change what the user sees, and without MF_OWNERDRAW Windows would draw the item itself.
    EXPECT_TRUE(save & MF_GRAYED);
    EXPECT_TRUE(save & MF_OWNERDRAW);
    EXPECT_TRUE(exit & MF_CHECKED);
    EXPECT_TRUE(exit & MF_OWNERDRAW);
    CString text;
    EXPECT_TRUE(root.GetMenuText(ID_CMD_SAVE, text, MF_BYCOMMAND));
    EXPECT_EQ(L"Saved", text);
    EXPECT_TRUE(window->GetMenuText(3, text, MF_BYPOSITION));
    EXPECT_EQ(L"Quit", text);
    // Both failures come from a missing item: no popup holds the command, and position 9 is past
    // the popup's four items.
    EXPECT_FALSE(root.SetMenuText(12345, L"x", MF_BYCOMMAND));
    EXPECT_FALSE(window->GetMenuText(9, text, MF_BYPOSITION));
}

TEST(MenuEditingTest, RemovingAndDeletingItemsAndPopups) {
    ZDMFC_Menu root;
    ASSERT_TRUE(root.LoadMenuW(IDR_MENUMAIN));
    EditProbe* probe = (EditProbe*)&root;
    EditProbe* edit = Child(root, 0);
    // With these two the popup has six items, and Cut and Copy each occur twice: at 0 and 4, and
    // at 1 and 5.
    ASSERT_TRUE(edit->AppendODMenu(L"Cut again", MF_STRING, ID_CMD_CUT, -1));
    ASSERT_TRUE(edit->AppendODMenu(L"Copy again", MF_STRING, ID_CMD_COPY, -1));
    // Removing drops one data of the command, deleting every one.
    EXPECT_TRUE(edit->RemoveMenu(1, MF_BYPOSITION));
    EXPECT_EQ(1, CountData(edit, ID_CMD_COPY));
    EXPECT_TRUE(edit->DeleteMenu(0, MF_BYPOSITION));
    EXPECT_EQ(0, CountData(edit, ID_CMD_CUT));
    // Windows loses one item per call, so six become four. The list loses one Copy and both Cuts,
    // so six become three.
    EXPECT_EQ(4, ::GetMenuItemCount(edit->m_hMenu));
    // The second Cut's data went too: the list catches up at the next synchronisation.
    EXPECT_EQ(3, edit->m_MenuItemList.GetSize());
    // A command no skinned menu holds falls back to the Windows call.
    EXPECT_FALSE(root.RemoveMenu(12345, MF_BYCOMMAND));
    // Removing a popup keeps its menu object; deleting it frees the object.
    HMENU editHandle = edit->m_hMenu;
    ZDMFC_Menu* kept = edit;
    EXPECT_TRUE(root.RemoveMenu(0, MF_BYPOSITION));
    // The object is still attached to its handle after the removal, although the root has dropped
    // it from both of its lists.
    EXPECT_EQ(kept, CMenu::FromHandlePermanent(editHandle));
    EXPECT_EQ(1, probe->m_SubMenus.GetSize());
    EXPECT_EQ(1, probe->m_MenuItemList.GetSize());
    // With the first popup gone, the second has moved from position 1 to 0. Its handle is read now
    // because the object cannot be asked after the deletion.
    HMENU windowHandle = ::GetSubMenu(root.m_hMenu, 0);
    EXPECT_TRUE(root.DeleteMenu(0, MF_BYPOSITION));
    EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(windowHandle));
    EXPECT_EQ(0, probe->m_SubMenus.GetSize());
    EXPECT_EQ(0, probe->m_MenuItemList.GetSize());
    // The root let go of this popup when it was removed, so the test has to free it.
    delete kept;
}

TEST(MenuEditingTest, PopupsMadeByTheMenuShareCheckMarksUntilTheyLoadTheirOwn) {
    ZDMFC_Menu root;
    ASSERT_TRUE(root.CreatePopupMenu());
    root.LoadCheckmarkBitmap(IDR_MENUBAR, IDR_MENUBAR);
    CImageList* rootMarks = ((EditProbe*)&root)->m_pCheckmarkBitmaps.get();
    ASSERT_NE(nullptr, rootMarks);
    // Taken before the popup loads its own marks, to show below that the load makes a new list and
    // adds no images to the shared one.
    int rootImages = rootMarks->GetImageCount();
    EditProbe* popup = (EditProbe*)root.AppendODPopupMenu(L"More");
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(root.m_hMenu, popup->GetParent());
    EXPECT_EQ(popup->m_hMenu, ::GetSubMenu(root.m_hMenu, 0));
    EXPECT_EQ(rootMarks, popup->m_pCheckmarkBitmaps.get());
    ASSERT_TRUE(popup->AppendODMenu(L"Inner", MF_STRING, 800, -1));
    // The search starts at the root and returns the popup that holds the command, not the root.
    EXPECT_EQ(popup, ZDMFC_Menu::FindPopupMenuFromID(&root, 800));
    popup->LoadCheckmarkBitmap(IDR_MENUBAR, IDR_MENUBAR);
    EXPECT_NE(rootMarks, popup->m_pCheckmarkBitmaps.get());
    EXPECT_EQ(rootImages, rootMarks->GetImageCount());
    EXPECT_EQ(popup, root.GetSubMenu(L"More"));
    EXPECT_EQ(nullptr, root.GetSubMenu(L"Less"));
}

TEST(MenuEditingTest, ItemDataAndLookUps) {
    ZDMFC_Menu root;
    ASSERT_TRUE(root.LoadMenuW(IDR_MENUMAIN));
    EditProbe* window = Child(root, 1);
    // Set by command and read by position here, then the other way round below, so both ways of
    // addressing must reach the same item data.
    EXPECT_TRUE(window->SetItemData(ID_CMD_SAVE, 42));
    EXPECT_EQ(42u, window->GetItemData(2, TRUE));
    int value = 0;
    EXPECT_TRUE(window->SetItemDataPtr(3, &value, TRUE));
    EXPECT_EQ(&value, window->GetItemDataPtr(ID_CMD_EXIT));
    // An unknown command gives -1 converted to ULONG_PTR, not 0, which could be an item's real
    // value.
    EXPECT_EQ((ULONG_PTR)-1, window->GetItemData(12345));
    // A Windows item without item data is no data of the menu.
    ::AppendMenuW(window->m_hMenu, MF_STRING, 900, L"Raw");
    EXPECT_FALSE(window->SetItemData(900, 1));
    EXPECT_EQ(nullptr, ((EditProbe*)&root)->FindMenuItem(900));
    // The id alone is enough for this search, so the raw Windows item is found. The next search
    // also compares the item data, and 5 does not match.
    EXPECT_EQ(window, ZDMFC_Menu::FindPopupMenuFromID(root.m_hMenu, 900));
    EXPECT_EQ(nullptr, ZDMFC_Menu::FindPopupMenuFromIDData(root.m_hMenu, 900, 5));
    // Titles only resolve their icon.
    EXPECT_TRUE(window->SetMenuTitle(L"Title", 1, IDR_MENUBAR));
    // The four items from the resource plus the raw one; setting the title added none.
    EXPECT_EQ(5, ::GetMenuItemCount(window->m_hMenu));
    EXPECT_FALSE(window->RemoveMenuTitle());
    EXPECT_FALSE(window->SetMenuTitleColor(RGB(1, 2, 3)));
}

TEST(MenuEditingTest, SystemCommandsShiftWhileThePopupIsOpen) {
    ZDMFC_Menu root;
    ASSERT_TRUE(root.LoadMenuW(IDR_MENUMAIN));
    EditProbe* window = Child(root, 1);
    const UINT commands[] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
    // The popup has four items already, so these land at positions 4 to 6.
    for (UINT command : commands) ASSERT_TRUE(window->AppendODMenu(L"System", MF_STRING, command, -1));
    RECT bar = {10, 0, 60, 20};
    root.SetLastMenuRect(&bar);
    ZDMFC_Menu::OnInitMenuPopup(nullptr, window, 1, FALSE);
    EXPECT_EQ(window->m_hMenu, ZDMFC_Menu::LastOpenedMenu());
    EXPECT_TRUE(window->IsPopup());
    // The root keeps the count of open popups, even though it was the popup that opened.
    EXPECT_EQ(1, ((EditProbe*)&root)->m_OpenPopups);
    // While the popup is open, Windows holds each of these ids raised by one: SC_CLOSE, 0xF060,
    // reads as 0xF061. Closing must take the one off again, or the items would keep ids that are
    // not the commands.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(commands[i] + 1, ::GetMenuItemID(window->m_hMenu, 4 + i));
    EXPECT_TRUE(window->OnUnInitPopupMenu());
    EXPECT_EQ(0, ((EditProbe*)&root)->m_OpenPopups);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(commands[i], ::GetMenuItemID(window->m_hMenu, 4 + i));
        EXPECT_EQ(commands[i], window->m_MenuItemList[4 + i]->m_nID);
    }
    // The rectangle given before the popup opened is still there after it has closed.
    EXPECT_EQ(CRect(bar), root.GetLastActiveMenuRect());
}

// Measures with a fixed height, to see which menu the message reaches.
struct MeasuringMenu : ZDMFC_Menu {
    // Windows never asks here; the test sends the request itself, and 77 in the answer shows that
    // this override ran.
    void MeasureItem(LPMEASUREITEMSTRUCT measure) override { measure->itemHeight = 77; }
};

TEST(MenuEditingTest, MeasuringFindsTheWindowMenu) {
    MeasuringMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    MeasuringMenu* popup = new MeasuringMenu;
    ASSERT_TRUE(popup->CreatePopupMenu());
    ASSERT_TRUE(popup->AppendODMenu(L"Item", MF_STRING, 950, -1));
    // For MF_POPUP the id argument carries the popup's handle, as in the Windows call.
    ASSERT_TRUE(bar.AppendODMenu(L"Popup", MF_POPUP, (UINT)(ULONG_PTR)popup->m_hMenu, -1));
    // The message names only a window, so the bar has to be attached to one for the search to
    // start from.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                    bar.m_hMenu, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    MENUITEMINFOW info = {sizeof(info)};
    info.fMask = MIIM_DATA;
    // Fetches the data Windows stores for the item. The request must carry exactly this value,
    // because an id with other data is refused, as the check with 1 shows.
    ASSERT_TRUE(::GetMenuItemInfoW(popup->m_hMenu, 950, FALSE, &info));
    MEASUREITEMSTRUCT measure = {ODT_MENU, 0, 950, 0, 0, info.dwItemData};
    MSG msg = {window, WM_MEASUREITEM, 0, (LPARAM)&measure};
    EXPECT_TRUE(ZDMFC_Menu::OnMeasureItem(&msg));
    EXPECT_EQ(77u, measure.itemHeight);
    measure.itemData = 1;  // not the item's data
    measure.itemHeight = 0;
    EXPECT_FALSE(ZDMFC_Menu::OnMeasureItem(&msg));
    msg.message = WM_DRAWITEM;
    EXPECT_FALSE(ZDMFC_Menu::OnMeasureItem(&msg));
    ::SetMenu(window, nullptr);
    ::DestroyWindow(window);
    // The bar was taken off the window first, since destroying a window also destroys its menu.
    // The popup came from new in this test, so it is freed here.
    delete popup;
    bar.DestroyMenu();
}

}  // namespace

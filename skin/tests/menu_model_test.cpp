// The skinned menu model without windows: loading and mirroring a menu resource,
// keeping step with raw changes, shortcut text and mnemonics.
#include <gtest/gtest.h>

#include "menu_test_res.h"
#include "qelmfc/frame.h"
#include "skin/ZDMFC_Menu.h"

namespace {

// Loads menus from the test resource and compares the skinned model with what the system reports
// for the same HMENU. The probe makes the model's item lists and its synchronising step reachable,
// and popups are reached through MFC's permanent handle map. After raw API edits a test
// synchronises first and then compares again. The shortcut tests go from a bare item with an
// explicit table to a whole menu whose table comes from the main window.
struct MenuProbe : ZDMFC_Menu {
    using ZDMFC_Menu::m_MenuItemList;
    using ZDMFC_Menu::m_SubMenus;
    using ZDMFC_Menu::SynchronizeMenu;
};

// FromHandlePermanent never makes a temporary wrapper, so a null result means that no MFC object
// is attached to that submenu.
MenuProbe* Child(MenuProbe& root, int position) {
    return (MenuProbe*)CMenu::FromHandlePermanent(::GetSubMenu(root.m_hMenu, position));
}

// GetKeyNameTextW expects the scan code from bit 16 up. Key names depend on the keyboard layout,
// so the expected strings are built at run time instead of being written out.
CString KeyName(UINT vk) {
    wchar_t name[128] = {};
    ::GetKeyNameTextW((LONG)(::MapVirtualKeyW(vk, 0) << 16), name, 128);
    return CString(name);
}

// Every position is owner-drawn with the list's data at the same index.
void ExpectMirrored(MenuProbe* menu) {
    int count = ::GetMenuItemCount(menu->m_hMenu);
    // A fatal check, because the loop below indexes the list by menu position and must not run
    // past its end.
    ASSERT_EQ(count, menu->m_MenuItemList.GetSize());
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info = {sizeof(info)};
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        ASSERT_TRUE(::GetMenuItemInfoW(menu->m_hMenu, i, TRUE, &info));
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << i;
        EXPECT_EQ((ULONG_PTR)menu->m_MenuItemList[i], info.dwItemData) << i;
    }
}

TEST(MenuModelTest, LoadedResourceIsMirroredAtEveryLevel) {
    MenuProbe root;
    ASSERT_TRUE(root.LoadMenuW(IDR_MENUMAIN));
    EXPECT_FALSE(root.IsPopup());
    EXPECT_EQ(2, root.m_SubMenus.GetSize());
    ExpectMirrored(&root);
    for (int i = 0; i < 2; ++i) {
        MenuProbe* child = Child(root, i);
        ASSERT_NE(nullptr, child);
        ASSERT_TRUE(child->IsKindOf(RUNTIME_CLASS(ZDMFC_Menu)));
        EXPECT_TRUE(child->IsPopup());
        EXPECT_EQ(root.m_hMenu, child->GetParent());
        EXPECT_EQ(4, child->m_MenuItemList.GetSize());
        ExpectMirrored(child);
    }
    ZDMFC_MenuItemData* edit = root.m_MenuItemList[0];
    EXPECT_EQ(L"&Edit", edit->m_szMenuText);
    EXPECT_TRUE(edit->m_nFlags & MF_POPUP);
    // For a popup entry the id field holds the submenu handle cut to 32 bits, hence the same
    // narrowing on the expected side.
    EXPECT_EQ((UINT)(ULONG_PTR)::GetSubMenu(root.m_hMenu, 0), edit->m_nID);
    ZDMFC_MenuItemData* separator = Child(root, 0)->m_MenuItemList[2];
    EXPECT_TRUE(separator->m_nFlags & MF_SEPARATOR);
    EXPECT_EQ(0u, separator->m_nID);
    EXPECT_EQ(L"&Paste\tCtrl+V", Child(root, 0)->m_MenuItemList[3]->m_szMenuText);
    EXPECT_EQ(-1, Child(root, 0)->m_MenuItemList[3]->m_nMenuIconOffset);
}

TEST(MenuModelTest, SynchronisingKeepsSurvivorsAndMirrorsRawChanges) {
    MenuProbe root;
    ASSERT_TRUE(root.LoadMenuW(IDR_MENUMAIN));
    MenuProbe* edit = Child(root, 0);
    // Copy sits at position 1. One item is appended and the one before Copy is deleted, so the
    // count stays 4, Copy moves to 0 and the new item lands at 3.
    ZDMFC_MenuItemData* copy = edit->m_MenuItemList[1];
    ::AppendMenuW(edit->m_hMenu, MF_STRING, 555, L"Added");
    ::DeleteMenu(edit->m_hMenu, ID_CMD_CUT, MF_BYCOMMAND);
    edit->SynchronizeMenu();
    ExpectMirrored(edit);
    ASSERT_EQ(4, edit->m_MenuItemList.GetSize());
    // Comparing pointers shows that the surviving item kept its data object and was not rebuilt.
    EXPECT_EQ(copy, edit->m_MenuItemList[0]);
    EXPECT_EQ(L"Added", edit->m_MenuItemList[3]->m_szMenuText);
    EXPECT_EQ(555u, edit->m_MenuItemList[3]->m_nID);
}

TEST(MenuModelTest, ShortcutTextFromAnAcceleratorTable) {
    HACCEL table = ::LoadAcceleratorsW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MENUACCEL));
    ASSERT_NE(nullptr, table);
    ZDMFC_MenuItemData data;
    data.m_nID = ID_CMD_OPEN;
    data.SetString(L"Open");
    EXPECT_EQ(L"Open\tCtrl+" + KeyName('O') + L", Alt+" + KeyName(VK_F2), data.GetString(table));
    data.SetString(L"Open\tmine");
    EXPECT_EQ(L"Open\tmine", data.GetString(table));
    // Without a table the text is cut at its tab, so even the item's own shortcut text goes.
    EXPECT_EQ(L"Open", data.GetString(nullptr));
    // A popup entry gets no shortcut, although its id still matches the table.
    data.m_nFlags = MF_POPUP;
    data.SetString(L"Open");
    EXPECT_EQ(L"Open", data.GetString(table));
    // No main frame window: the default table gives the text unchanged.
    data.m_nFlags = 0;
    EXPECT_EQ(L"Open", data.GetString((HACCEL)-1));
    ::DestroyAcceleratorTable(table);
}

// A menu's default table is the main window's, when that window is a frame; a dialog
// main window has none.
TEST(MenuModelTest, DefaultShortcutsComeFromAMainFrameWindow) {
    CWinApp app(L"MenuModelTest");
    MenuProbe root;
    ASSERT_TRUE(root.LoadMenuW(IDR_MENUMAIN));
    ASSERT_EQ((HACCEL)-1, root.GetAccelerator());
    CString text;
    // The frame never gets a window; loading its accelerator table is all the lookup needs.
    CFrameWnd frame;
    ASSERT_TRUE(frame.LoadAccelTable(IDR_MENUACCEL));
    app.m_pMainWnd = &frame;
    ASSERT_TRUE(root.GetMenuText(ID_CMD_OPEN, text, MF_BYCOMMAND));
    EXPECT_EQ(L"&Open\tCtrl+" + KeyName('O') + L", Alt+" + KeyName(VK_F2), text);
    ASSERT_TRUE(root.GetMenuText(ID_CMD_PASTE, text, MF_BYCOMMAND));
    EXPECT_EQ(L"&Paste\tCtrl+V", text);

    CDialog dialog;
    app.m_pMainWnd = &dialog;
    ASSERT_TRUE(root.GetMenuText(ID_CMD_OPEN, text, MF_BYCOMMAND));
    EXPECT_EQ(L"&Open", text);
    // The dialog and the frame are destroyed before the application object, so the pointer to them
    // is cleared first.
    app.m_pMainWnd = nullptr;
}

TEST(MenuModelTest, MnemonicsAndPositions) {
    MenuProbe root;
    ASSERT_TRUE(root.LoadMenuW(IDR_MENUMAIN));
    MenuProbe* window = Child(root, 1);
    // The value has the layout of a WM_MENUCHAR result: high word 2 is MNC_EXECUTE, low word 2 is
    // the item's position. A return of 0 means no match.
    EXPECT_EQ(0x20002, ZDMFC_Menu::FindKeyboardShortcut(L'F', MF_POPUP, window));
    EXPECT_EQ(0x20002, ZDMFC_Menu::FindKeyboardShortcut(L'f', MF_POPUP, window));
    EXPECT_EQ(0, ZDMFC_Menu::FindKeyboardShortcut(L'Q', MF_POPUP, window));
    CMenu plain;
    plain.CreatePopupMenu();
    EXPECT_EQ(0, ZDMFC_Menu::FindKeyboardShortcut(L'F', MF_POPUP, &plain));
    EXPECT_EQ(3, window->GetMenuPosition(L"E&xit"));
    EXPECT_EQ(-1, window->GetMenuPosition(L"Nothing"));
    EXPECT_EQ(-1, root.GetMenuPosition(L"&Edit"));  // only popups here

    EXPECT_TRUE(window->AppendODMenu(L"Plain", MF_STRING, 600, -1));
    ExpectMirrored(window);
    EXPECT_EQ(-1, window->m_MenuItemList[4]->m_nMenuIconOffset);
}

}  // namespace

// The owner-drawn skinned menu: every item carries a ZDMFC_MenuItemData owned by the
// menu; icons come from shared ZDMFC_MenuIcons sets. The class-wide look settings
// are static members with setters that return the previous value.
#pragma once

#include <memory>

#include "afxwin.h"
#include "afxcmn.h"
#include "afxcoll.h"
#include "afxtempl.h"
#include "skin/ZDMFC_MenuIcons.h"
#include "skin/ZDMFC_MenuItemData.h"

class CSkinMenuHook;

class AFX_EXT_CLASS ZDMFC_Menu : public CMenu {
    DECLARE_DYNAMIC(ZDMFC_Menu)
    friend class CSkinMenuHook;

public:
    // What RemoveMenu(text, …) removes around the named item.
    enum ESeperator { NONE = 0, HEAD = 1, TAIL = 2, BOTH = 3 };

    explicit ZDMFC_Menu(HMENU parent = nullptr);
    ~ZDMFC_Menu() override;

    HMENU GetParent() const { return m_hParentMenu; }
    BOOL IsPopup() const { return m_bIsPopupMenu; }
    BOOL SetPopup(BOOL popup);
    void SetIconSize(int cx, int cy);
    CSize GetIconSize() const { return CSize(m_iconX, m_iconY); }
    HACCEL SetAccelerator(HACCEL accel);
    HACCEL GetAccelerator() const { return m_hAccelToDraw; }
    COLORREF SetBitmapBackground(COLORREF colour);
    // The stored colour, or the button-face colour while none is set.
    COLORREF GetBitmapBackground() const;
    BOOL SetMenuData(ULONG_PTR data);
    BOOL SetMenuDataPtr(void* data);
    ULONG_PTR GetMenuData() const { return m_pData; }
    void* GetMenuDataPtr() const { return (void*)m_pData; }

    // --- loading and building ---
    virtual BOOL LoadMenuW(int id);
    virtual BOOL LoadMenuW(LPCWSTR name);
    // Mirrors the menu and its popups into owner-drawn items; the menu counts as a
    // menu bar until it opens as a popup.
    virtual BOOL LoadMenuW(HMENU menu);
    virtual BOOL DestroyMenu();
    BOOL AppendODMenu(LPCWSTR text, UINT flags, UINT id, ZDMFC_MenuIcons* icons, int image);
    BOOL AppendODMenu(LPCWSTR text, UINT flags, UINT id, CImageList* list, int image);
    BOOL AppendODMenu(LPCWSTR text, UINT flags = MF_OWNERDRAW, UINT id = 0, int iconId = -1);
    BOOL AppendODMenu(LPCWSTR text, UINT flags, UINT id, CBitmap* bitmap);
    BOOL AppendMenuW(UINT flags, UINT id, LPCWSTR text, int iconId = -1);
    BOOL AppendMenuW(UINT flags, UINT id, LPCWSTR text, CImageList* list, int image);
    BOOL AppendMenuW(UINT flags, UINT id, LPCWSTR text, CBitmap* bitmap);
    BOOL InsertODMenu(UINT position, LPCWSTR text, UINT flags, UINT id, ZDMFC_MenuIcons* icons, int image);
    // A toolbar resource iconId with a button for id gives that button's image;
    // otherwise bitmap resource iconId is the icon.
    BOOL InsertODMenu(UINT position, LPCWSTR text, UINT flags = MF_OWNERDRAW, UINT id = 0, int iconId = -1);
    BOOL InsertODMenu(UINT position, LPCWSTR text, UINT flags, UINT id, CImageList* list, int image);
    BOOL InsertODMenu(UINT position, LPCWSTR text, UINT flags, UINT id, CBitmap* bitmap);
    BOOL InsertMenuW(UINT position, UINT flags, UINT id, LPCWSTR text, int iconId = -1);
    BOOL InsertMenuW(UINT position, UINT flags, UINT id, LPCWSTR text, CImageList* list, int image);
    BOOL InsertMenuW(UINT position, UINT flags, UINT id, LPCWSTR text, CBitmap* bitmap);
    // A new skinned popup owned by this menu, sharing its check marks.
    ZDMFC_Menu* AppendODPopupMenu(LPCWSTR text);

    // --- changing ---
    BOOL ModifyODMenu(UINT item, UINT flags, UINT newId, LPCWSTR text);
    BOOL ModifyODMenu(UINT item, UINT flags, UINT newId, const CBitmap* bitmap);
    // Text (null keeps it) and icon of every item with command id in the tree.
    BOOL ModifyODMenu(LPCWSTR text, UINT id, int iconId);
    BOOL ModifyODMenu(LPCWSTR text, UINT id, ZDMFC_MenuIcons* icons, int image);
    BOOL ModifyODMenu(LPCWSTR text, UINT id, CImageList* list, int image);
    BOOL ModifyODMenu(LPCWSTR text, UINT id, CBitmap* bitmap);
    BOOL ModifyODMenu(LPCWSTR text, UINT id, COLORREF fill, COLORREF border, int hatch = -1);
    BOOL ModifyODMenu(LPCWSTR text, LPCWSTR itemText, int iconId);
    BOOL SetMenuText(UINT item, CString text, UINT flags = MF_BYPOSITION);
    BOOL GetMenuText(UINT item, CString& text, UINT flags = MF_BYPOSITION);

    // --- removing ---
    BOOL RemoveMenu(UINT item, UINT flags);
    BOOL DeleteMenu(UINT item, UINT flags);
    // Removes around the item named text; its position, or -1 when none.
    int RemoveMenu(LPCWSTR text, ESeperator nPos);

    // --- finding ---
    CMenu* GetSubMenu(int position);
    CMenu* GetSubMenu(LPCWSTR text);
    static CMenu* FindPopupMenuFromID(CMenu* menu, UINT id);
    static CMenu* FindPopupMenuFromID(HMENU menu, UINT id);
    static CMenu* FindPopupMenuFromIDData(CMenu* menu, UINT id, ULONG_PTR data);
    static CMenu* FindPopupMenuFromIDData(HMENU menu, UINT id, ULONG_PTR data);

    // --- application data ---
    BOOL SetItemData(UINT item, ULONG_PTR value, BOOL byPosition = FALSE);
    BOOL SetItemDataPtr(UINT item, void* value, BOOL byPosition = FALSE);
    ULONG_PTR GetItemData(UINT item, BOOL byPosition = FALSE) const;
    void* GetItemDataPtr(UINT item, BOOL byPosition = FALSE) const;

    // --- titles ---
    BOOL SetMenuTitle(LPCWSTR text, UINT titleStyle = 1, int iconId = -1);
    BOOL SetMenuTitle(LPCWSTR text, UINT titleStyle, CBitmap* bitmap);
    BOOL SetMenuTitle(LPCWSTR text, UINT titleStyle, CImageList* list, int image);
    BOOL SetMenuTitle(LPCWSTR text, UINT titleStyle, ZDMFC_MenuIcons* icons, int image);
    BOOL RemoveMenuTitle();
    BOOL SetMenuTitleColor(COLORREF text = CLR_DEFAULT, COLORREF second = CLR_DEFAULT, COLORREF background = CLR_DEFAULT);

    // --- popup notifications ---
    static void OnInitMenuPopup(HWND owner, CMenu* popup, UINT index, BOOL sysMenu);
    virtual void OnInitMenuPopup();
    virtual BOOL OnUnInitPopupMenu();
    static BOOL OnMeasureItem(const MSG* msg);
    // The popup handle that opened last on this thread's windows.
    static HMENU LastOpenedMenu();
    void SetLastMenuRect(HDC dc, RECT* rect);
    void SetLastMenuRect(RECT* rect);
    CRect GetLastActiveMenuRect() const { return CRect(m_LastActiveMenuRect); }

    // Position of the first item data with that text (-1 when none, or when every
    // position is a popup).
    int GetMenuPosition(LPCWSTR text);
    // The WM_MENUCHAR answer: MAKELRESULT(position, MNC_EXECUTE) for the first item
    // whose text holds "&" + ch, else 0.
    static LRESULT FindKeyboardShortcut(UINT ch, UINT flags, CMenu* menu);

    // --- icons and check marks ---
    // Finds the toolbar's button for command in a temporary CToolBar; image gets
    // the button's image number when it is above 0.
    BOOL LoadFromToolBar(UINT command, UINT toolBarId, int& image);
    BOOL LoadToolBar(UINT toolBarId, HINSTANCE module = nullptr);
    BOOL LoadToolBar(LPCWSTR toolBarName, HINSTANCE module = nullptr);
    BOOL LoadToolBar(HBITMAP bitmap, CSize size, UINT* ids, DWORD mask = (DWORD)-1);
    BOOL LoadToolBar(WORD* data, DWORD mask = (DWORD)-1);
    BOOL LoadToolBar(UINT toolBarId, UINT bitmapId, DWORD mask = (DWORD)-1, HINSTANCE module = nullptr);
    BOOL LoadToolBars(const UINT* toolBarIds, int count, HINSTANCE module = nullptr);
    // Every item with a command of the set gets its icon; the set's count after.
    DWORD SetMenuIcons(ZDMFC_MenuIcons* set);
    void LoadCheckmarkBitmap(int uncheckedBitmapId, int checkedBitmapId);
    BOOL AddBitmapToImageList(CImageList* list, UINT bitmapId);
    // A 16-colour bitmap resource with its standard grays in the system colours.
    static HBITMAP LoadSysColorBitmap(int bitmapId);
    // Refreshes every shared icon set, at most once per 2000 ms.
    static void OnSysColorChange();

    // --- colours, measuring and drawing ---
    static COLORREF GetMenuColor(HMENU menu = nullptr);
    static COLORREF GetMenuBarColor(HMENU menu = nullptr);
    static COLORREF GetMenuBarColorXP();
    void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
    void DrawItem(LPDRAWITEMSTRUCT draw) override;
    virtual void DrawTitle(LPDRAWITEMSTRUCT draw, BOOL menuBar);
    // Fills the window's client area with the menu colour.
    virtual BOOL EraseBkgnd(HWND window, HDC dc);

    // --- class-wide settings ---
    static BOOL SetAcceleratorsDraw(BOOL draw);
    static BOOL GetAcceleratorsDraw();
    static BYTE SetAlpha(BYTE alpha);
    static BYTE GetAlpha();
    static BOOL SetSelectDisableMode(BOOL select);
    static BOOL GetSelectDisableMode();
    static BOOL SetXpBlending(BOOL blending);
    static BOOL GetXpBlending();
    static int SetGloomFactor(int factor);
    static int GetGloomFactor();
    static BOOL SetNewMenuBorderAllMenu(BOOL all);
    static BOOL GetNewMenuBorderAllMenu();
    static void SetMenuTitleFont(CFont* font);
    static void SetMenuTitleFont(LOGFONTW* font);
    static LOGFONTW GetMenuTitleFont();

    static DWORD m_dwLastActiveItem;

    typedef CTypedPtrList<CPtrList, ZDMFC_MenuIcons*> SharedIcons;

    // The shared set list, created on first need.
    static SharedIcons* SharedMenuIcons();

protected:
    // One item data per position, in position order; every item owner-drawn.
    void SynchronizeMenu();
    ZDMFC_MenuItemData* NewODMenu(UINT position, UINT flags, UINT id, LPCWSTR text);
    ZDMFC_MenuItemData* FindMenuList(UINT id);
    void InitializeMenuList(int value);
    void DeleteMenuList();
    ZDMFC_MenuItemData* CheckMenuItemData(ULONG_PTR data) const;
    ZDMFC_Menu* FindMenuOption(int id, int& position);
    ZDMFC_Menu* FindMenuOption(LPCWSTR text, int& position);
    ZDMFC_MenuItemData* FindMenuItem(UINT id);
    ZDMFC_Menu* FindAnotherMenuOption(int id, int& position, CArray<ZDMFC_Menu*, ZDMFC_Menu*>& menus,
                                      CArray<int, int&>& positions);
    BOOL Replace(UINT id, UINT newId);
    BOOL IsMenuBar(HMENU menu);
    void MeasureItem_WinXP(LPMEASUREITEMSTRUCT measure, BOOL menuBar);
    void DrawItem_WinXP(LPDRAWITEMSTRUCT draw, BOOL menuBar);
    void DrawMenuTitle(LPDRAWITEMSTRUCT draw, BOOL menuBar);
    // Marlett glyphs of the window commands SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE, SC_RESTORE.
    void DrawSpecial_WinXP(CDC* dc, const RECT* rect, UINT command, UINT itemState);
    void DrawSpecialCharStyle(CDC* dc, const RECT* rect, WCHAR glyph, UINT itemState);
    void DrawSpecialChar(CDC* dc, const RECT* rect, WCHAR glyph, BOOL bold);
    static void DrawFrame(CDC* dc, CRect outer, CRect inner, COLORREF colour);
    // The menu window's skinned frame and shadow; FALSE for a window without hook data.
    static BOOL OnDrawBorder(HWND window, HDC dc, BOOL borderOnly);
    // Captures the screen under the window once; the window's hook data.
    static void* SetScreenBitmap(HWND window, HDC dc);
    static void DrawShade(HWND window, HDC dc, CPoint point);
    static BOOL OnInitMenuWnd(HWND window);
    static BOOL OnUninitMenuWnd(HWND window);
    static BOOL OnCalcFrameRect(HWND window, RECT* rect);
    ZDMFC_MenuItemDataTitle* GetMemuItemDataTitle();
    // Takes this menu as parent of the skinned menu of popup, if any.
    void AdoptPopup(HMENU popup);

    ZDMFC_MenuBitmaps* GetMenuIcon(int& image, int bitmapId);
    ZDMFC_MenuBitmaps* GetMenuIcon(int& image, UINT command, CImageList* list, int index);
    ZDMFC_MenuBitmaps* GetMenuIcon(int& image, CBitmap* bitmap);
    ZDMFC_MenuIcons* GetToolbarIcons(UINT toolBarId, HINSTANCE module = nullptr);
    void ColorBitmap(CDC* dc, CBitmap& bitmap, CSize size, COLORREF fill, COLORREF border, int hatch = -1);

    CTypedPtrArray<CPtrArray, ZDMFC_MenuItemData*> m_MenuItemList;  // in position order
    CTypedPtrArray<CPtrArray, HMENU> m_SubMenus;
    int m_iconX;
    int m_iconY;
    HWND m_hOwnerWnd;
    COLORREF m_bitmapBackground;
    // Counted: popups made by a menu hold the same list until they load their own,
    // and each holder keeps it alive, whatever the others do with their reference.
    std::shared_ptr<CImageList> m_pCheckmarkBitmaps;
    BOOL m_bCheckmarkBitmapShared;  // the list is the parent's (emptied and refilled only there)
    int m_selectCheck;
    int m_unselectCheck;
    HMENU m_hParentMenu;
    BOOL m_bIsPopupMenu;
    RECT m_LastActiveMenuRect;
    int m_OpenPopups;
    ULONG_PTR m_pData;
    HACCEL m_hAccelToDraw;

    static BOOL m_bDrawAccelerators;
    static BYTE m_bAlpha;
    static BOOL m_bSelectDisable;
    static BOOL m_bEnableXpBlending;
    static int m_nGloomFactor;
    static BOOL m_bNewMenuBorderAllMenu;
    static LOGFONTW m_MenuTitleFont;
    static SharedIcons* m_pSharedMenuIcons;

private:
    // A new item data with text, flags, command and icon; the icon size grows to
    // the set's.
    ZDMFC_MenuItemData* NewItemData(LPCWSTR text, UINT flags, UINT id, ZDMFC_MenuIcons* icons, int image);
    void GrowIconSize(ZDMFC_MenuIcons* icons);
    // The toolbar resource iconId's image for id, else bitmap resource iconId.
    ZDMFC_MenuIcons* IconFromResource(UINT id, int iconId, int& image);
    template <class SetIconFn>
    BOOL ModifyByCommand(LPCWSTR text, UINT id, SetIconFn setIcon);
    template <class FirstCallFn>
    BOOL ModifyByPosition(UINT position, UINT flags, UINT newId, FirstCallFn firstCall);
    // Removes the item data of the position; deleting also frees popups and every
    // data of the command.
    void DropItemData(UINT position, bool deleting);
    // Redraws the menu bar's last active item on owner.
    void RedrawLastActiveRect(HWND owner);

    // First shared bitmap set that takes the image, else a new listed one.
    template <class AddFn>
    ZDMFC_MenuBitmaps* SharedBitmapsTaking(int& image, AddFn add);
};

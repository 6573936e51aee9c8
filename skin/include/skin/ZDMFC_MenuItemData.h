// The data behind every owner-drawn item of a ZDMFC_Menu: what Windows hands back in
// WM_MEASUREITEM and WM_DRAWITEM.
#pragma once

#include "afxwin.h"

class ZDMFC_MenuIcons;

class AFX_EXT_CLASS ZDMFC_MenuItemData : public CObject {
    DECLARE_DYNAMIC(ZDMFC_MenuItemData)
public:
    ZDMFC_MenuItemData();
    ~ZDMFC_MenuItemData() override;

    // The text before its first tab, or with the table's shortcuts for the command
    // after a tab. (HACCEL)-1 is the main frame's default table.
    virtual CString GetString(HACCEL accel);
    virtual void SetString(LPCWSTR text);

    // Swaps the counted icon set reference.
    void SetIcons(ZDMFC_MenuIcons* icons);

    CString m_szMenuText;
    UINT m_nTitleFlags;
    UINT m_nFlags;
    UINT m_nID;
    int m_nSyncFlag;
    ZDMFC_MenuIcons* m_pMenuIcon;
    int m_nMenuIconOffset;
    ULONG_PTR m_pData;
};

// A title item (title bit 0 of m_nTitleFlags); 0xFF000000 = the default colour.
class AFX_EXT_CLASS ZDMFC_MenuItemDataTitle : public ZDMFC_MenuItemData {
    DECLARE_DYNAMIC(ZDMFC_MenuItemDataTitle)
public:
    ZDMFC_MenuItemDataTitle();

    COLORREF m_clrTitle;
    COLORREF m_clrLeft;
    COLORREF m_clrRight;
    CFont m_Font;
};

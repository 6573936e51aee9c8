// ZDMenu: a menu whose popup items can draw themselves: an icon strip at the left,
// the studio's colours and a "√" for checked items. SetColors makes every item of
// every popup submenu owner-drawn; the owner window passes WM_MEASUREITEM and
// WM_DRAWITEM of menus on to MeasureItem and DrawItem.
#pragma once

#include <vector>

#include "afxwin.h"

class ZDMenu : public CMenu {
public:
    // One owner-drawn item; the menu item's item data points at it.
    struct Item {
        CString text;
        UINT id = 0;  // 0: a separator
        HICON icon = nullptr;
    };

    ZDMenu();
    ~ZDMenu() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    void SetColors(COLORREF text, COLORREF selectedText, COLORREF disabledText, COLORREF selectedBk,
                   COLORREF itemBk, COLORREF iconColumnBk);
    // A 16 x 16 icon from the file for the owner-drawn item at index (in the order
    // SetColors met them); ignored when out of range.
    void SetItemIcon(int nIndex, LPCWSTR lpszIconPath);
    void SetItemSize(int nWidth, int nHeight);
    void SetIconColumnWidth(int nWidth) { m_nIconColumnWidth = nWidth; }

protected:
    void MakeOwnerDrawn(HMENU hMenu);

    int m_nItemWidth = 150;
    int m_nItemHeight = 20;
    int m_nIconColumnWidth = 25;
    // The studio's dark look until SetColors is called.
    COLORREF m_clrText = RGB(0xC8, 0xC8, 0xC8);
    COLORREF m_clrSelectedText = RGB(0xFF, 0xFF, 0xFF);
    COLORREF m_clrDisabledText = RGB(0x6E, 0x6E, 0x6E);
    COLORREF m_clrSelectedBk = RGB(0x41, 0x41, 0x41);
    COLORREF m_clrItemBk = RGB(0x33, 0x33, 0x33);
    COLORREF m_clrIconColumnBk = RGB(0x1D, 0x1D, 0x1D);
    std::vector<Item*> m_items;
    int m_nIconWidth = 16;
    int m_nIconHeight = 16;
};

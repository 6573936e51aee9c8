// Painting a skinned menu's title item and the background of its menu window.
#include "skin/ZDMFC_Menu.h"

#include <algorithm>

#include "menu_colours.h"
#include "menu_internal.h"
#include "skin/DrawHelpers.h"

using menu_colours::MixColors86;

using menu_internal::FillSolid;

namespace {

// Title style bits.
const UINT kVertical = 0x02;
const UINT kGradient = 0x04;
const UINT kEdge = 0x08;
const UINT kEngraved = 0x10;
const UINT kRoundBox = 0x20;
const UINT kCentred = 0x40;

// 0xFF000000 stands for "no colour of its own". RGB leaves the top byte 0, so a real black is 0
// and is kept.
COLORREF OwnOr(COLORREF own, COLORREF fallback) { return own == 0xFF000000 ? fallback : own; }

// A shadow line with a highlight line beside it (vertical) or under it.
void EngravedLine(CDC* dc, int x, int y, int length, bool vertical) {
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    if (vertical) {
        dc->FillSolidRect(x, y, 1, length, shadow);
        dc->FillSolidRect(x + 1, y, 1, length, light);
    } else {
        dc->FillSolidRect(x, y, length, 1, shadow);
        dc->FillSolidRect(x, y + 1, length, 1, light);
    }
}

}  // namespace

void ZDMFC_Menu::DrawTitle(LPDRAWITEMSTRUCT draw, BOOL menuBar) { DrawMenuTitle(draw, menuBar); }

BOOL ZDMFC_Menu::EraseBkgnd(HWND window, HDC dc) {
    RECT client;
    ::GetClientRect(window, &client);
    // With a null menu GetMenuColor skips the brush lookup and returns a system colour.
    FillSolid(dc, client, GetMenuColor(nullptr));
    // TRUE reports the background as erased.
    return TRUE;
}

void ZDMFC_Menu::DrawMenuTitle(LPDRAWITEMSTRUCT draw, BOOL) {
    ZDMFC_MenuItemData* data = (ZDMFC_MenuItemData*)draw->itemData;
    if (!data) return;
    CDC* dc = CDC::FromHandle(draw->hDC);
    HDC hdc = draw->hDC;
    const UINT style = data->m_nTitleFlags;
    const bool vertical = (style & kVertical) != 0;

    COLORREF textColour = ::GetSysColor(COLOR_CAPTIONTEXT);
    COLORREF background = ::GetSysColor(COLOR_ACTIVECAPTION);
    COLORREF second = MixColors86(::GetSysColor(COLOR_WINDOW), GetMenuColor(nullptr));
    // Only the title class has the three colour fields, so the type is checked before the cast.
    // Other item data keeps the system colours chosen above.
    if (data->IsKindOf(RUNTIME_CLASS(ZDMFC_MenuItemDataTitle))) {
        ZDMFC_MenuItemDataTitle* title = (ZDMFC_MenuItemDataTitle*)data;
        textColour = OwnOr(title->m_clrTitle, textColour);
        second = OwnOr(title->m_clrLeft, second);
        background = OwnOr(title->m_clrRight, background);
    }

    CRect rect(draw->rcItem);
    if (vertical) {
        // The band runs down the whole menu window beside the items.
        RECT client;
        // WindowFromDC returns null for a memory DC; the band then keeps the item's own height.
        HWND window = ::WindowFromDC(hdc);
        if (window && ::GetClientRect(window, &client)) {
            rect.top = client.top;
            rect.bottom = client.bottom;
        }
        rect.right += ::GetSystemMetrics(SM_CXMENUCHECK);
    }

    CRect band = rect;
    // Four pixels are kept free for the engraved line. A horizontal title from 0 to 24 has its
    // band from 0 to 20 and the two line rows at 21 and 22.
    if (style & kEngraved) {
        if (vertical)
            band.right -= 4;
        else
            band.bottom -= 4;
    }
    int inset = 2;
    // The gradient takes precedence: with both bits set the round box is not drawn and the inset
    // stays 2.
    if (style & kGradient) {
        if (vertical)
            DrawHelpers()->GradientFill(dc, &band, second, background, FALSE);
        else
            DrawHelpers()->GradientFill(dc, &band, background, second, TRUE);
    } else if (style & kRoundBox) {
        // The corners outside the rounded shape would otherwise keep whatever was there before.
        FillSolid(hdc, band, GetMenuColor(nullptr));
        HBRUSH brush = ::CreateSolidBrush(background);
        HPEN pen = ::CreatePen(PS_SOLID, 1, background);
        HGDIOBJ oldBrush = ::SelectObject(hdc, brush);
        HGDIOBJ oldPen = ::SelectObject(hdc, pen);
        ::RoundRect(hdc, band.left, band.top, band.right, band.bottom, 10, 10);
        ::SelectObject(hdc, oldPen);
        ::SelectObject(hdc, oldBrush);
        ::DeleteObject(pen);
        ::DeleteObject(brush);
        // Icon and text move in a quarter of the band's length, at most 10, to clear the rounded
        // corners: a length of 100 gives 10, a length of 20 gives 5.
        inset = std::min(10, (int)(vertical ? band.Height() : band.Width()) / 4);
    } else {
        FillSolid(hdc, band, background);
    }
    // The edge goes on after the fill, which would cover it.
    if (style & kEdge) dc->Draw3dRect(&band, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    if (style & kEngraved) {
        if (vertical)
            EngravedLine(dc, band.right + 1, band.top, band.Height(), true);
        else
            EngravedLine(dc, band.left, band.bottom + 1, band.Width(), false);
    }

    // The icon sits at the start of the text direction (bottom for a vertical title).
    CSize icon(0, 0);
    bool hasIcon = data->m_pMenuIcon && data->m_nMenuIconOffset >= 0;
    if (hasIcon) icon = data->m_pMenuIcon->GetIconSize();
    // The icon is laid out 4 pixels smaller each way, 16 becoming 12, and the limit keeps tiny
    // icons from going negative.
    CSize shown(std::max(0, (int)icon.cx - 4), std::max(0, (int)icon.cy - 4));
    if (hasIcon) {
        HICON handle =
            ImageList_GetIcon(data->m_pMenuIcon->m_IconsList.GetSafeHandle(), data->m_nMenuIconOffset, ILD_NORMAL);
        int x = vertical ? band.left + (band.Width() - shown.cx) / 2 : band.left + inset;
        int y = vertical ? band.bottom - inset - shown.cy : band.top + (band.Height() - shown.cy) / 2;
        if (handle) {
            ::DrawStateW(hdc, nullptr, nullptr, (LPARAM)handle, 0, x, y, shown.cx, shown.cy, DST_ICON);
            ::DestroyIcon(handle);
        }
    }

    CString text = data->GetString(m_bDrawAccelerators ? m_hAccelToDraw : nullptr);
    LOGFONTW logFont = m_MenuTitleFont;
    // 900 tenths of a degree turn the text to run upwards, so the start computed below for a
    // vertical title is its bottom end. The change is made to a copy, leaving m_MenuTitleFont
    // horizontal.
    if (vertical) logFont.lfEscapement = logFont.lfOrientation = 900;
    HFONT font = ::CreateFontIndirectW(&logFont);
    HGDIOBJ oldFont = ::SelectObject(hdc, font);
    int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    COLORREF oldColour = ::SetTextColor(hdc, textColour);
    // The extent ignores the rotation: cx is the length along the text and cy its thickness in
    // both layouts.
    SIZE extent = {0, 0};
    ::GetTextExtentPoint32W(hdc, text, text.GetLength(), &extent);
    // Two pixels separate the icon from the text.
    int iconRoom = hasIcon ? (vertical ? shown.cy : shown.cx) + 2 : 0;
    if (vertical) {
        int start = band.bottom - inset - iconRoom;
        // Centring ignores the icon's room. In a band from 0 to 200 a text 80 long starts at 200 -
        // 60 = 140 and ends at 60.
        if (style & kCentred) start = band.bottom - (band.Height() - extent.cx) / 2;
        ::TextOutW(hdc, band.left + (band.Width() - extent.cy) / 2, start, text, text.GetLength());
    } else {
        int start = band.left + inset + iconRoom;
        if (style & kCentred) start = band.left + (band.Width() - extent.cx) / 2;
        ::TextOutW(hdc, start, band.top + (band.Height() - extent.cy) / 2, text, text.GetLength());
    }
    ::SetTextColor(hdc, oldColour);
    ::SetBkMode(hdc, oldMode);
    ::SelectObject(hdc, oldFont);
    ::DeleteObject(font);
}

// ZDMenu: owner-drawn popup items with an icon strip, colours and a check mark.
#include "controls/ZDMenu.h"

namespace {
const COLORREF kSeparatorLine = RGB(0x6E, 0x6E, 0x6E);
const int kSeparatorHeight = 5;
const int kExtraWidth = 100;
}  // namespace

ZDMenu::ZDMenu() = default;

// The menu holds bare pointers to these records as item data, so they must live as long as its
// items can be drawn. Each record owns its icon.
ZDMenu::~ZDMenu() {
    for (Item* item : m_items) {
        if (item->icon != nullptr) ::DestroyIcon(item->icon);
        delete item;
    }
    m_items.clear();
    DestroyMenu();
}

// Besides storing the colours, this call converts the popups, so the menu must already be loaded.
// Calling it again converts only items added since.
void ZDMenu::SetColors(COLORREF text, COLORREF selectedText, COLORREF disabledText, COLORREF selectedBk,
                       COLORREF itemBk, COLORREF iconColumnBk) {
    m_clrText = text;
    m_clrSelectedText = selectedText;
    m_clrDisabledText = disabledText;
    m_clrSelectedBk = selectedBk;
    m_clrItemBk = itemBk;
    m_clrIconColumnBk = iconColumnBk;
    // The top level's own items stay as they are; every popup below it draws itself.
    const int count = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count; ++i) {
        HMENU sub = ::GetSubMenu(m_hMenu, i);
        if (sub != nullptr) MakeOwnerDrawn(sub);
    }
}

// Records are appended depth first, and SetItemIcon counts in that order: items A and B, where A
// opens a popup with A1 and A2, get A 0, A1 1, A2 2 and B 3. Separators count too.
void ZDMenu::MakeOwnerDrawn(HMENU hMenu) {
    const int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING;
        info.dwTypeData = text;
        // A text of more than 255 characters is cut to fit the buffer with its terminator.
        info.cch = _countof(text);
        if (!::GetMenuItemInfoW(hMenu, (UINT)i, TRUE, &info)) continue;
        if (info.fType & MFT_OWNERDRAW) continue;  // made owner-drawn before
        Item* item = new Item;
        item->text = text;
        item->id = (info.fType & MFT_SEPARATOR) ? 0 : info.wID;
        m_items.push_back(item);
        MENUITEMINFOW change = {};
        change.cbSize = sizeof(change);
        change.fMask = MIIM_FTYPE | MIIM_DATA;
        // The other type bits are kept, so a separator stays a separator for the system.
        change.fType = info.fType | MFT_OWNERDRAW;
        // DrawItem gets the record back through itemData, since the system does not draw the text
        // of an owner-drawn item.
        change.dwItemData = (ULONG_PTR)item;
        ::SetMenuItemInfoW(hMenu, (UINT)i, TRUE, &change);
        if (info.hSubMenu != nullptr) MakeOwnerDrawn(info.hSubMenu);
    }
}

void ZDMenu::SetItemIcon(int nIndex, LPCWSTR lpszIconPath) {
    if (nIndex < 0 || nIndex >= (int)m_items.size()) return;
    // If loading fails the result is null, and the item ends up without an icon, as the old one is
    // destroyed either way. The icon is not shared, so it has to be destroyed here or in the
    // destructor.
    HICON icon = (HICON)::LoadImageW(nullptr, lpszIconPath, IMAGE_ICON, m_nIconWidth, m_nIconHeight, LR_LOADFROMFILE);
    if (m_items[nIndex]->icon != nullptr) ::DestroyIcon(m_items[nIndex]->icon);
    m_items[nIndex]->icon = icon;
}

void ZDMenu::SetItemSize(int nWidth, int nHeight) {
    m_nItemWidth = nWidth;
    m_nItemHeight = nHeight;
}

void ZDMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
    lpMIS->itemWidth = m_nItemWidth + kExtraWidth;
    // Items with ID 0 are taken for separators, here and in DrawItem.
    lpMIS->itemHeight = lpMIS->itemID == 0 ? kSeparatorHeight : m_nItemHeight;
}

// Both backgrounds are filled first, then the separator line or the text and mark go on top. Text
// colour and background mode are put back at the end, as the DC belongs to the caller.
void ZDMenu::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const Item* item = reinterpret_cast<const Item*>(lpDIS->itemData);
    const CRect r(lpDIS->rcItem);
    const int strip = r.left + m_nIconColumnWidth;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldText = pDC->GetTextColor();
    pDC->FillSolidRect(r.left, r.top, m_nIconColumnWidth, r.Height(), m_clrIconColumnBk);
    pDC->FillSolidRect(strip, r.top, r.right - strip, r.Height(), m_clrItemBk);
    if (lpDIS->itemID == 0) {
        CPen line(PS_SOLID, 1, kSeparatorLine);
        HGDIOBJ oldPen = ::SelectObject(pDC->m_hDC, line.GetSafeHandle());
        pDC->MoveTo(strip, r.top);
        pDC->LineTo(r.right, r.top);
        ::SelectObject(pDC->m_hDC, oldPen);
    } else {
        CRect text(r);
        // Selection is tested before the disabled state, so a selected disabled item looks
        // selected. Its fill covers the icon strip too, and its text moves 3 pixels to the right.
        if (lpDIS->itemState & ODS_SELECTED) {
            pDC->FillSolidRect(&r, m_clrSelectedBk);
            pDC->SetTextColor(m_clrSelectedText);
            text.left = strip + 5;
        } else if (lpDIS->itemState & (ODS_DISABLED | ODS_GRAYED)) {
            pDC->SetTextColor(m_clrDisabledText);
            text.left = strip + 2;
        } else {
            pDC->SetTextColor(m_clrText);
            text.left = strip + 2;
        }
        if (item != nullptr) pDC->DrawText(item->text, &text, DT_SINGLELINE | DT_VCENTER);
        // The check mark takes the icon's place, so a checked item does not show its icon.
        if (lpDIS->itemState & ODS_CHECKED) {
            pDC->TextOut(r.left + 7, r.top + 2, CString(L"√"));
        } else if (item != nullptr && item->icon != nullptr) {
            ::DrawIconEx(pDC->m_hDC, r.left + (m_nIconColumnWidth - m_nIconWidth) / 2,
                         r.top + (r.Height() - m_nIconHeight) / 2, item->icon, m_nIconWidth, m_nIconHeight, 0,
                         nullptr, DI_NORMAL);
        }
    }
    pDC->SetTextColor(oldText);
    pDC->SetBkMode(oldMode);
}

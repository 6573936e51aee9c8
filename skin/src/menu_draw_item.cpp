// Painting the skinned menu's owner-drawn items: icon column, text area, selection
// bar, text with shortcut, icons in three states and check marks.
#include "skin/ZDMFC_Menu.h"

#include <memory>

#include "menu_colours.h"
#include "menu_internal.h"
#include "skin/DrawHelpers.h"
#include "skin/ScopedDC.h"
#include "skin/SystemVersion.h"

using namespace menu_colours;
using menu_internal::FillSolid;
using menu_internal::SystemMenuFont;

// Returned by reference, so the painting code both reads and updates the one stored message
// position.
DWORD& menu_internal::DisabledSelectionPos() {
    static DWORD position = 0;
    return position;
}

void menu_internal::FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

namespace {

// Item flag for right-to-left layout: the icon column moves to the right edge and the text sides
// swap.
const UINT kRightOrder = 0x2000;

// The colours one item is painted with.
struct ItemColours {
    COLORREF textArea;
    COLORREF column;
    // Outline of check boxes and of the frame round a grayed item under the mouse.
    COLORREF framePen;
};

// A rectangle filled with fill (or hollow) and framed with a one-pixel pen.
void FramedRect(HDC dc, const RECT& rect, COLORREF pen, const COLORREF* fill) {
    // Both old objects are selected back before the pen and brush are deleted, because GDI objects
    // must not be deleted while a DC still holds them.
    HPEN framePen = ::CreatePen(PS_SOLID, 1, pen);
    HBRUSH brush = fill ? ::CreateSolidBrush(*fill) : (HBRUSH)::GetStockObject(NULL_BRUSH);
    HGDIOBJ oldPen = ::SelectObject(dc, framePen);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(framePen);
    // Without a fill the brush is a stock object, which is not ours to delete.
    if (fill) ::DeleteObject(brush);
}

// The framed box behind check marks and checked icons.
void DrawCheckBox(HDC dc, CRect column, bool selected, bool rtl, const ItemColours& colours) {
    // The column is a copy, so the inset stays local. The two-pixel gap is on the side facing the
    // text, which is the left side in right-to-left layout.
    column.DeflateRect(rtl ? 2 : 1, 1, rtl ? 1 : 2, 1);
    COLORREF fill;
    if (selected)
        fill = GetColorCount() <= 256 ? kFrame : MixColors86(kFrame, ::GetSysColor(COLOR_HIGHLIGHT));
    else
        fill = MixColors86(colours.column, ::GetSysColor(COLOR_HIGHLIGHT));
    FramedRect(dc, column, colours.framePen, &fill);
}

// An image of the set through DrawState; brushColour (a nearest colour is taken)
// only for DSS_MONO.
void DrawIconState(HDC dc, ZDMFC_MenuIcons* icons, int index, int x, int y, CSize size, UINT flags,
                   COLORREF brushColour = 0) {
    // ImageList_GetIcon creates a new icon that has to be destroyed here. An index outside the
    // list yields null and nothing is drawn.
    HICON icon = ImageList_GetIcon(icons->m_IconsList.GetSafeHandle(), index, ILD_NORMAL);
    if (!icon) return;
    HBRUSH brush = (flags & DSS_MONO) ? ::CreateSolidBrush(::GetNearestColor(dc, brushColour)) : nullptr;
    ::DrawStateW(dc, brush, nullptr, (LPARAM)icon, 0, x, y, size.cx, size.cy, flags);
    if (brush) ::DeleteObject(brush);
    ::DestroyIcon(icon);
}

void DrawCentredBitmap(HDC dc, HBITMAP bitmap, const CRect& area, UINT flags) {
    BITMAP info;
    // GetObjectW also returns 0 for a handle that is no longer valid, so the size in info is used
    // only after it succeeds.
    if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info)) return;
    int x = area.left + (area.Width() - info.bmWidth) / 2;
    int y = area.top + (area.Height() - info.bmHeight) / 2;
    ::DrawStateW(dc, ::GetSysColorBrush(COLOR_MENUTEXT), nullptr, (LPARAM)bitmap, 0, x, y, info.bmWidth,
                 info.bmHeight, flags);
}

// Two one-pixel rows split at their centre; each top-to-bottom fill shows its
// start colour, so the left half blends into the text area.
void DrawSeparatorLine(CDC* dc, int left, int right, int y) {
    int centre = (left + right) / 2;
    struct Row {
        int x0, x1, dy;
        COLORREF from, to;
    } rows[] = {
        {left, centre, 0, kTextArea, kSeparatorLight},
        {left, centre, 1, kTextArea, kSeparatorHighlight},
        {centre, right, 0, kSeparatorLight, kTextArea},
        {centre, right, 1, kSeparatorHighlight, kTextArea},
    };
    for (const Row& row : rows) {
        RECT band = {row.x0, y + row.dy, row.x1, y + row.dy + 1};
        DrawHelpers()->GradientFill(dc, &band, row.from, row.to, FALSE);
    }
}

bool KeyboardCuesShown() {
    BOOL cues = FALSE;
    return SystemVersion()->IsWinXPOrGreater() && ::SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &cues, 0) && cues;
}

}  // namespace

void ZDMFC_Menu::DrawItem(LPDRAWITEMSTRUCT draw) {
    BOOL menuBar = !m_hParentMenu && !m_bIsPopupMenu;
    // The bar forgets its last active item once that item is painted without the hot state.
    if (menuBar && m_dwLastActiveItem == (DWORD)draw->itemData && !(draw->itemState & ODS_HOTLIGHT))
        m_dwLastActiveItem = 0;
    DrawItem_WinXP(draw, menuBar);
}

void ZDMFC_Menu::DrawItem_WinXP(LPDRAWITEMSTRUCT draw, BOOL menuBar) {
    // The item data pointer was handed to Windows in place of the text when the item became
    // owner-drawn, and it comes back here as itemData.
    ZDMFC_MenuItemData* data = (ZDMFC_MenuItemData*)draw->itemData;
    if (!data || !draw->hDC) return;
    const CRect item(draw->rcItem);
    const bool separator = (data->m_nFlags & MF_SEPARATOR) != 0;
    const bool rtl = (data->m_nFlags & kRightOrder) != 0;

    // Separators go straight to the target; items are composed off screen.
    std::unique_ptr<CBufferDC> buffer;
    if (!separator) buffer.reset(new CBufferDC(draw->hDC, item));
    CDC* dc = separator ? CDC::FromHandle(draw->hDC) : buffer.get();
    HDC hdc = dc->GetSafeHdc();

    ItemColours colours = {::GetSysColor(COLOR_WINDOW), kIconColumn,
                           HighContrast() ? ::GetSysColor(COLOR_BTNTEXT) : kFrame};
    if (GetColorCount() <= 256) colours.column = ::GetSysColor(COLOR_BTNFACE);
    // Where the screen shows both fixed colours as the same one, the column takes the menu bar
    // colour and the text area keeps the window colour from the initialiser.
    if (::GetNearestColor(draw->hDC, kTextArea) == ::GetNearestColor(draw->hDC, colours.column))
        colours.column = GetMenuBarColor(m_hMenu);
    else
        colours.textArea = kTextArea;

    CRect column = item, textArea = item;
    // With m_iconX 16 and an item from 0 to 200, the column is 24 wide. Left to right it spans 0
    // to 24 and the text 28 to 185; right to left the column spans 176 to 200 and the text 15 to
    // 172.
    if (rtl) {
        column.left = item.right - (m_iconX + 8);
        textArea.right = column.left;
    } else {
        column.right = item.left + m_iconX + 8;
        textArea.left = column.right;
    }
    FillSolid(hdc, column, colours.column);
    FillSolid(hdc, textArea, colours.textArea);
    CRect text = textArea;
    text.DeflateRect(rtl ? 15 : 4, 0, rtl ? 4 : 15, 0);

    UINT state = draw->itemState;
    // Hot and inactive items count as selected from here on, so later tests need one flag.
    // ODS_INACTIVE stays set, which keeps the gradient bar off inactive items.
    if (state & (ODS_HOTLIGHT | ODS_INACTIVE)) state |= ODS_SELECTED;
    bool disabledFrame = false;
    // With m_bSelectDisable set, a grayed item keeps ODS_SELECTED and gets the same selection bar
    // as an enabled one.
    if ((state & ODS_GRAYED) && (state & ODS_SELECTED) && !m_bSelectDisable) {
        state &= ~ODS_SELECTED;
        // A grayed item under the mouse gets its frame only when drawn again at
        // the same message position, so a mouse merely passing over shows none.
        DWORD position = ::GetMessagePos();
        // This is a reference to the shared static, so the assignment below is what the next draw
        // compares against.
        DWORD& saved = menu_internal::DisabledSelectionPos();
        if (position == saved)
            disabledFrame = true;
        else
            saved = position;
    }

    if (separator) {
        // A title is a separator item with the lowest title bit set. DrawTitle paints over the
        // column and text area filled above.
        if (data->m_nTitleFlags & 1) {
            DrawTitle(draw, menuBar);
            return;
        }
        // An item from 0 to 8 gets its two rows at 4 and 5. The line stays out of the icon column
        // and runs to the item's outer edge on the text side.
        int y = (item.top + item.bottom) / 2;
        if (rtl)
            DrawSeparatorLine(dc, item.left, text.right, y);
        else
            DrawSeparatorLine(dc, text.left, item.right, y);
        return;
    }

    const bool selected = (state & ODS_SELECTED) != 0;
    if (selected && !(state & ODS_INACTIVE)) {
        // The rounded clip must cover the gradient only, so the DC state is saved and restored
        // around it. SelectClipRgn works on a copy of the region, which is why the region can be
        // deleted at once.
        int saved = ::SaveDC(hdc);
        // The extra pixel makes up for the right and bottom edges that a region leaves out.
        HRGN round = ::CreateRoundRectRgn(item.left, item.top, item.right + 1, item.bottom + 1, 3, 3);
        ::SelectClipRgn(hdc, round);
        ::DeleteObject(round);
        DrawHelpers()->GradientFill(dc, &item, kSelectionStart, kSelectionEnd, TRUE);
        ::RestoreDC(hdc, saved);
    } else if (disabledFrame) {
        // Filling with the text area colour also covers the icon column, so the frame encloses one
        // plain surface.
        FramedRect(hdc, item, colours.framePen, &colours.textArea);
    }

    // The accelerator table is passed only while m_bDrawAccelerators is set; otherwise GetString
    // receives null.
    CString label = data->GetString(m_bDrawAccelerators ? m_hAccelToDraw : nullptr);
    if (!label.IsEmpty()) {
        LOGFONTW logFont = SystemMenuFont();
        if (state & ODS_DEFAULT) logFont.lfWeight = FW_BOLD;
        HFONT font = ::CreateFontIndirectW(&logFont);
        HGDIOBJ oldFont = ::SelectObject(hdc, font);
        int oldMode = ::SetBkMode(hdc, TRANSPARENT);
        int colour = COLOR_MENUTEXT;
        // Grayed wins over the other cases. Inactive items turn gray only on the menu bar; in a
        // popup they keep the normal text colour.
        if ((state & ODS_GRAYED) || (menuBar && (state & ODS_INACTIVE)))
            colour = COLOR_GRAYTEXT;
        else if (HighContrast() && !selected && !menuBar)
            colour = COLOR_WINDOWTEXT;
        COLORREF oldColour = ::SetTextColor(hdc, ::GetSysColor(colour));
        UINT format = DT_SINGLELINE | DT_VCENTER;
        // DT_HIDEPREFIX still consumes the ampersand but leaves out the underline. The system
        // setting for permanent keyboard cues overrides ODS_NOACCEL.
        if ((state & ODS_NOACCEL) && !KeyboardCuesShown()) format |= DT_HIDEPREFIX;
        // The part before the first tab and the part after the last one go to opposite sides of
        // the same rectangle. "Open\tCtrl+O" gives "Open" and "Ctrl+O"; in "A\tB\tC" the middle
        // part is not drawn. Right-to-left layout swaps the sides.
        int firstTab = label.Find(L'\t');
        CString before = firstTab < 0 ? label : label.Left(firstTab);
        ::DrawTextW(hdc, before, before.GetLength(), &text, format | (rtl ? DT_RIGHT | DT_RTLREADING : DT_LEFT));
        if (firstTab >= 0) {
            CString after = label.Mid(label.ReverseFind(L'\t') + 1);
            ::DrawTextW(hdc, after, after.GetLength(), &text, format | (rtl ? DT_LEFT : DT_RIGHT));
        }
        ::SetTextColor(hdc, oldColour);
        ::SetBkMode(hdc, oldMode);
        ::SelectObject(hdc, oldFont);
        ::DeleteObject(font);
    }

    const bool checked = (state & ODS_CHECKED) != 0;
    const int image = data->m_nMenuIconOffset;
    // Check images are for checked items without an icon of their own. When they are wanted but no
    // bitmap list exists, control goes past the icon branch to the glyph code at the end.
    const bool checkImages = checked && image < 0 && ((selected && m_selectCheck > 0) || m_unselectCheck > 0);
    if (checkImages && m_pCheckmarkBitmaps && m_pCheckmarkBitmaps->GetSafeHandle()) {
        ImageList_Draw(m_pCheckmarkBitmaps->GetSafeHandle(), selected ? 1 : 0, hdc, column.left + 3, item.top + 4,
                       ILD_TRANSPARENT);
    } else if (!checkImages && image != -1 && data->m_pMenuIcon) {
        ZDMFC_MenuIcons* icons = data->m_pMenuIcon;
        int cx = 0, cy = 0;
        // If the size can't be read, both sides are 0, which centres the icon position on the
        // column's middle.
        CSize size = icons->GetIconSize(&cx, &cy) ? CSize(cx, cy) : CSize(0, 0);
        int y = item.top + (item.Height() - size.cy) / 2;
        // A 16-pixel icon with m_iconX 20 moves in by 2 more pixels. An icon as wide as m_iconX or
        // wider starts at the fixed margin of 3.
        int x = column.left + 3 + (size.cx < m_iconX ? (m_iconX - size.cx) / 2 : 0);
        // The box is filled, so it has to be painted before the icon that sits on it.
        if (checked) DrawCheckBox(hdc, column, selected, rtl, colours);
        if (state & ODS_DISABLED) {
            // With m_bEnableXpBlending three successive images belong to one icon: image for the
            // selected or checked state, image + 1 at rest and image + 2 when disabled. Without
            // it, one image serves all states and the disabled look is a single-colour silhouette.
            if (m_bEnableXpBlending)
                DrawIconState(hdc, icons, image + 2, x, y, size, DST_ICON);
            else
                DrawIconState(hdc, icons, image, x, y, size, DST_ICON | DSS_MONO,
                              CDrawHelpers::DarkenColor(70, colours.column));
        } else if (selected && !checked) {
            // The shadow goes first, one pixel down and right, and the icon covers it one pixel up
            // and left, so the icon appears raised by two pixels.
            DrawIconState(hdc, icons, image, x + 1, y + 1, size, DST_ICON | DSS_MONO, DimColor70(kFrame));
            DrawIconState(hdc, icons, image, x - 1, y - 1, size, DST_ICON);
        } else if (selected) {
            DrawIconState(hdc, icons, image, x, y, size, DST_ICON);
        } else {
            // A checked item that is not selected also comes through here, on top of its box.
            DrawIconState(hdc, icons, m_bEnableXpBlending ? image + 1 : image, x, y, size, DST_ICON);
        }
    } else {
        // For menu items hwndItem holds the menu handle, and the lookup is by command, not by
        // position.
        MENUITEMINFOW info = {sizeof(info)};
        info.fMask = MIIM_CHECKMARKS;
        ::GetMenuItemInfoW((HMENU)draw->hwndItem, data->m_nID, FALSE, &info);
        // With neither a check nor an unchecked bitmap, only system commands from 0xF000 to 0xF150
        // are offered a glyph. Other items leave the column empty.
        if (!checked && !info.hbmpUnchecked) {
            UINT command = data->m_nID & 0xFFFF;
            if (command >= 0xF000 && command <= 0xF150) DrawSpecial_WinXP(dc, &column, data->m_nID, state);
        } else {
            DrawCheckBox(hdc, column, selected, rtl, colours);
            if (checked) {
                CRect glyph = column;
                // This makes the glyph area m_iconY + 4 high whatever the item's height. With
                // m_iconY 16 and a height of 22, (16 - 22) / 2 + 2 = -1 trims the column to 20,
                // and DrawSpecialChar takes 2 off each side, leaving a 16-pixel glyph.
                glyph.InflateRect(2, (m_iconY - item.Height()) / 2 + 2);
                // The item's own bitmap is used only if it has both. No checked bitmap selects
                // 'b', and a checked bitmap without an unchecked one selects 'i'.
                if (!info.hbmpChecked)
                    DrawSpecialCharStyle(dc, &glyph, L'b', state);
                else if (!info.hbmpUnchecked)
                    DrawSpecialCharStyle(dc, &glyph, L'i', state);
                else
                    DrawCentredBitmap(hdc, info.hbmpChecked, column, DST_BITMAP | DSS_MONO);
            } else {
                DrawCentredBitmap(hdc, info.hbmpUnchecked, column,
                                  DST_BITMAP | DSS_MONO | ((state & ODS_DISABLED) ? DSS_DISABLED : 0));
            }
        }
    }
    // buffer's destructor copies the item to the target
}

void ZDMFC_Menu::DrawSpecial_WinXP(CDC* dc, const RECT* rect, UINT command, UINT itemState) {
    WCHAR glyph;
    // The low four bits of a system command are used internally by Windows and must be masked off,
    // so 0xF063 still matches SC_CLOSE (0xF060).
    switch (command & 0xFFF0) {
        case SC_MINIMIZE: glyph = L'0'; break;
        case SC_MAXIMIZE: glyph = L'1'; break;
        case SC_CLOSE: glyph = L'r'; break;
        case SC_RESTORE: glyph = L'2'; break;
        default: return;
    }
    CRect area(*rect);
    // The top has to be computed while area still has its full height. A column from 0 to 22 with
    // m_iconY 16 gives 3 to 19.
    area.top = rect->top + (area.Height() - m_iconY) / 2;
    area.bottom = area.top + m_iconY;
    BOOL bold = (itemState & ODS_DEFAULT) != 0;
    COLORREF old = dc->GetTextColor();
    // Gray is tested first, so a grayed or inactive item stays flat even with ODS_SELECTED set.
    if (itemState & (ODS_GRAYED | ODS_INACTIVE)) {
        dc->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
        DrawSpecialChar(dc, &area, glyph, bold);
    } else if (itemState & ODS_SELECTED) {
        // Raised over its own shadow.
        CRect shadow = area + CPoint(1, 1);
        dc->SetTextColor(DimColor70(GetSelectionColor()));
        DrawSpecialChar(dc, &shadow, glyph, bold);
        CRect raised = area - CPoint(1, 1);
        dc->SetTextColor(::GetSysColor(COLOR_MENUTEXT));
        DrawSpecialChar(dc, &raised, glyph, bold);
    } else {
        dc->SetTextColor(::GetSysColor(COLOR_MENUTEXT));
        DrawSpecialChar(dc, &area, glyph, bold);
    }
    dc->SetTextColor(old);
}

void ZDMFC_Menu::DrawSpecialCharStyle(CDC* dc, const RECT* rect, WCHAR glyph, UINT itemState) {
    COLORREF old = dc->SetTextColor(
        ::GetSysColor(itemState & (ODS_GRAYED | ODS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    DrawSpecialChar(dc, rect, glyph, (itemState & ODS_DEFAULT) != 0);
    dc->SetTextColor(old);
}

void ZDMFC_Menu::DrawSpecialChar(CDC* dc, const RECT* rect, WCHAR glyph, BOOL bold) {
    CRect area(*rect);
    area.DeflateRect(2, 2);
    HDC hdc = dc->GetSafeHdc();
    // The negative height asks for the character height instead of the cell height, so the glyph
    // fills the area. Drawing needs no vertical centring for that reason.
    HFONT font = ::CreateFontW(-area.Height(), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH, L"Marlett");
    HGDIOBJ oldFont = ::SelectObject(hdc, font);
    int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    ::DrawTextW(hdc, &glyph, 1, &area, DT_CENTER | DT_SINGLELINE);
    ::SetBkMode(hdc, oldMode);
    ::SelectObject(hdc, oldFont);
    ::DeleteObject(font);
}

// The song list's own cell painting (custom draw).
#include "music/mp3_list_ctrl.h"

#include <algorithm>

namespace {

const UINT kBarTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

}  // namespace

void CMyMp3ListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
    NMLVCUSTOMDRAW* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    switch (draw->nmcd.dwDrawStage) {
    // One answer serves both stages: CDRF_NOTIFYSUBITEMDRAW has the same value as
    // CDRF_NOTIFYITEMDRAW. At the first stage it asks for a call per row, at the second for a call
    // per cell.
    case CDDS_PREPAINT:
    case CDDS_ITEMPREPAINT:
        *pResult = CDRF_NOTIFYSUBITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        // Skipping the default drawing afterwards leaves the cell entirely to DrawCell, which must
        // therefore fill the background as well.
        DrawCell(CDC::FromHandle(draw->nmcd.hdc), (int)draw->nmcd.dwItemSpec, draw->iSubItem);
        *pResult = CDRF_SKIPDEFAULT;
        return;
    default:
        *pResult = CDRF_DODEFAULT;
        return;
    }
}

void CMyMp3ListCtrl::DrawCell(CDC* pDC, int item, int subItem) {
    const CString text = GetItemText(item, subItem);
    CRect rect;
    HWND header = ListView_GetHeader(m_hWnd);
    const int columns = header != nullptr ? Header_GetItemCount(header) : 1;
    if (subItem == 0) {
        GetItemRect(item, &rect, LVIR_BOUNDS);
        // For column 0 the control reports the bounds of the whole row. With columns at 0..60 and
        // 60..200 that is 0..200, so the right edge is cut back to 60; otherwise this cell would
        // paint over its neighbours.
        if (columns > 1) {
            CRect next;
            GetSubItemRect(item, 1, LVIR_BOUNDS, next);
            rect.right = next.left;
        }
    } else {
        GetSubItemRect(item, subItem, LVIR_BOUNDS, rect);
    }
    const bool selected = (GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED) != 0;

    pDC->FillSolidRect(&rect, selected ? kSelectedBack : kCellBack);
    rect.DeflateRect(2, 1);
    // The empty check comes first because the index would otherwise be -1.
    if (!text.IsEmpty() && text[text.GetLength() - 1] == L'%') {
        DrawProgressCell(pDC, rect, text, selected);
        return;
    }
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(selected ? m_clrHighlightText : kCellText);
    pDC->DrawText(text, &rect, DT_CENTER | DT_VCENTER | DT_NOCLIP);
    pDC->SetBkMode(oldMode);
}

void CMyMp3ListCtrl::DrawProgressCell(CDC* pDC, CRect rect, const CString& text, bool selected) {
    // The frame is drawn with the DC's current pen; shrinking by 1 afterwards keeps the fills off
    // it.
    pDC->Rectangle(&rect);
    rect.DeflateRect(1, 1);
    // A share outside 0..100 % fills nothing or the whole bar, never past the cell.
    const int filledWidth = std::clamp(MulDiv(_wtoi(text.GetString()), rect.Width(), 100), 0, std::max(rect.Width(), 0));
    CRect filled = rect, rest = rect;
    // Both parts share this edge, so they neither overlap nor leave a gap.
    filled.right = rect.left + filledWidth;
    rest.left = filled.right;

    const int saved = pDC->SaveDC();
    pDC->SetBkMode(TRANSPARENT);
    if (selected) {
        pDC->FillSolidRect(&filled, m_clrBtnFace);
        pDC->FillSolidRect(&rest, m_clrWindow);
        pDC->SetTextColor(kCellText);
        pDC->DrawText(text, &rect, kBarTextFormat);
    } else {
        pDC->FillSolidRect(&filled, kSelectedBack);
        // The unfilled part is light here, unlike the dark cell around it, hence the black text.
        pDC->FillSolidRect(&rest, m_clrBtnFace);
        // One text over the whole bar, green over the filled part and black over the rest.
        const int inner = pDC->SaveDC();
        pDC->IntersectClipRect(&filled);
        pDC->SetTextColor(RGB(0x00, 0xFF, 0x00));
        pDC->DrawText(text, &rect, kBarTextFormat);
        // Clipping can only shrink. Without this restore the second clip would meet the first in
        // an empty region and the black text would vanish. Both passes use the same rectangle, so
        // a letter on the edge is split cleanly between the two colours.
        pDC->RestoreDC(inner);
        pDC->IntersectClipRect(&rest);
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->DrawText(text, &rect, kBarTextFormat);
    }
    // Brings back the background mode, text colour and clip region, so the next cell starts with
    // the DC as it was.
    pDC->RestoreDC(saved);
}

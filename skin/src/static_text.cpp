/*
 * Paints a static control's caption and requests its leave message, keeping no state between
 * calls.
 */
#include "static_text.h"

#include <commctrl.h>

#include "skin/ZDST_Helper.h"

void DrawStaticText(CWnd& wnd, CDC& dc, const CRect& client, COLORREF back, COLORREF text) {
    dc.SetBkMode(TRANSPARENT);
    if (back != kNoColour) dc.FillSolidRect(&client, back);
    // The previous font is put back at the end because the DC belongs to the caller.
    CFont* oldFont = dc.SelectObject(&ZDST_Helper::GetDefaultFont());
    dc.SetTextColor(text);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    const DWORD style = wnd.GetStyle();
    // The alignment is a number within the type field, not a separate bit, hence the mask and
    // comparison.
    if ((style & SS_TYPEMASK) == SS_RIGHT)
        format |= DT_RIGHT;
    else if ((style & SS_TYPEMASK) == SS_CENTER)
        format |= DT_CENTER;
    CString caption;
    wnd.GetWindowText(caption);
    CRect rect = client;
    dc.DrawText(caption, &rect, format);
    dc.SelectObject(oldFont);
}

void TrackMouseLeave(HWND hWnd) {
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, hWnd, HOVER_DEFAULT};
    ::_TrackMouseEvent(&tme);
}

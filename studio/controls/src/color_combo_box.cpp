// CColorComboBox: the closed box from its picture, owner-drawn list items, hover face.
#include "controls/ColorComboBox.h"

#include "skin/ScopedDC.h"
#include "tip_relay.h"

BEGIN_MESSAGE_MAP(CColorComboBox, CComboBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_ACTIVATE()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CColorComboBox::CColorComboBox() {
    m_image.LoadFromFile(m_strImagePath, BMPFMT_AUTO);
    // The size is in tenths of a point, so 120 means 12 points.
    m_font.CreatePointFont(120, L"微软雅黑");
}

CColorComboBox::~CColorComboBox() {
    DestroyWindow();  // before the font it draws with
    m_tooltip.DestroyWindow();
    m_image.DestroyImage();
}

BOOL CColorComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // Whatever style the caller passes, items keep their insertion order, DrawItem is called for
    // them, and GetLBText can return their strings.
    dwStyle = (dwStyle & ~CBS_SORT) | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
    if (!CComboBox::Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
    // The tool names the box's window, so it can only be added once the box exists.
    m_tooltip.Create(this);
    // Setting a maximum width also lets longer tip text wrap onto several lines.
    m_tooltip.SetMaxTipWidth(123);
    m_tooltip.AddTool(this, L"");
    m_tooltip.Activate(TRUE);
    return TRUE;
}

BOOL CColorComboBox::PreTranslateMessage(MSG* pMsg) {
    // The tip sees mouse messages here, before they are dispatched; the base class still handles
    // them afterwards.
    controls::RelayMouseToTip(m_tooltip, pMsg);
    return CComboBox::PreTranslateMessage(pMsg);
}

void CColorComboBox::SelectItem(int nIndex) {
    // This only marks the box; the paint comes later and already shows the new selection.
    Invalidate();
    SetCurSel(nIndex);
}

void CColorComboBox::UseWideImage() {
    m_strImagePath = L"res/Bkcombox_350.png";
    m_image.LoadFromFile(m_strImagePath, BMPFMT_AUTO);
}

void CColorComboBox::SetBkColor(COLORREF color) {
    m_clrBk = color;
    Invalidate(TRUE);
}

void CColorComboBox::SetToolTipText(LPCWSTR lpszText) {
    // The tool is removed and added again with the new text, so Create must have run first.
    m_tooltip.DelTool(this);
    m_tooltip.AddTool(this, lpszText);
}

void CColorComboBox::OnLButtonDown(UINT nFlags, CPoint point) {
    CComboBox::OnLButtonDown(nFlags, point);
}

void CColorComboBox::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height())) return;
    CCompatibleDC mem(&dc, &bitmap);
    mem.FillSolidRect(&client, m_clrBk);
    mem.SetBkMode(TRANSPARENT);
    // The picture's upper half is the normal face, the lower half the hover face.
    const int w = m_image.GetWidth(), h = m_image.GetHeight();
    // m_nHover must be 0 or 1, since it picks the half: with h = 60, 0 takes rows 0 to 30 and 1
    // takes rows 30 to 60.
    const int top = h * m_nHover / 2;
    m_image.DrawImage(&mem, client, CRect(0, top, w, top + h / 2));
    CString text;
    // For a drop-down list the window text is the selected item's text.
    GetWindowText(text);
    CFontDC font(&mem, &m_font, m_clrText);
    mem.DrawText(L"  " + text, &client, DT_VCENTER | DT_SINGLELINE);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
}

void CColorComboBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    // An item of -1 means there is no item to draw, as in an empty list with the focus, so no text
    // may be fetched.
    if (lpDIS->itemID == (UINT)-1) return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const bool selected = (lpDIS->itemState & ODS_SELECTED) != 0;
    CRect item(lpDIS->rcItem);
    pDC->FillSolidRect(&item, selected ? RGB(0xBE, 0xBE, 0xBE) : m_clrItemBk);
    CString text;
    GetLBText((int)lpDIS->itemID, text);
    CRect textRect(item);
    textRect.left += 10;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CFontDC font(pDC, &m_font, RGB(0xC8, 0xC8, 0xC8));
    pDC->DrawText(text, &textRect, DT_VCENTER | DT_SINGLELINE);
    if (selected) {
        font.SetColor(RGB(0x5A, 0x5A, 0x5A));
        pDC->DrawText(text, &textRect, DT_VCENTER | DT_SINGLELINE);
    }
    // The DC is lent by the system for this one item, so its background mode is put back.
    pDC->SetBkMode(oldMode);
}

void CColorComboBox::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_nHover == 0) Invalidate(FALSE);  // the face changes as the pointer arrives
    m_nHover = 1;
    // A leave request is used up once WM_MOUSELEAVE arrives, so every move renews it. Without it
    // OnMouseLeave would not run and the hover face would stay.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
    CComboBox::OnMouseMove(nFlags, point);
}

void CColorComboBox::OnMouseLeave() {
    m_nHover = 0;
    Invalidate(TRUE);
    CComboBox::OnMouseLeave();
}

void CColorComboBox::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CComboBox::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE) Invalidate(TRUE);
}

BOOL CColorComboBox::OnEraseBkgnd(CDC*) {
    // OnPaint covers the whole client area in one copy, so erasing first would only add flicker,
    // even after Invalidate(TRUE).
    return TRUE;
}

void CColorComboBox::OnSetFocus(CWnd* pOldWnd) {
    CComboBox::OnSetFocus(pOldWnd);
    // Requested after the default handling, so the next OnPaint covers anything the control drew
    // for the focus.
    Invalidate(FALSE);
}

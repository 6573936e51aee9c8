// ZDMFC_Edit and the edit field of ZDMFC_ComboBox.
#include "skin/ZDMFC_ComboBox.h"
#include "skin/ZDMFC_Edit.h"
#include "skin/ScopedDC.h"

namespace {

// Leave tracking as the skinned controls arm it: TME_LEAVE, default hover time.
void TrackLeave(HWND hWnd) {
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, hWnd, HOVER_DEFAULT};
    ::_TrackMouseEvent(&tme);
}

}  // namespace

BEGIN_MESSAGE_MAP(ZDMFC_Edit, CEdit)
    ON_WM_NCPAINT()
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

ZDMFC_Edit::ZDMFC_Edit()
    : m_clrBkEnabled(RGB(0xFF, 0xFF, 0xFF)),
      m_clrBkDisabled(RGB(0x7D, 0x7D, 0x7D)),
      m_clrTextEnabled(RGB(0x0A, 0x0A, 0x0A)),
      m_clrTextDisabled(RGB(0x32, 0x32, 0x32)),
      m_clrBorderEnabled(0xE1A24C),
      m_clrBorderDisabled(::GetSysColor(COLOR_WINDOW)) {
    m_brEnabled.CreateSolidBrush(m_clrBkEnabled);
    m_brDisabled.CreateSolidBrush(m_clrBkDisabled);
}

ZDMFC_Edit::~ZDMFC_Edit() {
    m_brEnabled.DeleteObject();
    m_brDisabled.DeleteObject();
}

void ZDMFC_Edit::SetColours(COLORREF text, COLORREF background, COLORREF border, bool enabled) {
    (enabled ? m_clrTextEnabled : m_clrTextDisabled) = text;
    (enabled ? m_clrBkEnabled : m_clrBkDisabled) = background;
    (enabled ? m_clrBorderEnabled : m_clrBorderDisabled) = border;
    // The brush always matches its background colour.
    CBrush& brush = enabled ? m_brEnabled : m_brDisabled;
    brush.DeleteObject();
    brush.CreateSolidBrush(background);
    if (::IsWindow(m_hWnd))
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW);
}

void ZDMFC_Edit::SetEnableColor(COLORREF text, COLORREF background, COLORREF border) {
    SetColours(text, background, border, true);
}

void ZDMFC_Edit::SetDisableColor(COLORREF text, COLORREF background, COLORREF border) {
    SetColours(text, background, border, false);
}

void ZDMFC_Edit::OnNcPaint() {
    // Two one-pixel lines instead of the system frame, drawn through a client-area
    // DC: only what falls inside the client area shows.
    const bool enabled = IsWindowEnabled() != FALSE;
    const COLORREF background = enabled ? m_clrBkEnabled : m_clrBkDisabled;
    const COLORREF border = enabled ? m_clrBorderEnabled : m_clrBorderDisabled;
    CClientDC dc(this);
    CRect rect;
    GetWindowRect(&rect);
    ScreenToClient(&rect);
    const COLORREF outer = (GetExStyle() & WS_EX_CLIENTEDGE) ? border : background;
    dc.Draw3dRect(&rect, outer, outer);
    dc.Draw3dRect(rect.left + 1, rect.top + 1, rect.Width() - 2, rect.Height() - 2, background, background);
}

HBRUSH ZDMFC_Edit::CtlColor(CDC* pDC, UINT) {
    if (IsWindowEnabled()) {
        pDC->SetBkColor(m_clrBkEnabled);
        pDC->SetTextColor(m_clrTextEnabled);
        return (HBRUSH)m_brEnabled.GetSafeHandle();
    }
    pDC->SetBkColor(m_clrBkDisabled);
    pDC->SetTextColor(m_clrTextDisabled);
    return (HBRUSH)m_brDisabled.GetSafeHandle();
}

// --- ZDMFC_ComboBoxEdit -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(ZDMFC_ComboBoxEdit, ZDMFC_Edit)
    ON_WM_KILLFOCUS()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

ZDMFC_ComboBoxEdit::ZDMFC_ComboBoxEdit() = default;

ZDMFC_ComboBox* ZDMFC_ComboBoxEdit::OwningComboBox() const {
    return dynamic_cast<ZDMFC_ComboBox*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

void ZDMFC_ComboBoxEdit::OnKillFocus(CWnd* pNewWnd) {
    ZDMFC_Edit::OnKillFocus(pNewWnd);
    ZDMFC_ComboBox* pCombo = OwningComboBox();
    if (pCombo == nullptr || pNewWnd->GetSafeHwnd() == pCombo->m_hWnd) return;
    pCombo->m_bHighlighted = 0;
    pCombo->RedrawFocusedFrame();
}

void ZDMFC_ComboBoxEdit::OnSetFocus(CWnd* pOldWnd) {
    CWnd::OnSetFocus(pOldWnd);
    ZDMFC_ComboBox* pCombo = OwningComboBox();
    if (pCombo == nullptr) return;
    pCombo->m_bHighlighted = 1;
    pCombo->RedrawFocusedFrame();
}

LRESULT ZDMFC_ComboBoxEdit::OnMouseLeave(WPARAM, LPARAM) {
    // The combo box decides, in its own WM_MOUSELEAVE, whether the mouse is still over it.
    ZDMFC_ComboBox* pCombo = OwningComboBox();
    if (pCombo != nullptr && pCombo->m_bHighlighted) TrackLeave(pCombo->m_hWnd);
    return 0;
}

void ZDMFC_ComboBoxEdit::OnMouseMove(UINT nFlags, CPoint point) {
    ZDMFC_ComboBox* pCombo = OwningComboBox();
    if (pCombo != nullptr) {
        CRect client;
        GetClientRect(&client);
        const int inside = client.PtInRect(point) ? 1 : 0;
        if (inside != pCombo->m_bHighlighted) {
            pCombo->m_bHighlighted = inside;
            pCombo->RedrawFocusedFrame();
            if (inside) TrackLeave(m_hWnd);
        }
    }
    ZDMFC_Edit::OnMouseMove(nFlags, point);
}

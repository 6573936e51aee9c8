/*
 * Shows a line of text that is either a plain caption or a clickable link. The mouse handlers set
 * m_nState to 0 or 1 and ask for a repaint through UpdateControl; PaintText then turns that state
 * into the link's colour and underline. A click leads to Notify for a link alone. Attributes not
 * known here go on to ZDUI_Control.
 */
#include "skin/ZDUI_Label.h"

#include "skin/ZDST_Helper.h"
#include "skin_values.h"

ZDUI_Label::ZDUI_Label()
    : m_bHyperLink(false), m_nState(0), m_bMouseOver(false), m_clrHover(RGB(250, 0, 0)), m_bUnderline(true) {}

LPCWSTR ZDUI_Label::GetClass() const { return L"DUILabel"; }

void ZDUI_Label::SetHyperLink(bool bHyperLink, COLORREF textColor, COLORREF hoverColor, bool bUnderline) {
    m_bHyperLink = bHyperLink;
    m_clrText = textColor;
    m_clrHover = hoverColor;
    m_bUnderline = bUnderline;
}

void ZDUI_Label::SetAttribute(LPCWSTR name, LPCWSTR value) {
    const CString n(name);
    if (n == L"hovercolor")
        m_clrHover = skin::ParseColour(value);
    else if (n == L"hyperlink")
        m_bHyperLink = skin::ParseFlag(value);
    else if (n == L"underline")
        m_bUnderline = skin::ParseFlag(value);
    else
        ZDUI_Control::SetAttribute(name, value);
}

// Of the three attributes SetAttribute handles itself, a skin update takes hovercolor alone;
// hyperlink and underline go to the base class here.
void ZDUI_Label::UpdateSkinInfo(LPCWSTR name, LPCWSTR value) {
    if (CString(name) == L"hovercolor")
        m_clrHover = skin::ParseColour(value);
    else
        ZDUI_Control::UpdateSkinInfo(name, value);
}

void ZDUI_Label::PaintText(CDC* pDC) {
    if (!m_bVisible || m_strText.IsEmpty()) return;
    if (!m_bHyperLink) {
        DrawCaption(pDC, GetPos(), m_clrText);
        return;
    }
    CFont* pFont = m_pFont != nullptr ? m_pFont : &ZDST_Helper::GetDefaultFont();
    // The font in use is copied into a temporary one that differs in its underline, so the shared
    // font object stays unchanged.
    LOGFONTW lf = {};
    ::GetObjectW(pFont->GetSafeHandle(), sizeof(lf), &lf);
    lf.lfUnderline = (m_bUnderline && m_nState != 0) ? TRUE : FALSE;
    HFONT hFont = ::CreateFontIndirectW(&lf);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(m_nState == 1 ? m_clrHover : m_clrText);
    HGDIOBJ oldFont = pDC->SelectObject(hFont);
    CRect r = GetPos();
    // A link is always one centred line, whatever the control's format.
    pDC->DrawText(m_strText, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    // GDI does not delete a font that is still selected into a DC, so the old one goes back first.
    pDC->SelectObject(oldFont);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
    ::DeleteObject(hFont);
}

bool ZDUI_Label::OnMouseMove(const CPoint& point) {
    if (!m_bVisible || !m_bEnabled) return false;
    if (GetPos().PtInRect(point)) {
        // Repaints on entering, not on each further move inside.
        if (!m_bMouseOver) {
            m_nState = 1;
            m_bMouseOver = true;
            UpdateControl();
        }
        return true;
    }
    if (m_bMouseOver) {
        m_nState = 0;
        m_bMouseOver = false;
        UpdateControl();
    }
    return false;
}

bool ZDUI_Label::OnMouseLeave() {
    if (!m_bVisible || !m_bEnabled) return false;
    m_bMouseOver = false;
    if (m_nState != 0) {
        m_nState = 0;
        UpdateControl();
    }
    return true;
}

bool ZDUI_Label::OnLButtonDown(const CPoint& point) {
    if (!m_bVisible || !m_bEnabled) return false;
    if (!GetPos().PtInRect(point)) return false;
    // Pressing shares state 1 with hovering, so both look the same; OnLButtonUp brings
    // m_bMouseOver and the state back in line with the pointer.
    m_nState = 1;
    UpdateControl();
    return true;
}

bool ZDUI_Label::OnLButtonUp(const CPoint& point) {
    if (!m_bVisible || !m_bEnabled) return false;
    const bool inside = GetPos().PtInRect(point) != FALSE;
    if (m_nState == 1) {
        m_bMouseOver = inside;
        m_nState = inside ? 1 : 0;
        UpdateControl();
    }
    return inside;
}

bool ZDUI_Label::OnMouseCursor(const CPoint& point) {
    if (!m_bVisible || !m_bEnabled) return false;
    const bool inside = GetPos().PtInRect(point) != FALSE;
    if (inside && m_bHyperLink) ::SetCursor(ZDST_Helper::GetSysHandCursor());
    return inside;
}

void ZDUI_Label::OnClick() {
    if (m_bHyperLink) Notify();
}

/*
 * Draws a group box: a rounded border with a caption set into its top edge. The border colour
 * arrives through SetAttribute or UpdateSkinInfo, which pass other names on to ZDUI_Control, and
 * PaintText uses it for its pen. The mouse handlers return false without acting.
 */
#include "skin/ZDUI_GroupBox.h"

#include "skin/ZDST_Helper.h"
#include "skin_values.h"

ZDUI_GroupBox::ZDUI_GroupBox() : m_clrBorder(RGB(0, 87, 233)) {}

LPCWSTR ZDUI_GroupBox::GetClass() const { return L"DUIGroupBox"; }
void ZDUI_GroupBox::SetBorderColor(COLORREF color) { m_clrBorder = color; }

void ZDUI_GroupBox::SetAttribute(LPCWSTR name, LPCWSTR value) {
    if (CString(name) == L"bordercolor")
        SetBorderColor(skin::ParseColour(value));
    else
        ZDUI_Control::SetAttribute(name, value);
}

void ZDUI_GroupBox::UpdateSkinInfo(LPCWSTR name, LPCWSTR value) {
    if (CString(name) == L"bordercolor")
        SetBorderColor(skin::ParseColour(value));
    else
        ZDUI_Control::UpdateSkinInfo(name, value);
}

void ZDUI_GroupBox::PaintText(CDC* pDC) {
    if (!m_bVisible) return;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(m_clrText);
    // The control's own font wins; without one the shared default is used, which is not deleted
    // here.
    CFont* pFont = m_pFont != nullptr ? m_pFont : &ZDST_Helper::GetDefaultFont();
    HGDIOBJ oldFont = pDC->SelectObject(pFont->GetSafeHandle());
    HPEN hPen = ::CreatePen(PS_SOLID, 1, m_clrBorder);
    HGDIOBJ oldPen = pDC->SelectObject(hPen);
    // The null brush leaves the inside of the box unpainted.
    HGDIOBJ oldBrush = pDC->SelectObject(::GetStockObject(NULL_BRUSH));

    const CRect pos = GetPos();
    CRect r(pos);
    CSize extent(0, 0);
    if (!m_strText.IsEmpty()) {
        ::GetTextExtentPoint32W(pDC->GetSafeHdc(), m_strText, m_strText.GetLength(), &extent);
        // The top edge runs through the middle of the caption: a text 14 pixels high moves it down
        // by 7.
        r.top += extent.cy / 2;
    }
    int oldRop = pDC->SetROP2(R2_NOTXORPEN);
    pDC->RoundRect(&r, CPoint(8, 8));
    pDC->SetROP2(oldRop);
    if (!m_strText.IsEmpty()) {
        // The gap starts 10 pixels in and is 20 wider than the text, which leaves 10 pixels free
        // on each side once the text is centred.
        CRect caption(pos.left + 10, pos.top, pos.left + 20 + extent.cx, pos.top + extent.cy);
        // Drawing the top edge again in this mode restores what lay under it: the gap.
        oldRop = pDC->SetROP2(R2_NOTXORPEN);
        // This needs the same pen, mode and height as the border's top edge, or the line would not
        // cancel out.
        pDC->MoveTo(caption.left, r.top);
        pDC->LineTo(caption.right, r.top);
        pDC->DrawText(m_strText, &caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        pDC->SetROP2(oldRop);
    }

    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldFont);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
    ::DeleteObject(hPen);
}

bool ZDUI_GroupBox::OnMouseMove(const CPoint&) { return false; }
bool ZDUI_GroupBox::OnMouseLeave() { return false; }
bool ZDUI_GroupBox::OnLButtonDown(const CPoint&) { return false; }
bool ZDUI_GroupBox::OnLButtonUp(const CPoint&) { return false; }
bool ZDUI_GroupBox::OnRButtonDown(const CPoint&) { return false; }
bool ZDUI_GroupBox::OnRButtonUp(const CPoint&) { return false; }
bool ZDUI_GroupBox::OnMouseCursor(const CPoint&) { return false; }

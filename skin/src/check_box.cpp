/*
 * Adds a selected flag to the button and draws it from an eight-cell strip: the four button states
 * unselected, then the same four selected. A click flips the flag only if Notify returns true.
 */
#include "skin/ZDUI_CheckBox.h"

#include "skin_values.h"

ZDUI_CheckBox::ZDUI_CheckBox() : m_bSelected(false) {
    m_uTextFormat = DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
}

LPCWSTR ZDUI_CheckBox::GetClass() const { return L"DUICheckBox"; }

void ZDUI_CheckBox::SetAttribute(LPCWSTR name, LPCWSTR value) {
    if (CString(name) == L"checked")
        SetCheck(skin::ParseFlag(value), false);
    else
        ZDUI_Button::SetAttribute(name, value);
}

void ZDUI_CheckBox::PaintStatusImage(CDC* pDC) {
    if (!m_bVisible || !m_image.IsValid()) return;
    // State 1 on a selected box gives cell 5.
    DrawCell(pDC, m_image, 8, m_nState + (m_bSelected ? 4 : 0), m_clrTrans);
}

void ZDUI_CheckBox::PaintText(CDC* pDC) {
    CRect rect = GetPos();
    // The caption starts 4 pixels after the mark: 20 for a strip 128 wide.
    rect.left += m_image.GetWidth() / 8 + 4;
    DrawCaption(pDC, rect, m_clrText);
}

void ZDUI_CheckBox::OnClick() {
    // The owner's handler reads the state from before the click.
    if (Notify()) SetCheck(!m_bSelected, true);
}

bool ZDUI_CheckBox::GetCheck() const { return m_bSelected; }

void ZDUI_CheckBox::SetCheck(bool bSelected, bool bRedraw) {
    m_bSelected = bSelected;
    Redraw(bRedraw);
}

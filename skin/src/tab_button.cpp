/*
 * A radio button painted as a tab: up to two image strips of three cells, one over the other, and
 * a caption whose colour depends on selection. Its own attributes are tried first, and the rest go
 * to a base class.
 */
#include "skin/ZDUI_TabButton.h"

#include "skin_values.h"

// The base is built first, so m_clrText is ready to copy. Later changes to it do not reach the
// checked colour.
ZDUI_TabButton::ZDUI_TabButton() : m_clrCheckText(m_clrText) {
    m_uTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
}

LPCWSTR ZDUI_TabButton::GetClass() const { return L"DUITabButton"; }

void ZDUI_TabButton::SetCheckTextColor(COLORREF color, bool bRedraw) {
    m_clrCheckText = color;
    Redraw(bRedraw);
}

void ZDUI_TabButton::SetImage2(LPCWSTR path, BitmapFormat format) {
    m_image2.LoadFromFile(path, format);
}

bool ZDUI_TabButton::ApplyTabAttribute(LPCWSTR name, LPCWSTR value) {
    const CString n(name);
    if (n == L"image2")
        LoadSkinImage(m_image2, value);
    else if (n == L"checktextcolor")
        m_clrCheckText = skin::ParseColour(value);
    else
        return false;
    return true;
}

void ZDUI_TabButton::SetAttribute(LPCWSTR name, LPCWSTR value) {
    if (!ApplyTabAttribute(name, value)) ZDUI_RadioBox::SetAttribute(name, value);
}

void ZDUI_TabButton::UpdateSkinInfo(LPCWSTR name, LPCWSTR value) {
    // Restyling skips the radio box's "group" and "checked".
    if (!ApplyTabAttribute(name, value)) ZDUI_Button::UpdateSkinInfo(name, value);
}

void ZDUI_TabButton::PaintStatusImage(CDC* pDC) {
    if (!m_bVisible) return;
    // Pressed and disabled have no cell of their own.
    const int cell = m_bSelected ? 2 : (m_bMouseOver ? 1 : 0);
    // Selection wins over hover: a selected tab under the pointer shows cell 2. m_clrTrans applies
    // to this image only; the second is drawn over it.
    if (m_image.IsValid()) DrawCell(pDC, m_image, 3, cell, m_clrTrans);
    if (m_image2.IsValid()) DrawCell(pDC, m_image2, 3, cell, 0xFFFFFFFF);
}

void ZDUI_TabButton::PaintText(CDC* pDC) {
    DrawCaption(pDC, GetPos(), m_bSelected ? m_clrCheckText : m_clrText);
}

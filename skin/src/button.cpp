/*
 * Draws a push button from a strip of four state cells and keeps its look in step with the mouse.
 * The mouse handlers change m_nState and m_bMouseOver and ask for a repaint, and PaintStatusImage
 * uses m_nState directly as the cell index, so the state values must match the order of the cells.
 * A click is passed on through Notify and changes no state here.
 */
#include "skin/ZDUI_Button.h"

#include "skin/ZDUI_Manager.h"
#include "skin_values.h"

ZDUI_Button::ZDUI_Button()
    : m_bHorizontal(true), m_nState(StateNormal), m_bMouseOver(false), m_clrTrans(0xFFFFFFFF) {
    m_uTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
}

LPCWSTR ZDUI_Button::GetClass() const { return L"DUIButton"; }

void ZDUI_Button::SetImage(LPCWSTR path, BitmapFormat format, COLORREF transColor) {
    m_clrTrans = transColor;
    m_image.LoadFromFile(path, format);
}

void ZDUI_Button::SetImageStatus(bool bHorizontal) { m_bHorizontal = bHorizontal; }
void ZDUI_Button::ResetImageStatus() { m_nState = StateNormal; }

void ZDUI_Button::SetEnabled(bool bEnabled, bool bRedraw) {
    m_bEnabled = bEnabled;
    // Either way a hover or pressed look is dropped.
    m_nState = bEnabled ? StateNormal : StateDisabled;
    Redraw(bRedraw);
}

// Shared by SetAttribute and UpdateSkinInfo; false tells them to hand the name to the base class.
bool ZDUI_Button::ApplyImageAttribute(LPCWSTR name, LPCWSTR value) {
    const CString n(name);
    if (n == L"image")
        LoadSkinImage(m_image, value);
    else if (n == L"imagetranscolor")
        m_clrTrans = skin::ParseColour(value);
    else
        return false;
    return true;
}

void ZDUI_Button::SetAttribute(LPCWSTR name, LPCWSTR value) {
    if (!ApplyImageAttribute(name, value)) ZDUI_Control::SetAttribute(name, value);
}

void ZDUI_Button::UpdateSkinInfo(LPCWSTR name, LPCWSTR value) {
    if (!ApplyImageAttribute(name, value)) ZDUI_Control::UpdateSkinInfo(name, value);
}

void ZDUI_Button::DrawCell(CDC* pDC, ZDST_Image& image, int cells, int cell, DWORD key) {
    // The cell at its own size at the control's top-left corner, not stretched.
    const CRect pos = GetPos();
    // Integer division: a strip 104 wide with 8 cells gives 13 pixels a cell, so cell 5 covers 65
    // to 78. Pixels left over at the right edge are not drawn.
    const int cw = image.GetWidth() / cells;
    const CRect src(cw * cell, 0, cw * cell + cw, image.GetHeight());
    image.DrawImage(pDC, CRect(pos.left, pos.top, pos.left + cw, pos.top + image.GetHeight()), src, key);
}

void ZDUI_Button::PaintStatusImage(CDC* pDC) {
    if (!m_bVisible || !m_image.IsValid()) return;
    if (m_bHorizontal) {
        DrawCell(pDC, m_image, 4, m_nState, m_clrTrans);
        return;
    }
    const CRect pos = GetPos();
    // The same cut as DrawCell but down the picture: at 88 high a cell is 22, and state 2 takes
    // rows 44 to 66.
    const int ch = m_image.GetHeight() / 4;
    const CRect src(0, ch * m_nState, m_image.GetWidth(), ch * m_nState + ch);
    m_image.DrawImage(pDC, CRect(pos.left, pos.top, pos.left + m_image.GetWidth(), pos.top + ch), src, m_clrTrans);
}

void ZDUI_Button::PaintText(CDC* pDC) {
    DrawCaption(pDC, GetPos(), m_clrText);
}

// --- the mouse ---------------------------------------------------------------------------

bool ZDUI_Button::OnMouseMove(const CPoint& point) {
    if (!m_bVisible || !m_bEnabled) return false;
    if (GetPos().PtInRect(point)) {
        // A pressed button stays pressed while the pointer stays inside.
        if (!m_bMouseOver) {
            m_nState = StateHover;
            m_bMouseOver = true;
            UpdateControl();
        }
        return true;
    }
    // Leaving also cancels a press. If the pointer comes back with the button still down, the look
    // is hover, not pressed.
    if (m_bMouseOver) {
        m_nState = StateNormal;
        m_bMouseOver = false;
        UpdateControl();
    }
    return false;
}

bool ZDUI_Button::OnMouseLeave() {
    if (!m_bVisible || !m_bEnabled) return false;
    m_bMouseOver = false;
    if (m_nState != StateNormal) {
        m_nState = StateNormal;
        UpdateControl();
    }
    return true;
}

bool ZDUI_Button::OnLButtonDown(const CPoint& point) {
    if (!m_bVisible || !m_bEnabled) return false;
    if (!GetPos().PtInRect(point)) return false;
    m_nState = StatePressed;
    UpdateControl();
    return true;
}

bool ZDUI_Button::OnLButtonUp(const CPoint& point) {
    if (!m_bVisible || !m_bEnabled) return false;
    const bool inside = GetPos().PtInRect(point) != FALSE;
    // Without a pressed look there is nothing to undo, but the result still tells whether the
    // point is inside.
    if (m_nState == StatePressed) {
        // Set together with the state, because a press can arrive with no mouse move before it.
        m_bMouseOver = inside;
        m_nState = inside ? StateHover : StateNormal;
        UpdateControl();
    }
    return inside;
}

void ZDUI_Button::OnClick() {
    Notify();
}

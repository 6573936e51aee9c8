/*
 * Lets skin attributes set a control's picture and colour key, and paints the picture stretched
 * over the control's rectangle. SetAttribute and UpdateSkinInfo both try ApplyImageAttribute first
 * and pass on to the base class whatever it does not recognise.
 */
#include "skin/ZDUI_ImageControl.h"

#include "skin/ZDUI_Manager.h"
#include "skin_values.h"

// 0xFFFFFFFF means no colour key, so the picture is drawn opaque until a transcolor attribute
// arrives.
ZDUI_ImageControl::ZDUI_ImageControl() : m_clrTrans(0xFFFFFFFF) {
    m_uTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
}

LPCWSTR ZDUI_ImageControl::GetClass() const { return L"DUIImageControl"; }

bool ZDUI_ImageControl::ApplyImageAttribute(LPCWSTR name, LPCWSTR value) {
    const CString n(name);
    if (n == L"image") {
        LoadSkinImage(m_image, value);
    } else if (n == L"transcolor") {
        m_clrTrans = skin::ParseColour(value);
    } else {
        return false;
    }
    return true;
}

void ZDUI_ImageControl::SetAttribute(LPCWSTR name, LPCWSTR value) {
    if (!ApplyImageAttribute(name, value)) ZDUI_Control::SetAttribute(name, value);
}

void ZDUI_ImageControl::UpdateSkinInfo(LPCWSTR name, LPCWSTR value) {
    if (!ApplyImageAttribute(name, value)) ZDUI_Control::UpdateSkinInfo(name, value);
}

void ZDUI_ImageControl::PaintBkImage(CDC* pDC) {
    if (!m_bVisible || !m_image.IsValid() || m_pManager == nullptr) return;
    const CRect p = GetPos();
    m_image.DrawImage(pDC, p.left, p.top, p.Width(), p.Height(), m_clrTrans);
}

void ZDUI_ImageControl::PaintText(CDC* pDC) { DrawCaption(pDC, GetPos(), m_clrText); }

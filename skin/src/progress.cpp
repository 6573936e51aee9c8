/*
 * Draws a progress bar from two images, a background and a bar scaled to the current value. Range
 * and value are stored as given, from code or from skin attributes, and are brought into order
 * only when PaintStatusImage calls Normalise. Images and key colours go through
 * ApplySkinAttribute, which both attribute paths share.
 */
#include "skin/ZDUI_Progress.h"

#include "skin/ZDUI_Manager.h"
#include "skin_values.h"

ZDUI_Progress::ZDUI_Progress()
    : m_clrBgTrans(0xFFFFFFFF),
      m_clrProgressTrans(0xFFFFFFFF),
      m_bHorizontal(true),
      m_nMax(100),
      m_nMin(0),
      m_nValue(0) {}

LPCWSTR ZDUI_Progress::GetClass() const { return L"DUIProgress"; }

void ZDUI_Progress::SetRange(int nMin, int nMax) {
    m_nMin = nMin;
    m_nMax = nMax;
}

void ZDUI_Progress::GetRange(int& nMin, int& nMax) const {
    nMin = m_nMin;
    nMax = m_nMax;
}

// May lie outside the range until the next visible paint: after SetValue(150) with a range of 0 to
// 100 this returns 150, and 100 once painted.
int ZDUI_Progress::GetValue() const { return m_nValue; }

void ZDUI_Progress::SetValue(int nValue, bool bRedraw) {
    m_nValue = nValue;
    Redraw(bRedraw);
}

void ZDUI_Progress::SetBgImage(LPCWSTR path, BitmapFormat format, COLORREF transColor) {
    m_imageBg.LoadFromFile(path, format);
    m_clrBgTrans = transColor;
}

void ZDUI_Progress::SetProgressImage(LPCWSTR path, BitmapFormat format, COLORREF transColor) {
    m_imageProgress.LoadFromFile(path, format);
    m_clrProgressTrans = transColor;
}

bool ZDUI_Progress::IsHorizontal() const { return m_bHorizontal; }
void ZDUI_Progress::SetHorizontal(bool bHorizontal) { m_bHorizontal = bHorizontal; }

void ZDUI_Progress::Normalise() {
    // The maximum is put right first, so the value is held to a range of at least one step: a
    // minimum and maximum of 10 become 10 and 11. Waiting until painting lets min, max and value
    // be set in any order.
    if (m_nMax <= m_nMin) m_nMax = m_nMin + 1;
    if (m_nValue > m_nMax) m_nValue = m_nMax;
    if (m_nValue < m_nMin) m_nValue = m_nMin;
}

// Keeps the divisor in PaintStatusImage above zero.
int ZDUI_Progress::Span() const { return m_nMax - m_nMin > 0 ? m_nMax - m_nMin : 1; }

bool ZDUI_Progress::ApplySkinAttribute(LPCWSTR name, LPCWSTR value) {
    const CString n(name);
    if (n == L"imagebgtranscolor")
        m_clrBgTrans = skin::ParseColour(value);
    else if (n == L"imageprotranscolor")
        m_clrProgressTrans = skin::ParseColour(value);
    else if (n == L"imagebg")
        LoadSkinImage(m_imageBg, value);
    else if (n == L"imageprogress")
        LoadSkinImage(m_imageProgress, value);
    else
        return false;
    // True means the name was handled here; on false the caller tries its other names or the base
    // class.
    return true;
}

void ZDUI_Progress::SetAttribute(LPCWSTR name, LPCWSTR value) {
    if (ApplySkinAttribute(name, value)) return;
    const CString n(name);
    if (n == L"horizontal")
        SetHorizontal(skin::ParseFlag(value));
    else if (n == L"max")
        m_nMax = skin::ParseInt(value);
    else if (n == L"min")
        m_nMin = skin::ParseInt(value);
    else if (n == L"value")
        m_nValue = skin::ParseInt(value);
    else
        ZDUI_Control::SetAttribute(name, value);
}

void ZDUI_Progress::UpdateSkinInfo(LPCWSTR name, LPCWSTR value) {
    // Takes only images and key colours itself, so range, value and direction go to the base
    // class, unlike in SetAttribute.
    if (!ApplySkinAttribute(name, value)) ZDUI_Control::UpdateSkinInfo(name, value);
}

void ZDUI_Progress::PaintStatusImage(CDC* pDC) {
    if (!m_bVisible) return;
    Normalise();
    const CRect p = GetPos();
    const int span = Span();
    // Multiplying before dividing keeps the precision of whole numbers: value 50 in a range of 0
    // to 200 on a width of 80 gives 50 * 80 / 200 = 20. The whole bar image is then scaled into
    // that part rather than cut off at it.
    int w = p.Width(), h = p.Height();
    if (m_bHorizontal)
        w = (m_nValue - m_nMin) * p.Width() / span;
    else
        h = (m_nMax - m_nValue) * p.Height() / span;
    if (m_imageBg.IsValid())
        m_imageBg.DrawImage(pDC, p, CRect(0, 0, m_imageBg.GetWidth(), m_imageBg.GetHeight()), m_clrBgTrans);
    if (m_imageProgress.IsValid())
        m_imageProgress.DrawImage(pDC, CRect(p.left, p.top, p.left + w, p.top + h),
                                  CRect(0, 0, m_imageProgress.GetWidth(), m_imageProgress.GetHeight()),
                                  m_clrProgressTrans);
}

/*
 * Adds a draggable thumb to the progress control. ValueFromPoint turns a mouse position into a
 * value, and GetThumbRect turns the value back into the rectangle used for painting and hit tests.
 * A press captures the mouse for the manager's owner window, and moves then set the value until
 * the release. m_nThumbState records how the thumb looks and selects its image cell: 0 at rest, 1
 * under the pointer, 2 pressed.
 */
#include "skin/ZDUI_Slider.h"

#include "skin/ZDUI_Manager.h"
#include "skin_values.h"

ZDUI_Slider::ZDUI_Slider()
    : m_nThumbState(0),
      m_clrThumbTrans(0xFFFFFFFF),
      m_nThumbWidth(0),
      m_nThumbHeight(0),
      m_bThumbHover(false),
      m_bDragging(false) {}

LPCWSTR ZDUI_Slider::GetClass() const { return L"DUISlider"; }

void ZDUI_Slider::SetThumbImage(LPCWSTR path, BitmapFormat format, COLORREF transColor) {
    m_imageThumb.LoadFromFile(path, format);
    m_clrThumbTrans = transColor;
    if (m_imageThumb.IsValid()) {
        // The image holds three cells side by side, so one of 30 by 12 gives a thumb of 10 by 12.
        // An invalid image leaves the earlier size in place.
        m_nThumbWidth = m_imageThumb.GetWidth() / 3;
        m_nThumbHeight = m_imageThumb.GetHeight();
    }
}

// Shared by SetAttribute and UpdateSkinInfo. False means the name is not a thumb attribute, and
// each caller then passes it to its own base method.
bool ZDUI_Slider::ApplyThumbAttribute(LPCWSTR name, LPCWSTR value) {
    const CString n(name);
    if (n == L"thumbtranscolor") {
        m_clrThumbTrans = skin::ParseColour(value);
    } else if (n == L"imagethumb") {
        LoadSkinImage(m_imageThumb, value);  // the thumb size is an attribute of its own
    } else if (n == L"thumbsize") {
        // Two signed numbers with one separator character between them.
        LPCWSTR p = value != nullptr ? value : L"";
        wchar_t* end = nullptr;
        m_nThumbWidth = (int)wcstol(p, &end, 10);
        // "12,20" stops at the comma and reads 20 after it; "12" alone gives height 0.
        m_nThumbHeight = (end != nullptr && *end != 0) ? (int)wcstol(end + 1, nullptr, 10) : 0;
    } else {
        return false;
    }
    return true;
}

void ZDUI_Slider::SetAttribute(LPCWSTR name, LPCWSTR value) {
    if (!ApplyThumbAttribute(name, value)) ZDUI_Progress::SetAttribute(name, value);
}

void ZDUI_Slider::UpdateSkinInfo(LPCWSTR name, LPCWSTR value) {
    if (!ApplyThumbAttribute(name, value)) ZDUI_Progress::UpdateSkinInfo(name, value);
}

CRect ZDUI_Slider::GetThumbRect() {
    const CRect p = GetPos();
    const int tw = m_nThumbWidth, th = m_nThumbHeight;
    const int span = Span();
    if (m_bHorizontal) {
        // A track no longer than the thumb keeps the thumb at the start.
        const int travel = p.Width() - tw > 0 ? p.Width() - tw : 0;
        // Multiplying before dividing keeps the precision: 50 above the minimum, with a travel of
        // 100 and a span of 200, is 25 pixels.
        const int left = p.left + (m_nValue - m_nMin) * travel / span;
        const int top = (p.top + p.bottom - th) / 2;
        return CRect(left, top, left + tw, top + th);
    }
    const int travel = p.Height() - th > 0 ? p.Height() - th : 0;
    const int left = (p.left + p.right - tw) / 2;
    // The vertical slider grows upwards, so d is measured from the bottom: halfway along a travel
    // of 100, the thumb's lower edge is 50 above it.
    const int d = travel * (m_nValue - m_nMin) / span;
    return CRect(left, p.bottom - d - th, left + tw, p.bottom - d);
}

int ZDUI_Slider::ValueFromPoint(const CPoint& point) const {
    const CRect p = GetPos();
    const int span = Span();
    if (m_bHorizontal) {
        const int half = m_nThumbWidth / 2;
        // The end tests return the exact limits and also clamp points outside the control, which
        // arrive during a drag.
        if (point.x >= p.right - half) return m_nMax;
        if (point.x <= p.left + half) return m_nMin;
        const int travel = p.Width() - m_nThumbWidth;
        if (travel <= 0) return m_nMin;
        // Taking off half a thumb puts the thumb's centre under the pointer. With the track
        // starting at 0, a thumb of 10, travel 100 and span 200, x = 55 gives 100 above the
        // minimum.
        return m_nMin + span * (point.x - half - p.left) / travel;
    }
    const int half = m_nThumbHeight / 2;
    // The vertical axis is reversed: the bottom is the minimum and the top the maximum.
    if (point.y >= p.bottom - half) return m_nMin;
    if (point.y <= p.top + half) return m_nMax;
    const int travel = p.Height() - m_nThumbHeight;
    if (travel <= 0) return m_nMin;
    return m_nMin + (p.bottom - half - point.y) * span / travel;
}

void ZDUI_Slider::PaintStatusImage(CDC* pDC) {
    if (!m_bVisible) return;
    Normalise();
    const CRect p = GetPos();
    const CRect t = GetThumbRect();
    const int tw = m_nThumbWidth, th = m_nThumbHeight;
    if (m_imageBg.IsValid()) {
        const int iw = m_imageBg.GetWidth(), ih = m_imageBg.GetHeight();
        // The horizontal background is inset by half a thumb at each end, so it covers just the
        // path of the thumb's centre. The vertical one takes the full height.
        const CRect dst = m_bHorizontal ? CRect(CPoint(p.left + tw / 2, p.top + (p.Height() - ih) / 2),
                                                CSize(p.Width() - tw, ih))
                                        : CRect(CPoint(p.left + (p.Width() - iw) / 2, p.top), CSize(iw, p.Height()));
        m_imageBg.DrawImage(pDC, dst, CRect(0, 0, iw, ih), m_clrBgTrans);
    }
    if (m_imageProgress.IsValid()) {
        const int iw = m_imageProgress.GetWidth(), ih = m_imageProgress.GetHeight();
        // The fill ends under the thumb's centre (horizontal) or at its top (vertical).
        const CRect dst = m_bHorizontal ? CRect(CPoint(p.left + tw / 2, p.top + (p.Height() - ih) / 2),
                                                CSize(t.left - p.left, ih))
                                        : CRect(CPoint(p.left + (p.Width() - iw) / 2, p.top), CSize(iw, t.top - p.top));
        m_imageProgress.DrawImage(pDC, dst, CRect(0, 0, iw, ih), m_clrProgressTrans);
    }
    if (m_imageThumb.IsValid()) {
        // The cell offset comes from the thumb size, not from the image width: with a width of 10,
        // state 2 reads columns 20 to 30. A "thumbsize" attribute therefore also decides which
        // pixels are read.
        const CRect src(tw * m_nThumbState, 0, tw * m_nThumbState + tw, th);
        m_imageThumb.DrawImage(pDC, CRect(t.left, t.top, t.left + tw, t.top + th), src, m_clrThumbTrans);
    }
}

void ZDUI_Slider::StartDragging() {
    CWnd* pOwner = m_pManager != nullptr ? m_pManager->GetOwnerWnd() : nullptr;
    // Without an owner window nothing can hold the capture, so no drag begins.
    if (pOwner->GetSafeHwnd() == nullptr) return;
    ::SetCapture(pOwner->m_hWnd);
    m_bDragging = true;
}

bool ZDUI_Slider::OnMouseMove(const CPoint& point) {
    if (!m_bVisible || !m_bEnabled) return false;
    // A drag comes before the hit test, so the value keeps following the pointer outside the
    // control.
    if (m_bDragging) {
        m_nValue = ValueFromPoint(point);
        UpdateControl();
        Notify();
        return true;
    }
    if (GetPos().PtInRect(point)) {
        // The hover look starts on the thumb but is cleared here only when the pointer leaves the
        // whole control. The flag also prevents a repaint on each move.
        if (!m_bThumbHover && GetThumbRect().PtInRect(point)) {
            m_nThumbState = 1;
            m_bThumbHover = true;
            UpdateControl();
        }
        return true;
    }
    if (m_bThumbHover) {
        m_nThumbState = 0;
        m_bThumbHover = false;
        UpdateControl();
    }
    return false;
}

bool ZDUI_Slider::OnLButtonDown(const CPoint& point) {
    if (!m_bVisible || !m_bEnabled || !GetPos().PtInRect(point)) return false;
    // Pressing the thumb leaves the value alone until the pointer moves. Pressing elsewhere on the
    // control jumps to that point, notifies and goes on as a drag.
    if (GetThumbRect().PtInRect(point)) {
        StartDragging();
        m_nThumbState = 2;
        UpdateControl();
        return true;
    }
    m_nValue = ValueFromPoint(point);
    StartDragging();
    m_nThumbState = 2;
    UpdateControl();
    Notify();
    return true;
}

bool ZDUI_Slider::OnLButtonUp(const CPoint& point) {
    if (!m_bVisible || !m_bEnabled) return false;
    ::ReleaseCapture();
    m_bDragging = false;
    const CRect t = GetThumbRect();
    // State 2 means the press began on this control; any other release leaves the value unchanged.
    // Hover is judged by the thumb's place before this last update.
    if (m_nThumbState == 2) {
        m_bThumbHover = t.PtInRect(point) != FALSE;
        m_nThumbState = m_bThumbHover ? 1 : 0;
        m_nValue = ValueFromPoint(point);
        Notify();
        UpdateControl();
    }
    return GetPos().PtInRect(point) != FALSE;
}

// Ends hover, pressed look and drag together. The value stays where the last move put it, and no
// notification is sent.
bool ZDUI_Slider::OnMouseLeave() {
    if (!m_bVisible || !m_bEnabled) return false;
    m_bThumbHover = false;
    if (m_nThumbState != 0) {
        m_nThumbState = 0;
        UpdateControl();
    }
    m_bDragging = false;
    return true;
}

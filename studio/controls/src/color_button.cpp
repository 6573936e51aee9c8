// CColorButton: the face and the caption drawn with GDI+ on the item's DC.
#include "controls/ColorButton.h"

#include <objidl.h>
#include <gdiplus.h>

IMPLEMENT_DYNAMIC(CColorButton, CButton)

BEGIN_MESSAGE_MAP(CColorButton, CButton)
END_MESSAGE_MAP()

CColorButton::CColorButton() = default;

CColorButton::~CColorButton() = default;

void CColorButton::SetColors(DWORD face, CString text, DWORD textColor) {
    m_clrFace = face;
    m_strText = text;
    m_clrText = textColor;
}

void CColorButton::PreSubclassWindow() {
    GetClientRect(&m_rcArea);
    CButton::PreSubclassWindow();
}

BOOL CColorButton::PreCreateWindow(CREATESTRUCT& cs) {
    return CButton::PreCreateWindow(cs);
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    // A button made with Create has no size yet when it is subclassed: its item
    // rectangle stands in for the area then.
    CRect area = m_rcArea.IsRectEmpty() ? CRect(lpDIS->rcItem) : m_rcArea;
    Gdiplus::Graphics graphics(lpDIS->hDC);
    Gdiplus::SolidBrush face{Gdiplus::Color(m_clrFace)};
    graphics.FillRectangle(&face, 0, 0, area.Width(), area.Height());

    // Some systems know the family only by its English name.
    Gdiplus::FontFamily family(L"新宋体");
    Gdiplus::FontFamily english(L"NSimSun");
    const Gdiplus::FontFamily* pFamily = &family;
    if (family.GetLastStatus() != Gdiplus::Ok) pFamily = &english;
    if (pFamily->GetLastStatus() != Gdiplus::Ok) pFamily = Gdiplus::FontFamily::GenericSansSerif();
    Gdiplus::Font font(pFamily, 15, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush ink{Gdiplus::Color(m_clrText)};
    const Gdiplus::RectF layout((Gdiplus::REAL)area.left, (Gdiplus::REAL)area.top, (Gdiplus::REAL)area.Width(),
                                (Gdiplus::REAL)area.Height());
    graphics.DrawString(m_strText.GetString(), m_strText.GetLength(), &font, layout, &format, &ink);
}

#include "skin/ZDMFC_HyperLink.h"

#include <shellapi.h>

#include "skin/ZDST_Helper.h"
#include "static_text.h"

IMPLEMENT_DYNAMIC(ZDMFC_HyperLink, CStatic)

BEGIN_MESSAGE_MAP(ZDMFC_HyperLink, CWnd)
    ON_WM_PAINT()
    ON_WM_CREATE()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_MESSAGE(WM_SETTEXT, OnSetTextMesage)
    ON_CONTROL_REFLECT(STN_CLICKED, OnStnClicked)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

ZDMFC_HyperLink::ZDMFC_HyperLink()
    : m_bHover(false),
      m_bVisited(false),
      m_bUnderline(true),
      m_bAutoAdjust(true),
      m_clrBack(kNoColour),
      m_clrHoverText(0x0000FA),
      m_clrLinkText(0xFF0000),
      m_clrVisitedText(0x640000) {}

ZDMFC_HyperLink::~ZDMFC_HyperLink() = default;

void ZDMFC_HyperLink::SetHyperLinkUrl(LPCWSTR url) { m_strUrl = url; }
LPCWSTR ZDMFC_HyperLink::GetHyperLinkUrl() { return m_strUrl; }

void ZDMFC_HyperLink::SetVisited(bool visited) {
    if (m_bVisited == visited) return;
    m_bVisited = visited;
    RedrawNow();
}
bool ZDMFC_HyperLink::GetVisited() { return m_bVisited; }

void ZDMFC_HyperLink::SetUnderline(bool underline) {
    if (m_bUnderline == underline) return;
    m_bUnderline = underline;
    RedrawNow();
}
bool ZDMFC_HyperLink::GetUnderline() { return m_bUnderline; }

void ZDMFC_HyperLink::SetAutoAdjust(bool autoAdjust) {
    if (m_bAutoAdjust == autoAdjust) return;
    m_bAutoAdjust = autoAdjust;
    if (m_bAutoAdjust) AdjustHyperLink();
}
bool ZDMFC_HyperLink::GetAutoAdjust() { return m_bAutoAdjust; }

void ZDMFC_HyperLink::SetBackColor(COLORREF colour) {
    m_clrBack = colour;
    RedrawNow();
}

void ZDMFC_HyperLink::SetHyperLinkTextColor(COLORREF hover, COLORREF link, COLORREF visited) {
    m_clrHoverText = hover;
    m_clrLinkText = link;
    m_clrVisitedText = visited;
    RedrawNow();
}

void ZDMFC_HyperLink::RedrawNow() {
    if (m_hWnd) RedrawWindow(nullptr, nullptr, kRedrawNow);
}

void ZDMFC_HyperLink::PreSubclassWindow() {
    CStatic::PreSubclassWindow();
    InitHyperLink();
}

void ZDMFC_HyperLink::InitHyperLink() {
    ::SetWindowLongW(m_hWnd, GWL_STYLE, ::GetWindowLongW(m_hWnd, GWL_STYLE) | SS_NOTIFY);
    if (m_bAutoAdjust) AdjustHyperLink();
}

void ZDMFC_HyperLink::AdjustHyperLink() {
    if (m_hWnd == nullptr) return;
    CString caption;
    GetWindowText(caption);
    // Measured in the font the text is painted in, so that the window fits it.
    CClientDC dc(this);
    CFont* oldFont = dc.SelectObject(&ZDST_Helper::GetDefaultFont());
    SIZE size = {};
    ::GetTextExtentPoint32W(dc.m_hDC, caption, caption.GetLength(), &size);
    dc.SelectObject(oldFont);
    CRect rect;
    GetWindowRect(&rect);
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&rect);
    MoveWindow(rect.left, rect.top, size.cx, size.cy, TRUE);
}

void ZDMFC_HyperLink::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const COLORREF text = m_bHover ? m_clrHoverText : m_bVisited ? m_clrVisitedText : m_clrLinkText;
    DrawStaticText(*this, dc, client, m_clrBack, text);
}

int ZDMFC_HyperLink::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CStatic::OnCreate(lpCreateStruct) == -1) return -1;
    InitHyperLink();
    return 0;
}

BOOL ZDMFC_HyperLink::OnSetCursor(CWnd*, UINT, UINT) {
    ::SetCursor(ZDST_Helper::GetSysHandCursor());
    return TRUE;
}

void ZDMFC_HyperLink::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bHover) {
        m_bHover = true;
        TrackMouseLeave(m_hWnd);
        RedrawNow();
    }
    CStatic::OnMouseMove(nFlags, point);
}

LRESULT ZDMFC_HyperLink::OnMouseLeave(WPARAM, LPARAM) {
    m_bHover = false;
    RedrawNow();
    return 0;
}

LRESULT ZDMFC_HyperLink::OnSetTextMesage(WPARAM, LPARAM) {
    const LRESULT result = Default();
    if (m_bAutoAdjust) AdjustHyperLink();
    return result;
}

void ZDMFC_HyperLink::OnStnClicked() {
    if (m_strUrl.IsEmpty()) return;
    ::ShellExecuteW(nullptr, L"open", m_strUrl, nullptr, nullptr, SW_SHOW);
    if (!m_bVisited) {
        m_bVisited = true;
        Invalidate(TRUE);
    }
}

HBRUSH ZDMFC_HyperLink::CtlColor(CDC* pDC, UINT) {
    pDC->SetBkMode(TRANSPARENT);
    return (HBRUSH)::GetStockObject(NULL_BRUSH);
}

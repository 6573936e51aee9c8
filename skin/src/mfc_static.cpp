/*
 * Draws a text label that can act as a link, or a gradient line in its place. SS_NOTIFY is the
 * switch for the link behaviour: with it the pointer becomes a hand, and the text has its hover
 * colour from the first mouse move until the leave message. The setters can be called before the
 * window exists; they then only store their values for later painting.
 */
#include "skin/ZDMFC_Static.h"

#include "skin/DrawHelpers.h"
#include "skin/ZDST_Helper.h"
#include "static_text.h"

IMPLEMENT_DYNAMIC(ZDMFC_Static, CStatic)

BEGIN_MESSAGE_MAP(ZDMFC_Static, CWnd)
    ON_WM_PAINT()
    ON_WM_CREATE()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_MESSAGE(WM_SETTEXT, OnSetTextMesage)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

ZDMFC_Static::ZDMFC_Static()
    : m_bHover(false),
      m_bUnderline(true),
      m_bSeperator(false),
      m_clrBack(kNoColour),
      m_clrHoverText(0x0000FA),
      m_clrText(0xFF0000),
      m_clrSeperatorStart(0xE1A24C),
      m_clrSeperatorEnd(0xFFF3E3) {}

void ZDMFC_Static::SetSeperator(bool separator) {
    if (m_bSeperator == separator) return;
    m_bSeperator = separator;
    if (m_hWnd == nullptr) return;
    CRect rect;
    GetWindowRect(&rect);
    // MoveWindow takes a child's position in its parent's client coordinates. A label at top 10
    // with height 20 becomes a line at 20, in its middle, 1 pixel high.
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&rect);
    MoveWindow(rect.left, rect.top + rect.Height() / 2, rect.Width(), 1, TRUE);
}

void ZDMFC_Static::SetBackColor(COLORREF colour) {
    m_clrBack = colour;
    RedrawNow();
}

// COLORREF keeps red in the low byte, so the defaults are red for hover (0x0000FA) and blue for
// normal text (0xFF0000).
void ZDMFC_Static::SetStaticTextColor(COLORREF hover, COLORREF normal) {
    m_clrHoverText = hover;
    m_clrText = normal;
    RedrawNow();
}

void ZDMFC_Static::SetSeperatorColor(COLORREF start, COLORREF end) {
    m_clrSeperatorStart = start;
    m_clrSeperatorEnd = end;
    RedrawNow();
}

void ZDMFC_Static::SetUnderline(bool underline) {
    if (m_bUnderline == underline) return;
    m_bUnderline = underline;
    RedrawNow();
}

void ZDMFC_Static::RedrawNow() {
    if (m_hWnd) RedrawWindow(nullptr, nullptr, kRedrawNow);
}

void ZDMFC_Static::PreSubclassWindow() { CStatic::PreSubclassWindow(); }

void ZDMFC_Static::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_bSeperator) {
        if (!client.IsRectEmpty())
            DrawHelpers()->GradientFill(&dc, &client, m_clrSeperatorStart, m_clrSeperatorEnd, TRUE);
        return;
    }
    DrawStaticText(*this, dc, client, m_clrBack, m_bHover ? m_clrHoverText : m_clrText);
}

int ZDMFC_Static::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    return CStatic::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

BOOL ZDMFC_Static::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if ((GetStyle() & SS_NOTIFY) == 0) return CStatic::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(ZDST_Helper::GetSysHandCursor());
    return TRUE;
}

void ZDMFC_Static::OnMouseMove(UINT nFlags, CPoint point) {
    // m_bHover lets only the first move after entering repaint and ask for WM_MOUSELEAVE, which
    // comes once per request.
    if ((GetStyle() & SS_NOTIFY) != 0 && !m_bHover) {
        m_bHover = true;
        TrackMouseLeave(m_hWnd);
        RedrawNow();
    }
    CStatic::OnMouseMove(nFlags, point);
}

LRESULT ZDMFC_Static::OnMouseLeave(WPARAM, LPARAM) {
    if ((GetStyle() & SS_NOTIFY) != 0) {
        m_bHover = false;
        RedrawNow();
    }
    return 0;
}

LRESULT ZDMFC_Static::OnSetTextMesage(WPARAM, LPARAM) { return Default(); }

HBRUSH ZDMFC_Static::CtlColor(CDC* pDC, UINT) {
    // The empty brush and the transparent text background let what the parent painted show
    // through.
    pDC->SetBkMode(TRANSPARENT);
    return (HBRUSH)::GetStockObject(NULL_BRUSH);
}

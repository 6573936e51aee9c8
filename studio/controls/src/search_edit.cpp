// CSearchEdit: colours through the reflected colour request, Enter and Escape kept
// from the dialog.
#include "controls/SearchEdit.h"

IMPLEMENT_DYNAMIC(CSearchEdit, CEdit)

BEGIN_MESSAGE_MAP(CSearchEdit, CEdit)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CSearchEdit::CSearchEdit() {
    m_brBackground.CreateSolidBrush(m_clrBackground);
}

CSearchEdit::~CSearchEdit() {
    DestroyWindow();  // before the brush and the font the window draws with
    m_brBackground.DeleteObject();
    m_font.DeleteObject();
}

void CSearchEdit::PreSubclassWindow() {
    GetClientRect(&m_rcClient);
    CEdit::PreSubclassWindow();
}

BOOL CSearchEdit::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) return TRUE;
    return CEdit::PreTranslateMessage(pMsg);
}

BOOL CSearchEdit::OnEraseBkgnd(CDC*) {
    return TRUE;
}

HBRUSH CSearchEdit::CtlColor(CDC* pDC, UINT) {
    pDC->SetBkColor(m_clrBackground);
    pDC->SetTextColor(m_clrText);
    pDC->SetBkMode(TRANSPARENT);
    return (HBRUSH)m_brBackground.GetSafeHandle();
}

void CSearchEdit::OnMouseMove(UINT nFlags, CPoint point) {
    Invalidate(FALSE);
    UpdateWindow();
    CEdit::OnMouseMove(nFlags, point);
}

void CSearchEdit::SetColors(COLORREF first, COLORREF text, COLORREF background) {
    m_clrFirst = first;
    m_clrText = text;
    m_clrBackground = background;
    m_brBackground.DeleteObject();
    m_brBackground.CreateSolidBrush(background);
}

void CSearchEdit::SetFont(CString name, int size) {
    m_strFontName = name;
    m_nFontSize = size;
    // The window switches to the new font before the old one is deleted.
    CFont font;
    if (!font.CreatePointFont(size, name)) return;
    SendMessage(WM_SETFONT, (WPARAM)font.GetSafeHandle(), FALSE);
    m_font.DeleteObject();
    m_font.Attach(font.Detach());
}

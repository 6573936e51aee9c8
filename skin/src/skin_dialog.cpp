// A dialog in the drawn frame: non-client messages go to its ZDMFC_Window, the
// client area is painted in the dialog's colours with a footer band.
#include "skin/ZDMFC_Dialog.h"

IMPLEMENT_DYNAMIC(ZDMFC_Dialog, CDialog)

BEGIN_MESSAGE_MAP(ZDMFC_Dialog, CDialog)
    ON_WM_NCCALCSIZE()
    ON_WM_NCHITTEST()
    ON_WM_NCPAINT()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_WM_SIZE()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCMOUSELEAVE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_WM_NCRBUTTONUP()
    ON_WM_ACTIVATEAPP()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

ZDMFC_Dialog::ZDMFC_Dialog(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent),
      m_pWindow(new ZDMFC_Window),
      m_clrBack(0xF5E5CF),
      m_clrFooter(0xF4DEC0),
      m_clrFooterLine(0xE1A24C),
      m_nFooterHeight(30) {
    // Must match m_clrBack, since OnEraseBkgnd fills with the colour and OnCtlColor hands out the
    // brush. A COLORREF keeps blue in the high byte: 0xF5E5CF is red CF, green E5, blue F5, a pale
    // blue.
    m_brushBack.CreateSolidBrush(m_clrBack);
}

ZDMFC_Dialog::~ZDMFC_Dialog() {
    if (m_brushBack.GetSafeHandle()) m_brushBack.DeleteObject();
    delete m_pWindow;
}

BOOL ZDMFC_Dialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_pWindow) m_pWindow->InitWindow(this);
    // TRUE lets the system give the focus to the first control.
    return TRUE;
}

bool ZDMFC_Dialog::SetSkinImage(LPCWSTR path, BitmapFormat format) {
    return m_pWindow && m_pWindow->SetSkinImage(path, format);
}

bool ZDMFC_Dialog::SetSkinImage(BYTE* data, DWORD length, BitmapFormat format) {
    return m_pWindow && m_pWindow->SetSkinImage(data, length, format);
}

bool ZDMFC_Dialog::SetSkinImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format) {
    return m_pWindow && m_pWindow->SetSkinImage(resourceName, module, format);
}

void ZDMFC_Dialog::SetCaptionTextColor(COLORREF active, COLORREF inactive) {
    if (m_pWindow) m_pWindow->SetCaptionTextColor(active, inactive);
}

void ZDMFC_Dialog::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
    if (m_pWindow) m_pWindow->OnNcCalcSize(this, bCalcValidRects, lpncsp);
    else Default();
}

LRESULT ZDMFC_Dialog::OnNcHitTest(CPoint point) {
    if (!m_pWindow) return Default();
    // The last argument tells the frame whether the dialog has a sizing border.
    return m_pWindow->OnNcHitTest(this, point, (GetStyle() & WS_THICKFRAME) != 0);
}

void ZDMFC_Dialog::OnNcPaint() {
    if (m_pWindow) m_pWindow->OnNcPaint(this);
    else Default();
}

void ZDMFC_Dialog::OnActivateApp(BOOL bActive, DWORD dwThreadID) {
    if (m_pWindow) m_pWindow->OnActivateApp(this, bActive, dwThreadID);
    else Default();
}

LRESULT ZDMFC_Dialog::OnSetText(WPARAM, LPARAM) {
    // Hidden for the default processing, so the system draws no caption of its own.
    const bool visible = (GetStyle() & WS_VISIBLE) != 0;
    // Only a visible dialog is touched, so a hidden one isn't shown by a change of its text.
    if (visible) ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, GetStyle() & ~WS_VISIBLE);
    LRESULT result = Default();
    // The style is read again here, so any other bit changed during the default processing
    // survives.
    if (visible) ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, GetStyle() | WS_VISIBLE);
    // Comes last, when the default processing has already taken in the new text.
    if (m_pWindow) m_pWindow->OnSetText(this);
    return result;
}

void ZDMFC_Dialog::OnSize(UINT, int, int) {
    if (m_pWindow) m_pWindow->OnSize(this);
    // Default passes on the current message with its original parameters, so the handler's own
    // arguments can stay unnamed.
    Default();
}

void ZDMFC_Dialog::OnNcMouseMove(UINT nHitTest, CPoint point) {
    if (m_pWindow) m_pWindow->OnNcMouseMove(this, nHitTest, point);
    Default();
}

void ZDMFC_Dialog::OnNcMouseLeave() {
    if (m_pWindow) m_pWindow->OnNcMouseLeave(this);
    Default();
}

void ZDMFC_Dialog::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    // True from the frame means it has dealt with the press. The default processing must then be
    // skipped, because it would start its own caption or sizing action.
    if (!m_pWindow || !m_pWindow->OnNcLButtonDown(this, nHitTest, point)) Default();
}

void ZDMFC_Dialog::OnNcLButtonUp(UINT nHitTest, CPoint point) {
    // As with the press, the default processing runs only if the frame did not take the release.
    if (!m_pWindow || !m_pWindow->OnNcLButtonUp(this, nHitTest, point)) Default();
}

void ZDMFC_Dialog::OnNcRButtonUp(UINT nHitTest, CPoint point) {
    if (m_pWindow) m_pWindow->OnNcRButtonUp(this, nHitTest, point);
    // Unlike the left button, the right one always goes on to the default processing.
    Default();
}

BOOL ZDMFC_Dialog::OnEraseBkgnd(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    // With a client height of 200 and a footer of 30, the back colour fills rows 0 to 169, the
    // line is row 170, a white row follows at 171, and the footer colour fills 172 to 199.
    const int footer = client.bottom - m_nFooterHeight;
    pDC->FillSolidRect(CRect(client.left, client.top, client.right, footer), m_clrBack);
    pDC->FillSolidRect(CRect(client.left, footer, client.right, footer + 1), m_clrFooterLine);
    pDC->FillSolidRect(CRect(client.left, footer + 1, client.right, footer + 2), 0xFFFFFF);
    pDC->FillSolidRect(CRect(client.left, footer + 2, client.right, client.bottom), m_clrFooter);
    // Tells the system that the background is done, so it doesn't erase it again.
    return TRUE;
}

HBRUSH ZDMFC_Dialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // Buttons and static texts draw over the dialog's back colour. The system doesn't delete the
    // returned brush; it stays the dialog's and must live as long as its controls paint.
    if (nCtlColor == CTLCOLOR_BTN || nCtlColor == CTLCOLOR_STATIC) {
        pDC->SetBkMode(TRANSPARENT);
        return (HBRUSH)m_brushBack.GetSafeHandle();
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

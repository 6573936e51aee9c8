// CMyButton: painting the state's frame, the hold repeat and its end.
#include "controls/MyButton.h"

#include "skin/ScopedDC.h"

// Paints a button from one image of stacked state frames and repeats a message to the parent while
// the button is held. A press takes the capture, reports the hold at once and starts a timer that
// reports it again every 100 milliseconds. Release and loss of the capture both end in EndHold and
// one released message. m_bHeld links these paths: it is cleared before the capture is let go, so
// the resulting capture change does not report the release a second time.
IMPLEMENT_DYNAMIC(CMyButton, CButton)

BEGIN_MESSAGE_MAP(CMyButton, CButton)
    ON_WM_HELPINFO()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

namespace {
const UINT_PTR kHoldTimer = 0;
}

CMyButton::~CMyButton() {
    m_image.DestroyImage();
    DestroyWindow();
}

BOOL CMyButton::LoadButtonImage(CString path) {
    m_image.LoadFromFile(path, BMPFMT_AUTO);
    // Success is judged by the image's size, as the loader's own result is not used.
    return m_image.GetWidth() > 0 && m_image.GetHeight() > 0;
}

void CMyButton::SetPosition(int x, int y, int width, int height) {
    MoveWindow(x, y, width, height);
    Invalidate(TRUE);
}

BOOL CMyButton::PreTranslateMessage(MSG* pMsg) {
    // Key presses are swallowed here, so the space bar cannot press the button.
    if (pMsg->message == WM_KEYDOWN) return TRUE;
    return CButton::PreTranslateMessage(pMsg);
}

void CMyButton::OnPaint() {
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(&rc);
    CBufferDC dc(paint.m_hDC, rc);
    dc.FillSolidRect(rc, m_clrBk);
    const int w = m_image.GetWidth(), h = m_image.GetHeight();
    // Each frame is a quarter of the image's height: at height 80, state 2 shows rows 40 to 60.
    if (w > 0 && h > 0) m_image.DrawImage(&dc, rc, CRect(0, h * m_nState / 4, w, h * m_nState / 4 + h / 4));
}

void CMyButton::Notify(UINT message) {
    CWnd* parent = GetParent();
    if (parent != nullptr) parent->SendMessage(message, 0, GetDlgCtrlID());
}

void CMyButton::OnLButtonDown(UINT nFlags, CPoint point) {
    SetCapture();
    m_nState = 2;
    m_bHeld = true;
    Notify(WM_MYBUTTON_HELD);
    SetTimer(kHoldTimer, 100, nullptr);
    CButton::OnLButtonDown(nFlags, point);
}

void CMyButton::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kHoldTimer && m_bHeld)
        Notify(WM_MYBUTTON_HELD);
    else
        CButton::OnTimer(nIDEvent);
}

// The repeat stops with the hold, whichever way the hold ends.
void CMyButton::EndHold() {
    m_bHeld = false;
    m_nState = 0;
    KillTimer(kHoldTimer);
}

void CMyButton::OnLButtonUp(UINT nFlags, CPoint point) {
    // Read before EndHold clears it; a release without a hold sends nothing.
    const bool held = m_bHeld;
    EndHold();
    ReleaseCapture();
    if (held) Notify(WM_MYBUTTON_RELEASED);
    CButton::OnLButtonUp(nFlags, point);
}

// The button's own default press handling takes the capture again; only a loss
// to another window ends the hold.
void CMyButton::OnCaptureChanged(CWnd* pWnd) {
    if (m_bHeld && (pWnd == nullptr || pWnd->m_hWnd != m_hWnd)) {
        EndHold();
        Notify(WM_MYBUTTON_RELEASED);
    }
    CButton::OnCaptureChanged(pWnd);
}

void CMyButton::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bHeld) m_nState = 1;
    // Leave tracking ends once it has reported, so it is requested again on each move.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
    CButton::OnMouseMove(nFlags, point);
}

void CMyButton::OnMouseLeave() {
    if (!m_bHeld) m_nState = 0;
    Invalidate(TRUE);
    CButton::OnMouseLeave();
}

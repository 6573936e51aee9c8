// CMySpin: the picture spin pair and its press repeat. The press captures the
// mouse so that a release anywhere, or losing the capture, ends the repeat.
#include "controls/MySpin.h"

#include "skin/ScopedDC.h"

// The control draws two stacked buttons itself. A press sets the repeat direction, and PostStep
// reports each step to the parent.
IMPLEMENT_DYNAMIC(CMySpin, CStatic)

BEGIN_MESSAGE_MAP(CMySpin, CStatic)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {
const UINT_PTR kRepeatTimer = 5;
const UINT kRepeatMs = 200;
}  // namespace

CMySpin::CMySpin() {
    m_imgUp.LoadFromFile(L"res\\btn_up.png", BMPFMT_AUTO);
    m_imgDown.LoadFromFile(L"res\\btn_down.png", BMPFMT_AUTO);
}

CMySpin::~CMySpin() {
    // The window goes first, so no paint can arrive after the two images are destroyed.
    DestroyWindow();
    m_imgUp.DestroyImage();
    m_imgDown.DestroyImage();
}

void CMySpin::PreSubclassWindow() {
    // Without SS_NOTIFY a static control is transparent to hit testing, and the mouse handlers
    // would get no messages.
    ModifyStyle(WS_HSCROLL | WS_VSCROLL, WS_CHILD | WS_VISIBLE | SS_NOTIFY);
    CStatic::PreSubclassWindow();
}

void CMySpin::OnSize(UINT nType, int cx, int cy) {
    CStatic::OnSize(nType, cx, cy);
    m_rcClient.SetRect(0, 0, cx, cy);
    // The halves share the line cy / 2. PtInRect leaves out the bottom edge, so a point hits one
    // button at most; with cy = 25 the rows are 0-11 and 12-24.
    m_rcUp.SetRect(0, 0, cx, cy / 2);
    m_rcDown.SetRect(0, cy / 2, cx, cy);
}

// The picture is a vertical strip of four equal cells, and state picks one: 0 idle, 1 hover, 2
// pressed. With a height of 80 a cell is 20, so state 2 draws rows 40 to 59.
void CMySpin::DrawButton(CDC* pDC, ZDST_Image& image, const CRect& rect, int state) {
    const int w = image.GetWidth();
    const int cell = image.GetHeight() / 4;
    image.DrawImage(pDC, rect, CRect(0, cell * state, w, cell * state + cell));
}

void CMySpin::OnPaint() {
    CPaintDC dc(this);
    DrawButton(&dc, m_imgUp, m_rcUp, m_nUpState);
    DrawButton(&dc, m_imgDown, m_rcDown, m_nDownState);
}

// The message is posted, so the parent handles it after the mouse or timer handler has returned.
// m_bRepeatUp must be set before the call.
void CMySpin::PostStep() {
    CWnd* parent = GetParent();
    if (parent != nullptr)
        parent->PostMessage(m_bRepeatUp ? WM_SPIN_STEP_UP : WM_SPIN_STEP_DOWN, GetDlgCtrlID(), 0);
}

void CMySpin::OnLButtonDown(UINT nFlags, CPoint point) {
    SetFocus();
    const bool up = m_rcUp.PtInRect(point) != FALSE;
    if (up || m_rcDown.PtInRect(point)) {
        m_bPressed = true;
        m_bRepeatUp = up;
        (up ? m_nUpState : m_nDownState) = 2;
        InvalidateRect(up ? &m_rcUp : &m_rcDown);
        SetCapture();
        // The first step comes at once; the timer adds one about every 200 ms while the button is
        // held.
        PostStep();
        SetTimer(kRepeatTimer, kRepeatMs, nullptr);
    }
    CStatic::OnLButtonDown(nFlags, point);
}

void CMySpin::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kRepeatTimer) {
        // KillTimer does not remove a WM_TIMER that is already queued, so the flag stops a late
        // step.
        if (m_bPressed) PostStep();
        return;
    }
    CStatic::OnTimer(nIDEvent);
}

void CMySpin::OnMouseMove(UINT nFlags, CPoint point) {
    const bool overUp = m_rcUp.PtInRect(point) != FALSE;
    const bool overDown = m_rcDown.PtInRect(point) != FALSE;
    if (overUp || overDown) {
        // Leave tracking ends once it has fired, so moves over the buttons arm it again.
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
    }
    // A held button keeps its pressed look while the pointer is over it.
    const int hover = m_bPressed ? 2 : 1;
    // Dragging a held up button onto the down half gives states 0 and 1, while the repeat keeps
    // its first direction.
    m_nUpState = overUp ? (m_bPressed && m_bRepeatUp ? hover : 1) : 0;
    m_nDownState = overDown ? (m_bPressed && !m_bRepeatUp ? hover : 1) : 0;
    InvalidateRect(&m_rcUp);
    InvalidateRect(&m_rcDown);
    CStatic::OnMouseMove(nFlags, point);
}

void CMySpin::OnMouseLeave() {
    m_nUpState = m_nDownState = 0;
    Invalidate();
    CStatic::OnMouseLeave();
}

void CMySpin::EndPress() {
    m_bPressed = false;
    KillTimer(kRepeatTimer);
    m_nUpState = m_nDownState = 0;
    Invalidate();
}

void CMySpin::OnLButtonUp(UINT nFlags, CPoint point) {
    // This must come before ReleaseCapture, which sends WM_CAPTURECHANGED at once;
    // OnCaptureChanged then finds m_bPressed false and does not end the press twice.
    EndPress();
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    CStatic::OnLButtonUp(nFlags, point);
}

void CMySpin::OnCaptureChanged(CWnd* pWnd) {
    if (m_bPressed) EndPress();
    CStatic::OnCaptureChanged(pWnd);
}

// CSpinBox: flat painting and lit arrows over the native up-down control.
#include "controls/SpinBox.h"

#include "skin/ScopedDC.h"

IMPLEMENT_DYNAMIC(CSpinBox, CSpinButtonCtrl)

BEGIN_MESSAGE_MAP(CSpinBox, CSpinButtonCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_PAINT()
    ON_WM_MOUSELEAVE()
    ON_WM_ERASEBKGND()
    ON_NOTIFY_REFLECT(UDN_DELTAPOS, OnDeltaPos)
END_MESSAGE_MAP()

namespace {
const COLORREF kRest = RGB(128, 128, 128);
const COLORREF kLit = RGB(232, 232, 232);

// The region and the brush are released by their wrappers when the function returns.
void FillTriangle(CDC* pDC, POINT a, POINT b, POINT c, COLORREF color) {
    POINT points[3] = {a, b, c};
    CRgn rgn;
    rgn.Attach(::CreatePolygonRgn(points, 3, WINDING));
    CBrush brush(color);
    ::FillRgn(pDC->m_hDC, (HRGN)rgn.m_hObject, (HBRUSH)brush.m_hObject);
}
}  // namespace

CSpinBox::~CSpinBox() {
    // Done here, while the object is still a CSpinBox, so the messages of the destruction reach
    // this class's handlers.
    DestroyWindow();
}

// Called by the handlers before they use the rectangles, so no WM_SIZE handler is needed. For a
// height of 21 the upper half gets 10 pixels and the lower one 11.
void CSpinBox::Measure() {
    GetClientRect(&m_rcClient);
    const int h = m_rcClient.Height();
    m_nWidth = m_rcClient.Width();
    m_nHalf = h / 2;
    m_rcUp.SetRect(m_rcClient.left, m_rcClient.top, m_rcClient.right, m_rcClient.top + m_nHalf);
    m_rcDown.SetRect(m_rcClient.left, m_rcClient.top + m_nHalf, m_rcClient.right, m_rcClient.bottom);
}

BOOL CSpinBox::OnEraseBkgnd(CDC*) {
    // OnPaint fills the whole client area, so erasing it first would only cause flicker.
    return TRUE;
}

void CSpinBox::OnPaint() {
    CPaintDC paint(this);
    Measure();
    CBufferDC dc(paint.m_hDC, m_rcClient);
    dc.FillSolidRect(m_rcClient, RGB(59, 59, 59));
    dc.Draw3dRect(m_rcClient, kRest, kRest);

    const int top = m_rcClient.top;
    const double w = m_nWidth, half = m_nHalf;
    // For a client area 16 wide and 20 high, half is 10: the upper triangle has its tip at (8, 2)
    // and its base at y 7 from x 3 to 13.
    const int upY = (int)(half * 0.75 + top);
    FillTriangle(&dc, {(int)(w * 0.5), (int)(top + half * 0.25)}, {(int)(w * 0.25 - 1), upY},
                 {(int)(w * 0.75 + 1), upY}, m_clrUp);
    // In the same example the lower base lies at y 12 from x 4 to 12. The tip is at y 3 * (10 / 4)
    // + 10 = 16, as the inner division is in integers.
    const int downY = (int)(half * 1.25 + top);
    FillTriangle(&dc, {(int)(w * 0.5), 3 * (m_nHalf / 4) + m_nHalf}, {(int)(w * 0.25), downY}, {(int)(w * 0.75), downY},
                 m_clrDown);

    CPen pen(PS_SOLID, 1, kRest);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(m_rcClient.left, top + m_nHalf);
    dc.LineTo(m_rcClient.right, top + m_nHalf);
    // The pen must leave the DC before its destructor deletes it.
    dc.SelectObject(old);
}

void CSpinBox::OnMouseMove(UINT nFlags, CPoint point) {
    // Leave tracking is used up by one WM_MOUSELEAVE, so each move asks for it again.
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
    Measure();
    // A point in neither half, possible while the mouse is captured, keeps the colours as they
    // are.
    if (m_rcUp.PtInRect(point)) {
        m_clrUp = kLit;
        m_clrDown = kRest;
    } else if (m_rcDown.PtInRect(point)) {
        m_clrUp = kRest;
        m_clrDown = kLit;
    }
    InvalidateRect(&m_rcUp);
    InvalidateRect(&m_rcDown);
    CSpinButtonCtrl::OnMouseMove(nFlags, point);
}

void CSpinBox::OnLButtonDown(UINT nFlags, CPoint point) {
    Measure();
    if (m_rcUp.PtInRect(point)) {
        m_clrUp = kLit;
        InvalidateRect(&m_rcUp);
    } else if (m_rcDown.PtInRect(point)) {
        m_clrDown = kLit;
        InvalidateRect(&m_rcDown);
    }
    // The native control still does the stepping and the repeat, so it must receive the press.
    CSpinButtonCtrl::OnLButtonDown(nFlags, point);
}

// Shared by release and leave. After a release both arrows stay grey until the next move lights
// one again.
void CSpinBox::RestArrows() {
    m_clrUp = m_clrDown = kRest;
    Measure();
    InvalidateRect(&m_rcUp);
    InvalidateRect(&m_rcDown);
}

void CSpinBox::OnLButtonUp(UINT nFlags, CPoint point) {
    RestArrows();
    CSpinButtonCtrl::OnLButtonUp(nFlags, point);
}

void CSpinBox::OnMouseLeave() {
    RestArrows();
    CSpinButtonCtrl::OnMouseLeave();
}

// Handles the control's own notification, reflected by the parent, and tells the parent only which
// control it was, not the size of the step. The zero result lets the native control carry out the
// change.
void CSpinBox::OnDeltaPos(NMHDR*, LRESULT* pResult) {
    CWnd* parent = GetParent();
    if (parent != nullptr) parent->SendMessage(WM_SPINBOX_DELTA, GetDlgCtrlID(), 0);
    *pResult = 0;
}

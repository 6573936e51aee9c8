/*
 * Draws a coloured bar that the user drags within its parent. The bar stays put during a drag: an
 * inverted rectangle on the screen follows the pointer, and the window moves only when the button
 * goes up, after which the event sink is told. m_bDragging and m_rcTracker hold the state of the
 * drag; the tracker is in screen coordinates, while the range is in the parent's client
 * coordinates.
 */
#include "skin/ZDMFC_Splitter.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(ZDMFC_Splitter, CWnd)
    ON_WM_PAINT()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

ZDMFC_Splitter::ZDMFC_Splitter()
    : m_bDragging(false),
      m_rcTracker(),
      m_nMaximum(0),
      m_nMinimum(0),
      m_type(SPLITTER_VERTICAL),
      m_clrSplitter(0xFFFFFF),
      m_pEvent(nullptr) {}

ZDMFC_Splitter::~ZDMFC_Splitter() = default;

void ZDMFC_Splitter::SetSplitterType(SplitterType type) { m_type = type; }
SplitterType ZDMFC_Splitter::GetSplitterType() { return m_type; }

void ZDMFC_Splitter::SetSplitterRange(int minimum, int maximum) {
    m_nMinimum = minimum;
    m_nMaximum = maximum;
}

void ZDMFC_Splitter::GetSplitterRange(int& minimum, int& maximum) {
    minimum = m_nMinimum;
    maximum = m_nMaximum;
}

// The sink is kept as a plain pointer and not deleted here, so it must outlive the splitter or be
// reset to null.
void ZDMFC_Splitter::SetSplitterEvent(ISplitterEvent* sink) { m_pEvent = sink; }
ISplitterEvent* ZDMFC_Splitter::GetSplitterEvent() { return m_pEvent; }

void ZDMFC_Splitter::SetSplitterColor(COLORREF colour) {
    m_clrSplitter = colour;
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_FRAME | RDW_ALLCHILDREN);
}

void ZDMFC_Splitter::PreSubclassWindow() {
    CWnd::PreSubclassWindow();
    ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SS_NOTIFY | SS_OWNERDRAW);
}

BOOL ZDMFC_Splitter::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
}

void ZDMFC_Splitter::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_clrSplitter);
}

BOOL ZDMFC_Splitter::OnEraseBkgnd(CDC*) { return TRUE; }

int ZDMFC_Splitter::Half() {
    CRect rect;
    GetWindowRect(&rect);
    return (m_type == SPLITTER_VERTICAL ? rect.Width() : rect.Height()) / 2;
}

// Limits the bar's centre so that its edges stay within the range: with 100 to 500 and a bar 6
// pixels thick it may go from 103 to 497. The range starts as 0 to 0, which pins the centre at
// half the thickness, so SetSplitterRange has to come before a drag.
int ZDMFC_Splitter::Clamp(int c, bool* outside) {
    const int half = Half();
    *outside = c > m_nMaximum - half || c < m_nMinimum + half;
    return std::max(std::min(c, m_nMaximum - half), m_nMinimum + half);
}

// PATINVERT is its own undo: drawing the same rectangle a second time restores the screen. Each
// rectangle drawn in a drag must therefore be drawn exactly once more.
void ZDMFC_Splitter::InvertTracker(const RECT& rect) {
    if (::IsRectEmpty(&rect)) return;
    HDC screen = ::GetDC(nullptr);
    CDC* dc = CDC::FromHandle(screen);
    CBrush* old = dc->SelectObject(CDC::GetHalftoneBrush());
    dc->PatBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATINVERT);
    dc->SelectObject(old);
    ::ReleaseDC(nullptr, screen);
}

void ZDMFC_Splitter::EndDrag() {
    m_bDragging = false;
    ::SetRectEmpty(&m_rcTracker);
}

void ZDMFC_Splitter::OnLButtonDown(UINT nFlags, CPoint point) {
    CWnd::OnLButtonDown(nFlags, point);
    // Taking the focus lets OnKillFocus cancel the drag when another window gets it.
    SetFocus();
    SetCapture();
    GetWindowRect(&m_rcTracker);
    m_bDragging = true;
    InvertTracker(m_rcTracker);
}

void ZDMFC_Splitter::OnMouseMove(UINT nFlags, CPoint point) {
    CWnd::OnMouseMove(nFlags, point);
    if (!m_bDragging) return;
    CWnd* parent = GetParent();
    MapWindowPoints(parent, &point, 1);
    const bool vertical = m_type == SPLITTER_VERTICAL;
    bool outside = false;
    const int c = Clamp(vertical ? point.x : point.y, &outside);
    ::SetCursor(::LoadCursorW(nullptr, outside ? IDC_NO : vertical ? IDC_SIZEWE : IDC_SIZENS));
    (vertical ? point.x : point.y) = c;
    parent->ClientToScreen(&point);
    const int half = Half();
    CRect tracker = m_rcTracker;
    if (vertical)
        tracker.OffsetRect(point.x - half - tracker.left, 0);
    else
        tracker.OffsetRect(0, point.y - half - tracker.top);
    if (tracker == CRect(m_rcTracker)) return;
    // Removes the old rectangle before drawing the new one; m_rcTracker must then hold the one on
    // screen, as the next call removes that.
    InvertTracker(m_rcTracker);
    InvertTracker(tracker);
    m_rcTracker = tracker;
}

void ZDMFC_Splitter::OnLButtonUp(UINT nFlags, CPoint point) {
    CWnd::OnLButtonUp(nFlags, point);
    if (!m_bDragging) return;
    // Ends the drag before the capture goes, so the focus and capture changes that
    // follow find nothing to cancel.
    const RECT tracker = m_rcTracker;
    EndDrag();
    ReleaseCapture();
    InvertTracker(tracker);
    CWnd* parent = GetParent();
    MapWindowPoints(parent, &point, 1);
    const bool vertical = m_type == SPLITTER_VERTICAL;
    bool outside = false;
    const int c = Clamp(vertical ? point.x : point.y, &outside);
    const int edge = c - Half();
    CRect bar;
    GetWindowRect(&bar);
    parent->ScreenToClient(&bar);
    // A bar dropped where it was neither moves nor reports.
    if (edge == (vertical ? bar.left : bar.top)) return;
    SetWindowPos(nullptr, vertical ? edge : bar.left, vertical ? bar.top : edge, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOCOPYBITS);
    // Called after the move, so the sink finds the bar in place. Along the drag axis it gets the
    // limited centre, across it the pointer, both in the parent's client coordinates.
    if (m_pEvent != nullptr)
        m_pEvent->OnSplitterMoved((UINT)::GetWindowLongW(m_hWnd, GWL_ID), vertical ? c : point.x,
                                  vertical ? point.y : c);
}

void ZDMFC_Splitter::OnKillFocus(CWnd* pNewWnd) {
    CWnd::OnKillFocus(pNewWnd);
    if (!m_bDragging) return;
    // Cancels the drag: the rectangle is copied because EndDrag empties it, then removed from the
    // screen, and the bar stays where it was without an event.
    const RECT tracker = m_rcTracker;
    EndDrag();
    InvertTracker(tracker);
    ReleaseCapture();
}

BOOL ZDMFC_Splitter::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (pWnd == this) {
        ::SetCursor(::LoadCursorW(nullptr, m_type == SPLITTER_VERTICAL ? IDC_SIZEWE : IDC_SIZENS));
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

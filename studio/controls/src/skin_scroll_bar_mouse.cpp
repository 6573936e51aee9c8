// CSkinScrollBar: pressing, dragging the thumb, hot tracking and auto-repeat.
#include "controls/SkinScrollBar.h"

#include <algorithm>

namespace {
const UINT_PTR kRepeatTimer = 100;  // every 100 ms once repeating
// Runs for one tick: OnRepeat replaces it with kRepeatTimer, so a short press scrolls a single
// step.
const UINT_PTR kFirstDelayTimer = 200;
}  // namespace

// Sends the message a native bar would send, with the position in the high word and therefore only
// its low 16 bits. The parent has handled it on return and may already have set a new m_nPos.
void CSkinScrollBar::Notify(int code, int position) {
    CWnd* parent = GetParent();
    if (parent == nullptr) return;
    parent->SendMessage(IsVertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, position), (LPARAM)m_hWnd);
}

void CSkinScrollBar::OnButtonDown(CPoint point) {
    // With the capture held, the moves and the release still arrive when the pointer leaves the
    // bar.
    SetCapture();
    const int part = HitTest(point);
    if (part == kNone) return;
    if (part == kThumb) {
        m_bDragging = true;
        m_nGrab = AlongCoordinate(point);
        // The tracked position starts at the current one, so the thumb does not jump before the
        // first move.
        m_nDragStartPos = m_nTrackPos = m_nPos;
        return;
    }
    m_nPressed = part;
    m_bRepeating = false;
    // The part's own value serves as the scroll code. The first step is sent at once and the timer
    // takes care of the later ones.
    Notify(part, m_nPos);
    SetTimer(kFirstDelayTimer, 500, nullptr);
    m_bOutside = false;
    Redraw(part, 2);
}

void CSkinScrollBar::OnPointerMove(CPoint point) {
    if (!m_bTrackingLeave && point.x >= 0) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        m_bTrackingLeave = ::TrackMouseEvent(&tme) != FALSE;
    }
    if (m_bDragging) {
        const Geometry g = Measure(false);
        const int room = g.track - g.thumb;
        const int delta = AlongCoordinate(point) - m_nGrab;
        // The position is computed from the start of the drag each time, so rounding does not add
        // up. With 157 pixels of room, a range of 90 and a start at 20, a move of 30 pixels gives
        // 30 * 90 / 157 = 17, hence 37.
        int pos = (room > 0 ? (int)((long long)delta * Range() / room) : 0) + m_nDragStartPos;
        pos = std::max(m_nMin, std::min(pos, m_nMin + Range()));
        if (pos != m_nTrackPos) {
            CClientDC dc(this);
            // The old thumb must be covered before m_nTrackPos changes, because GetPartRect finds
            // its place from that value.
            TileTrack(dc.m_hDC, GetPartRect(kThumb));
            m_nTrackPos = pos;
            DrawThumb(dc.m_hDC, 1);
            Notify(SB_THUMBTRACK, pos);
        }
        return;
    }
    const int part = HitTest(point);
    if (m_nPressed == kNone) {
        // The page parts have no lit cell and count as nothing hot.
        const bool drawable = part == kLineUp || part == kLineDown || part == kThumb;
        const int hot = drawable ? part : kNone;
        if (hot != m_nHot) {
            if (m_nHot != kNone) Redraw(m_nHot, 0);
            m_nHot = hot;
            if (m_nHot != kNone) Redraw(m_nHot, 1);
        }
        return;
    }
    // Sliding off the held part shows it at rest and pauses the repeat, without ending the press;
    // sliding back resumes both.
    m_bOutside = part != m_nPressed;
    Redraw(m_nPressed, m_bOutside ? 0 : 2);
}

void CSkinScrollBar::OnButtonUp() {
    // Releasing the capture ends the press through WM_CAPTURECHANGED.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // After a release through WM_CAPTURECHANGED this finds nothing left to end. It matters when
    // the capture was not held.
    EndPress();
}

// Ends a drag or a held part, at the release or when another window takes the
// capture, so no repeat outlives the press.
void CSkinScrollBar::EndPress() {
    if (m_bDragging) {
        // Cleared before the parent is told, so that a repaint caused by its answer places the
        // thumb by m_nPos.
        m_bDragging = false;
        const int track = m_nTrackPos;
        Notify(SB_THUMBPOSITION, track);
        CClientDC dc(this);
        // If the parent settled on another position, the thumb drawn during the drag is still on
        // the track and has to be covered. Turning the flag on again makes GetPartRect measure
        // that place.
        if (track != m_nPos) {
            m_bDragging = true;  // the dragged thumb's place
            TileTrack(dc.m_hDC, GetPartRect(kThumb));
            m_bDragging = false;
        }
        m_nTrackPos = -1;
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        DrawThumb(dc.m_hDC, HitTest(pt) == kThumb ? 1 : 0);
        return;
    }
    if (m_nPressed != kNone) {
        // Only one of the two timers runs at a time, and m_bRepeating tells which.
        KillTimer(m_bRepeating ? kRepeatTimer : kFirstDelayTimer);
        m_bRepeating = false;
        const int part = m_nPressed;
        m_nPressed = kNone;
        Redraw(part, 0);
    }
}

void CSkinScrollBar::OnRepeat(UINT_PTR timer) {
    if (timer == kFirstDelayTimer) {
        KillTimer(kFirstDelayTimer);
        if (m_nPressed == kNone) return;
        // This tick goes on to the checks below and scrolls a step itself.
        m_bRepeating = true;
        SetTimer(kRepeatTimer, 100, nullptr);
    } else if (timer != kRepeatTimer || m_nPressed == kNone) {
        return;
    }
    // The timer keeps running, so the scrolling resumes when the pointer returns.
    if (m_bOutside) return;
    bool stop = false;
    if (m_nPressed == kLineUp) {
        stop = m_nPos <= m_nMin;
    } else if (m_nPressed == kLineDown) {
        stop = m_nPos >= m_nMin + Range();  // the last position the page allows
    } else {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        // Paging ends when the thumb arrives under the pointer; otherwise it would run past the
        // place that was clicked.
        stop = HitTest(pt) == kThumb;
    }
    if (stop)
        KillTimer(kRepeatTimer);
    else
        Notify(m_nPressed, m_nPos);
}

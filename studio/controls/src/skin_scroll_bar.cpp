// CSkinScrollBar: geometry, scroll information and painting from the skin cells.
#include "controls/SkinScrollBar.h"

#include <algorithm>

#include "skin/ScopedDC.h"

IMPLEMENT_DYNAMIC(CSkinScrollBar, CScrollBar)

namespace {
// Pixels at each end of the thumb that DrawThumb copies once instead of tiling.
const int kCapLength = 3;
// Shortest thumb on a bar with a long range, and the shortest track on which a hit test still
// finds a thumb.
const int kMinThumb = 6;
}  // namespace

// The bitmap is a grid of square cells, nine to a row, so a width of 117 gives a cell of 13. The
// bar is then made one cell thick and keeps its length. Call it once the window exists, because it
// reads and moves the window.
void CSkinScrollBar::SetBitmap(HBITMAP hBitmap) {
    m_hBitmap = hBitmap;
    BITMAP bm = {};
    if (hBitmap != nullptr && ::GetObject(hBitmap, sizeof(bm), &bm) != 0) m_nCell = bm.bmWidth / 9;
    CRect rc;
    GetWindowRect(&rc);
    // MoveWindow expects a child's rectangle in the parent's client coordinates, while
    // GetWindowRect returns screen coordinates.
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&rc);
    if (IsVertical())
        rc.right = rc.left + m_nCell;
    else
        rc.bottom = rc.top + m_nCell;
    MoveWindow(&rc, TRUE);
}

// Positions the thumb can take above the minimum; a page covering the whole
// range (or more) leaves none rather than a negative count.
int CSkinScrollBar::Range() const { return std::max(0, m_nMax - m_nMin - m_nPage + 1); }

// Works out the layout along the bar for both painting and hit testing. With a length of 200, a
// cell of 13, a range of 0 to 99, a page of 10 and position 45, the arrows take 13 each, the track
// 174, the thumb 10 * 174 / 100 = 17, and the offset is 45 * 157 / 90 = 78.
CSkinScrollBar::Geometry CSkinScrollBar::Measure(bool hitTest) const {
    const int c = m_nCell, L = m_nLength;
    Geometry g;
    // A bar no longer than two cells has no track, and the arrows share its length.
    g.arrow = L - 2 * c > 0 ? c : L / 2;
    g.track = std::max(0, L - 2 * c);
    const int r = Range();
    const int span = m_nMax - m_nMin + 1;
    // The product is formed in 64 bits, since page times track can exceed an int when ranges are
    // large.
    g.thumb = span > 0 ? std::max(kMinThumb, (int)((long long)m_nPage * g.track / span)) : kMinThumb;
    // Painting drops the thumb when there is nothing to scroll. A hit test keeps it then: a page
    // that covers the range makes it fill the track, so a click there does not count as paging.
    if (hitTest ? g.track < kMinThumb : (r == 0 || g.track <= 5)) g.thumb = 0;
    g.thumb = std::min(g.thumb, g.track);
    // During a drag the thumb stands at the tracked position, while m_nPos keeps the value last
    // set by message.
    const int pos = (m_nTrackPos >= 0 && m_bDragging ? m_nTrackPos : m_nPos) - m_nMin;
    g.offset = r > 0 ? (int)((long long)pos * (g.track - g.thumb) / r) : (g.track - g.thumb) / 2;
    // m_nPos is stored as it was sent, so a position outside the range is held to the ends of the
    // track here.
    g.offset = std::max(0, std::min(g.offset, g.track - g.thumb));
    return g;
}

CRect CSkinScrollBar::Along(int from, int to) const {
    CRect rc;
    GetClientRect(&rc);
    return IsVertical() ? CRect(0, from, rc.right, to) : CRect(from, 0, to, rc.bottom);
}

// The parts adjoin without gaps. When the painted thumb has no length, the two page parts meet and
// cover the whole track.
CRect CSkinScrollBar::GetPartRect(int part) const {
    const Geometry g = Measure(false);
    const int L = m_nLength, a = g.arrow, o = g.offset, s = g.thumb;
    switch (part) {
        case kLineUp: return Along(0, a);
        case kPageUp: return Along(a, a + o);
        case kThumb: return Along(a + o, a + o + s);
        case kPageDown: return Along(a + o + s, L - a);
        case kLineDown: return Along(L - a, L);
        default: return CRect();
    }
}

// The comparisons depend on their order, as each one assumes that the earlier parts are ruled out.
// Negative coordinates hit nothing, which WM_MOUSELEAVE uses by passing (-1, -1).
int CSkinScrollBar::HitTest(CPoint point) const {
    if (point.x < 0 || point.y < 0) return kNone;
    const Geometry g = Measure(true);
    const int v = AlongCoordinate(point), L = m_nLength, a = g.arrow;
    if (v >= L) return kNone;
    if (v < a) return kLineUp;
    if (v >= L - a) return kLineDown;
    if (v < a + g.offset) return kPageUp;
    if (v < a + g.offset + g.thumb) return kThumb;
    return kPageDown;
}

void CSkinScrollBar::DrawCell(HDC hdc, const CRect& dest, int column, int row) {
    if (m_hBitmap == nullptr || dest.IsRectEmpty()) return;
    CCompatibleDC mem(CDC::FromHandle(hdc), m_hBitmap);
    const int c = m_nCell;
    // A full-size cell is copied pixel for pixel; stretching is left for arrows squeezed on a
    // short bar.
    if (dest.Width() == c && dest.Height() == c)
        ::BitBlt(hdc, dest.left, dest.top, c, c, mem.m_hDC, column * c, row * c, SRCCOPY);
    else
        ::StretchBlt(hdc, dest.left, dest.top, dest.Width(), dest.Height(), mem.m_hDC, column * c, row * c, c, c, SRCCOPY);
}

// Rows hold the states: 0 at rest, 1 under the pointer, 2 pressed. Columns 0 and 1 are the
// vertical arrows, 4 and 5 the horizontal ones, so the far arrow of a horizontal bar comes from
// column 5.
void CSkinScrollBar::DrawArrow(HDC hdc, int part, int row) {
    const int column = (IsVertical() ? 0 : 4) + (part == kLineDown ? 1 : 0);
    DrawCell(hdc, GetPartRect(part), column, row);
}

void CSkinScrollBar::TileTrack(HDC hdc, const CRect& rect) {
    if (m_hBitmap == nullptr || rect.IsRectEmpty()) return;
    CCompatibleDC mem(CDC::FromHandle(hdc), m_hBitmap);
    const int c = m_nCell, column = IsVertical() ? 3 : 7;
    const bool vertical = IsVertical();
    const int length = vertical ? rect.Height() : rect.Width();
    for (int done = 0; done < length; done += c) {
        // The last piece is cut from the cell, not squeezed, so the pattern keeps its scale: a
        // length of 30 with a cell of 13 is drawn as 13, 13 and 4.
        const int piece = std::min(c, length - done);
        if (vertical)
            ::StretchBlt(hdc, rect.left, rect.top + done, rect.Width(), piece, mem.m_hDC, column * c, 0, c, piece, SRCCOPY);
        else
            ::StretchBlt(hdc, rect.left + done, rect.top, piece, rect.Height(), mem.m_hDC, column * c, 0, piece, c, SRCCOPY);
    }
}

void CSkinScrollBar::DrawTracks(HDC hdc) {
    TileTrack(hdc, GetPartRect(kPageUp));
    TileTrack(hdc, GetPartRect(kPageDown));
}

// The thumb keeps the cell's first and last 3 pixels as its caps and tiles the
// middle of the cell between them.
void CSkinScrollBar::DrawThumb(HDC hdc, int row) {
    const CRect rc = GetPartRect(kThumb);
    if (m_hBitmap == nullptr || rc.IsRectEmpty()) return;
    CCompatibleDC mem(CDC::FromHandle(hdc), m_hBitmap);
    const int c = m_nCell, column = IsVertical() ? 2 : 6;
    const int sx = column * c, sy = row * c;
    const bool vertical = IsVertical();
    const int length = vertical ? rc.Height() : rc.Width(), across = vertical ? rc.Width() : rc.Height();
    // A thumb shorter than two caps is split between them. With a length of 17 and a cell of 13,
    // the caps take 3 each, and the middle of 7 is drawn once whole and once cut to 4.
    const int cap = std::min(kCapLength, length / 2), middle = c - 2 * kCapLength;
    // Copies a slice of the cell that starts at from to the place at on the thumb, both measured
    // along the bar; across the bar the cell is stretched to fit.
    auto blit = [&](int at, int size, int from) {
        if (size <= 0) return;
        if (vertical)
            ::StretchBlt(hdc, rc.left, rc.top + at, across, size, mem.m_hDC, sx, sy + from, c, size, SRCCOPY);
        else
            ::StretchBlt(hdc, rc.left + at, rc.top, size, across, mem.m_hDC, sx + from, sy, size, c, SRCCOPY);
    };
    blit(0, cap, 0);
    // The test on middle ends the loop at once for cells of 6 pixels or less, where at would never
    // advance.
    for (int at = cap; at < length - cap && middle > 0; at += middle) blit(at, std::min(middle, length - cap - at), kCapLength);
    blit(length - cap, cap, c - cap);
}

void CSkinScrollBar::Paint(HDC hdc) {
    DrawArrow(hdc, kLineUp, 0);
    DrawArrow(hdc, kLineDown, 0);
    DrawTracks(hdc);
    DrawThumb(hdc, 0);
}

// Draws straight to the window, outside WM_PAINT, so that a change of state shows immediately. The
// page parts have no lit or pressed cells, and nothing is drawn for them.
void CSkinScrollBar::Redraw(int part, int row) {
    if (m_hWnd == nullptr || m_hBitmap == nullptr) return;
    CClientDC dc(this);
    if (part == kThumb)
        DrawThumb(dc.m_hDC, row);
    else if (part == kLineUp || part == kLineDown)
        DrawArrow(dc.m_hDC, part, row);
}

// Scroll information is kept in the members and answered from them, so the native bar does not see
// these two messages. Painting and erasing go to the native bar while no bitmap is set.
LRESULT CSkinScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case SBM_SETSCROLLINFO: {
            const SCROLLINFO* si = reinterpret_cast<const SCROLLINFO*>(lParam);
            if (si == nullptr) return FALSE;
            if (si->fMask & SIF_RANGE) m_nMin = si->nMin, m_nMax = si->nMax;
            if (si->fMask & SIF_PAGE) m_nPage = (int)si->nPage;
            if (si->fMask & SIF_POS) m_nPos = si->nPos;
            if (wParam && m_hBitmap != nullptr) {
                CClientDC dc(this);
                const int arrow = Measure(false).arrow;
                // The thumb's former place is unknown once the fields have changed, so the whole
                // track is tiled before the thumb is drawn. The arrows do not depend on the scroll
                // information.
                TileTrack(dc.m_hDC, Along(arrow, m_nLength - arrow));
                DrawThumb(dc.m_hDC, 0);
            }
            return TRUE;
        }
        case SBM_GETSCROLLINFO: {
            SCROLLINFO* si = reinterpret_cast<SCROLLINFO*>(lParam);
            if (si == nullptr) return FALSE;
            if (si->fMask & SIF_RANGE) si->nMin = m_nMin, si->nMax = m_nMax;
            if (si->fMask & SIF_PAGE) si->nPage = (UINT)m_nPage;
            if (si->fMask & SIF_POS) si->nPos = m_nPos;
            if (si->fMask & SIF_TRACKPOS) si->nTrackPos = m_nTrackPos;
            return TRUE;
        }
        case WM_SIZE:
            // Measure, GetPartRect and HitTest all work from this stored length, so it must follow
            // each change of size.
            m_nLength = IsVertical() ? HIWORD(lParam) : LOWORD(lParam);
            break;
        case WM_PAINT:
            if (m_hBitmap != nullptr) {
                PAINTSTRUCT ps;
                HDC hdc = ::BeginPaint(m_hWnd, &ps);
                Paint(hdc);
                ::EndPaint(m_hWnd, &ps);
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            // Paint covers the whole bar, and erasing first would only make it flicker.
            if (m_hBitmap != nullptr) return TRUE;
            break;
        case WM_LBUTTONDBLCLK:
            return 1;
        case WM_LBUTTONDOWN:
            // CPoint reads the two words as signed, so points left of or above the window stay
            // negative while the mouse is captured.
            OnButtonDown(CPoint(lParam));
            return 0;
        case WM_MOUSEMOVE:
            OnPointerMove(CPoint(lParam));
            return 0;
        case WM_MOUSELEAVE:
            // Leave tracking ends with this message, and clearing the flag lets the next move
            // request it again.
            m_bTrackingLeave = false;
            OnPointerMove(CPoint(-1, -1));
            return 0;
        case WM_LBUTTONUP:
            OnButtonUp();
            return 0;
        case WM_CAPTURECHANGED:
            // lParam is the window that gains the capture. Taking it again for this bar does not
            // end the press.
            if ((HWND)lParam != m_hWnd) EndPress();
            return 0;
        case WM_TIMER:
            OnRepeat((UINT_PTR)wParam);
            return 0;
        default:
            break;
    }
    return CScrollBar::WindowProc(message, wParam, lParam);
}

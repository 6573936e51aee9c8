// Bar geometry and the painters of the skinned scroll bars.
#include "scroll_bar_record.h"

#include <algorithm>

namespace scroll_bar {
namespace {

constexpr int kThickness = 16;
constexpr int kArrow = 16;
constexpr int kMinThumb = 10;
// Cells are 16 by 16. Each row holds the first arrow at 0 (3 when disabled), the second at 4 (7
// when disabled), the thumb body at 8 + look, the thumb centre at 11 + look and the track at 14.
constexpr int kCell = 16;
constexpr int kTrackCell = 14;
// Works both as a look and as the offset from an enabled arrow cell to its disabled one.
constexpr int kDisabledLook = 3;

// Source origin of a cell in the skin: row 0 serves the vertical bar, row 1 the horizontal.
POINT CellOrigin(int cell, bool vertical) { return {cell * kCell, vertical ? 0 : kCell}; }

// Reversed rectangles count as empty too. A bar shorter than its two arrows yields such a track.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Start and length of a rectangle along the bar.
int Along(const RECT& r, bool vertical) { return vertical ? r.top : r.left; }
int Length(const RECT& r, bool vertical) { return vertical ? r.bottom - r.top : r.right - r.left; }
// Replaces the extent along the bar and keeps its full thickness.
RECT Span(const RECT& bar, bool vertical, int from, int to) {
    return vertical ? RECT{bar.left, from, bar.right, to} : RECT{from, bar.top, to, bar.bottom};
}

// Runs draw with a memory DC holding the skin; nothing without a skin.
template <typename Draw>
void WithSkin(HDC dc, const ScrollBarRecord& r, Draw draw) {
    // The skin is selected into a fresh memory DC for each call, and taken out again before that
    // DC is deleted.
    if (r.skin == nullptr) return;
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, r.skin);
    draw(mem);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

void StretchTrack(HDC dc, HDC skin, const RECT& to, bool vertical) {
    if (IsEmpty(to)) return;
    const POINT src = CellOrigin(kTrackCell, vertical);
    // The DC belongs to the caller, so its stretch mode is restored after the blit.
    const int oldMode = ::SetStretchBltMode(dc, HALFTONE);
    ::StretchBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, skin, src.x, src.y, kCell, kCell,
                 SRCCOPY);
    ::SetStretchBltMode(dc, oldMode);
}

// The thumb from the body cell (end caps of 4, the middle band of 8 repeated) and,
// when longer than 24, the centre piece; white below anything not covered.
void DrawThumb(HDC dc, HDC skin, const RECT& thumb, bool vertical, int look) {
    const int n = Length(thumb, vertical);
    const int w = thumb.right - thumb.left, h = thumb.bottom - thumb.top;
    // The thumb is put together off screen and reaches the window in one blit, so its overlapping
    // pieces don't flicker.
    HDC mem = ::CreateCompatibleDC(dc);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    RECT all = {0, 0, w, h};
    HBRUSH white = (HBRUSH)::GetStockObject(WHITE_BRUSH);
    ::FillRect(mem, &all, white);
    const POINT body = CellOrigin(8 + look, vertical);
    // Copies `length` pixels of the cell from `from` to position `at` along the bar.
    auto copy = [&](int at, int from, int length, POINT cell) {
        if (vertical)
            ::BitBlt(mem, 0, at, kThickness, length, skin, cell.x, cell.y + from, SRCCOPY);
        else
            ::BitBlt(mem, at, 0, length, kThickness, skin, cell.x + from, cell.y, SRCCOPY);
    };
    // The last band may run past the end, so the caps are drawn afterwards. For n = 30 the bands
    // start at 4, 12 and 20 and reach 28; the end cap then covers 26 to 29.
    if (n > 8)
        for (int at = 4; at < n - 4; at += 8) copy(at, 4, 8, body);
    copy(0, 0, 4, body);
    copy(n - 4, 12, 4, body);
    // Centred: for n = 30 it starts at 7 and covers 7 to 22.
    if (n > 24) copy((n - 16) / 2, 0, 16, CellOrigin(11 + look, vertical));
    ::BitBlt(dc, thumb.left, thumb.top, w, h, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
}

// One disabled arrow is enough to give the whole bar the disabled look, which is drawn without a
// thumb.
int BarLook(const ScrollBarRecord& r, bool vertical) { return ArrowBits(r, vertical) ? kDisabledLook : 0; }

}  // namespace

Metrics Measure(const ScrollBarRecord& r, bool vertical) {
    Metrics m = {};
    const LONG style = ::GetWindowLongW(r.window, GWL_STYLE);
    // A hidden bar returns all zeros, and the painters stop at the empty bar rectangle.
    if (!(style & (vertical ? WS_VSCROLL : WS_HSCROLL))) return m;
    RECT window, client;
    ::GetWindowRect(r.window, &window);
    ::GetClientRect(r.window, &client);
    ::MapWindowPoints(r.window, nullptr, (POINT*)&client, 2);
    // The bar lies just outside the client area. It is worked out in screen coordinates and then
    // moved by the window's corner, since a window DC has its origin there.
    RECT bar;
    if (vertical)
        bar = r.leftScrollBar ? RECT{client.left - kThickness, client.top, client.left, client.bottom}
                              : RECT{client.right, client.top, client.right + kThickness, client.bottom};
    else
        bar = {client.left, client.bottom, client.right, client.bottom + kThickness};
    ::OffsetRect(&bar, -window.left, -window.top);
    m.bar = bar;

    const int start = Along(bar, vertical), length = Length(bar, vertical);
    // For a length of 232 the arrows take 0 to 16 and 216 to 232, leaving a track of 200.
    m.firstArrow = Span(bar, vertical, start, start + kArrow);
    m.secondArrow = Span(bar, vertical, start + length - kArrow, start + length);
    m.track = Span(bar, vertical, start + kArrow, start + length - kArrow);

    const SCROLLINFO& si = vertical ? r.vert : r.horz;
    // A page of 0 or an empty range leaves the thumb rectangle empty.
    if (si.nPage != 0 && si.nMin < si.nMax) {
        const int track = length - 2 * kArrow;
        // With range 0 to 99, page 10 and a track of 200, the thumb is 10 * 200 / 100 = 20 long
        // and 180 pixels stay free. The last position is 90, so position 45 gives an offset of 45
        // * 180 / 90 = 90. The clamps hold a stray position inside the track. A page covering the
        // whole range makes the divisor 0; MulDiv then returns -1, which becomes 0.
        const int thumb = std::max(kMinThumb, ::MulDiv((int)si.nPage, track, si.nMax - si.nMin + 1));
        const int free = track - thumb;
        const int offset =
            std::min(free, std::max(0, ::MulDiv(si.nPos - si.nMin, free, si.nMax - si.nMin - (int)si.nPage + 1)));
        const int from = start + kArrow + offset;
        m.thumb = Span(bar, vertical, from, from + thumb);
    }
    return m;
}

void PaintTrackAndThumb(HDC dc, const ScrollBarRecord& r, bool vertical, int look) {
    const Metrics m = Measure(r, vertical);
    if (IsEmpty(m.bar)) return;
    WithSkin(dc, r, [&](HDC skin) {
        // With no thumb, too little room for it, or a disabled bar, the track is drawn in one
        // piece.
        if (IsEmpty(m.thumb) || Length(m.track, vertical) < Length(m.thumb, vertical) || look == kDisabledLook) {
            StretchTrack(dc, skin, m.track, vertical);
            return;
        }
        // The track is drawn on either side of the thumb and not beneath it, so the thumb doesn't
        // flash on a repaint.
        StretchTrack(dc, skin, Span(m.bar, vertical, Along(m.track, vertical), Along(m.thumb, vertical)), vertical);
        StretchTrack(dc, skin,
                     Span(m.bar, vertical, Along(m.thumb, vertical) + Length(m.thumb, vertical),
                          Along(m.track, vertical) + Length(m.track, vertical)),
                     vertical);
        DrawThumb(dc, skin, m.thumb, vertical, look);
    });
}

void PaintWholeBar(HDC dc, const ScrollBarRecord& r, bool vertical) {
    const Metrics m = Measure(r, vertical);
    if (IsEmpty(m.bar)) return;
    int saved = 0;
    if (!IsEmpty(m.thumb)) {
        PaintTrackAndThumb(dc, r, vertical, BarLook(r, vertical));
        // The thumb is already painted; excluding it from the clip keeps the track fill below from
        // covering it. RestoreDC lifts the exclusion before the arrows are drawn.
        saved = ::SaveDC(dc);
        ::ExcludeClipRect(dc, m.thumb.left, m.thumb.top, m.thumb.right, m.thumb.bottom);
    }
    WithSkin(dc, r, [&](HDC skin) { StretchTrack(dc, skin, m.track, vertical); });
    if (saved) ::RestoreDC(dc, saved);
    WithSkin(dc, r, [&](HDC skin) {
        const DWORD bits = ArrowBits(r, vertical);
        // Each arrow follows its own bit: with only ESB_DISABLE_RTDN set, the first uses cell 0
        // and the second cell 7.
        const POINT first = CellOrigin((bits & ESB_DISABLE_LTUP) ? kDisabledLook : 0, vertical);
        const POINT second = CellOrigin(4 + ((bits & ESB_DISABLE_RTDN) ? kDisabledLook : 0), vertical);
        ::BitBlt(dc, m.firstArrow.left, m.firstArrow.top, kArrow, kArrow, skin, first.x, first.y, SRCCOPY);
        ::BitBlt(dc, m.secondArrow.left, m.secondArrow.top, kArrow, kArrow, skin, second.x, second.y, SRCCOPY);
    });
}

void RepaintTrackAndThumb(const ScrollBarRecord& r, bool vertical) {
    // The bar is outside the client area, which a client DC could not reach.
    HDC dc = ::GetWindowDC(r.window);
    if (dc == nullptr) return;
    PaintTrackAndThumb(dc, r, vertical, BarLook(r, vertical));
    ::ReleaseDC(r.window, dc);
}

void RepaintWholeBar(const ScrollBarRecord& r, bool vertical) {
    HDC dc = ::GetWindowDC(r.window);
    if (dc == nullptr) return;
    PaintWholeBar(dc, r, vertical);
    ::ReleaseDC(r.window, dc);
}

}  // namespace scroll_bar

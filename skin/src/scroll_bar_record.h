// The emulated state of one registered window and the painters of its bars.
#pragma once

#include <windows.h>

struct ScrollBarRecord {
    HWND window;
    // Bits 0-1: ESB_DISABLE_LTUP / ESB_DISABLE_RTDN of the horizontal bar; bits 2-3: the vertical bar's.
    DWORD arrowFlags;
    SCROLLINFO horz;
    SCROLLINFO vert;
    BOOL leftScrollBar;
    HBITMAP skin;
    // A bitmap loaded from a file by SkinSB_Init belongs to the record.
    BOOL ownsSkin;
};

namespace scroll_bar {

ScrollBarRecord* Find(HWND hwnd);

// The bar's arrow-disable bits (ESB_DISABLE_LTUP | ESB_DISABLE_RTDN).
inline DWORD ArrowBits(const ScrollBarRecord& r, bool vertical) {
    return vertical ? (r.arrowFlags >> 2) & 3 : r.arrowFlags & 3;
}

struct Metrics {
    RECT bar;          // window-DC coordinates; empty when the bar is hidden
    RECT firstArrow;
    RECT secondArrow;
    RECT track;        // between the arrows
    RECT thumb;        // empty when there is none
};
Metrics Measure(const ScrollBarRecord& r, bool vertical);

void PaintTrackAndThumb(HDC dc, const ScrollBarRecord& r, bool vertical, int look);
void PaintWholeBar(HDC dc, const ScrollBarRecord& r, bool vertical);
// Takes a window DC and paints the track and thumb (look 3 when an arrow is disabled).
void RepaintTrackAndThumb(const ScrollBarRecord& r, bool vertical);
void RepaintWholeBar(const ScrollBarRecord& r, bool vertical);

}  // namespace scroll_bar

// The SkinSB_ exports: registration and the emulated scroll-bar state.
#include "skin/SkinScrollBar.h"

#include <cstdlib>

#include "scroll_bar_record.h"

namespace {

// The record's pointer is kept as a property on the window itself, so no separate table is needed.
const wchar_t kProperty[] = L"SkinScrollBar";
constexpr UINT kInfoMask = SIF_ALL | SIF_DISABLENOSCROLL;

// Makes the system recalculate the non-client area, and so the room for the bars, without moving,
// resizing or activating the window.
void FrameChanged(HWND hwnd) {
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

DWORD StyleBit(bool vertical) { return vertical ? WS_VSCROLL : WS_HSCROLL; }
bool HasStyle(HWND hwnd, DWORD bits) { return (::GetWindowLongW(hwnd, GWL_STYLE) & bits) != 0; }

// Changes the style only; the layout follows once FrameChanged is called.
void SetStyleBits(HWND hwnd, DWORD bits, bool on) {
    const LONG style = ::GetWindowLongW(hwnd, GWL_STYLE);
    ::SetWindowLongW(hwnd, GWL_STYLE, on ? (style | (LONG)bits) : (style & ~(LONG)bits));
}

BOOL Register(HWND hwnd, HBITMAP skin, BOOL ownsSkin) {
    // Zeroed memory means both arrows of each bar start enabled, and a bar without its style bit
    // starts with an empty range.
    auto* r = static_cast<ScrollBarRecord*>(std::calloc(1, sizeof(ScrollBarRecord)));
    if (r == nullptr) return FALSE;
    r->window = hwnd;
    for (SCROLLINFO* si : {&r->horz, &r->vert}) {
        // GetScrollInfo needs the size and the mask filled in before the call.
        si->cbSize = sizeof(SCROLLINFO);
        si->fMask = kInfoMask;
    }
    if (HasStyle(hwnd, WS_HSCROLL)) ::GetScrollInfo(hwnd, SB_HORZ, &r->horz);
    if (HasStyle(hwnd, WS_VSCROLL)) ::GetScrollInfo(hwnd, SB_VERT, &r->vert);
    r->horz.fMask = r->vert.fMask = kInfoMask;
    r->leftScrollBar = (::GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
    r->skin = skin;
    r->ownsSkin = ownsSkin;
    // On failure only the record is freed. The bitmap stays with the caller, and SkinSB_Init
    // deletes the one it loaded.
    if (!::SetPropW(hwnd, kProperty, r)) {
        std::free(r);
        return FALSE;
    }
    // Comes after the property is set, so messages sent by the frame change already find the
    // record.
    FrameChanged(hwnd);
    return TRUE;
}

// The flags of SB_HORZ, SB_VERT or SB_BOTH: set bits accumulate, 0 clears; a bar
// whose flags changed is repainted whole. Whether any flag changed.
BOOL UpdateArrows(ScrollBarRecord& r, int bar, UINT arrows) {
    HDC dc = ::GetWindowDC(r.window);
    // Without a DC the flags are left as they were.
    if (dc == nullptr) return FALSE;
    BOOL changed = FALSE;
    for (const bool vertical : {false, true}) {
        if (bar != SB_BOTH && bar != (vertical ? SB_VERT : SB_HORZ)) continue;
        // Disabling the vertical up arrow (1) sets bit 2, value 4; disabling the down arrow (2)
        // afterwards adds 8, giving 12.
        const int shift = vertical ? 2 : 0;
        const DWORD before = r.arrowFlags;
        // Since bits only add up, passing ESB_DISABLE_LTUP after ESB_DISABLE_BOTH leaves both
        // arrows disabled. ESB_ENABLE_BOTH has to come first.
        if (arrows == ESB_ENABLE_BOTH)
            r.arrowFlags &= ~(3u << shift);
        else
            r.arrowFlags |= (arrows & 3) << shift;
        if (r.arrowFlags != before) {
            changed = TRUE;
            // A hidden bar keeps its new flags and shows them when it is next painted.
            if (HasStyle(r.window, StyleBit(vertical))) scroll_bar::PaintWholeBar(dc, r, vertical);
        }
    }
    ::ReleaseDC(r.window, dc);
    return changed;
}

// Null for an unregistered window as well as for SB_CTL and SB_BOTH, so callers need a single
// check.
SCROLLINFO* BarInfo(ScrollBarRecord* r, int bar) {
    if (r == nullptr) return nullptr;
    if (bar == SB_HORZ) return &r->horz;
    if (bar == SB_VERT) return &r->vert;
    return nullptr;
}

}  // namespace

ScrollBarRecord* scroll_bar::Find(HWND hwnd) {
    return hwnd ? static_cast<ScrollBarRecord*>(::GetPropW(hwnd, kProperty)) : nullptr;
}

BOOL SkinSB_InitH(HWND hwnd, HBITMAP skin) {
    if (!::IsWindow(hwnd) || skin == nullptr) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A second registration would replace the property and lose the first record.
    if (scroll_bar::Find(hwnd)) return FALSE;
    // FALSE leaves the bitmap with the caller, who must keep it alive until SkinSB_Uninit.
    return Register(hwnd, skin, FALSE);
}

BOOL SkinSB_Init(HWND hwnd, LPCWSTR bitmapFile) {
    if (!::IsWindow(hwnd)) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (scroll_bar::Find(hwnd) || bitmapFile == nullptr) return FALSE;
    auto skin = (HBITMAP)::LoadImageW(nullptr, bitmapFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (Register(hwnd, skin, TRUE)) return TRUE;
    if (skin) ::DeleteObject(skin);
    return FALSE;
}

BOOL SkinSB_Uninit(HWND hwnd) {
    ScrollBarRecord* r = scroll_bar::Find(hwnd);
    if (r == nullptr) return FALSE;
    // Copied because the record is freed before the system's bars get their values back.
    SCROLLINFO vert = r->vert, horz = r->horz;
    const DWORD flags = r->arrowFlags;
    ::RemovePropW(hwnd, kProperty);
    // The property is already gone here, so Find returns null for messages sent by the calls
    // below.
    if (r->ownsSkin && r->skin) ::DeleteObject(r->skin);
    std::free(r);
    // The emulated range, page and position go back to the real bars. The stored arrow bits
    // already are ESB_ values, so they only need shifting.
    vert.cbSize = horz.cbSize = sizeof(SCROLLINFO);
    vert.fMask = horz.fMask = kInfoMask;
    ::SetScrollInfo(hwnd, SB_VERT, &vert, TRUE);
    ::EnableScrollBar(hwnd, SB_VERT, (flags >> 2) & 3);
    ::SetScrollInfo(hwnd, SB_HORZ, &horz, TRUE);
    ::EnableScrollBar(hwnd, SB_HORZ, flags & 3);
    return TRUE;
}

BOOL SkinSB_IsValid(HWND hwnd) { return scroll_bar::Find(hwnd) != nullptr; }

BOOL SkinSB_GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO si) {
    // The size must match exactly; the caller has to set cbSize.
    if (si == nullptr || si->cbSize != sizeof(SCROLLINFO)) return FALSE;
    const SCROLLINFO* st = BarInfo(scroll_bar::Find(hwnd), bar);
    if (st == nullptr) return FALSE;
    // Only the fields named in fMask are written. A mask that names none of them gives FALSE.
    BOOL copied = FALSE;
    if (si->fMask & SIF_PAGE) si->nPage = st->nPage, copied = TRUE;
    if (si->fMask & SIF_POS) si->nPos = st->nPos, copied = TRUE;
    if (si->fMask & SIF_TRACKPOS) si->nTrackPos = st->nTrackPos, copied = TRUE;
    if (si->fMask & SIF_RANGE) si->nMin = st->nMin, si->nMax = st->nMax, copied = TRUE;
    return copied;
}

int SkinSB_SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO si, BOOL redraw) {
    ScrollBarRecord* r = scroll_bar::Find(hwnd);
    if (r == nullptr || bar == SB_CTL || si == nullptr) return 0;
    const bool vertical = bar == SB_VERT;
    SCROLLINFO& st = vertical ? r->vert : r->horz;
    const DWORD bit = StyleBit(vertical);
    const bool shown = HasStyle(hwnd, bit);
    const bool redrawCounts = redraw && ::IsWindowVisible(hwnd);
    // A hidden bar reacts only to a call that brings a range.
    if (!(si->fMask & SIF_RANGE) && !shown) return 0;

    // Working copies: the steps below add fields and mask bits that the caller did not pass, and
    // si must stay unchanged.
    SCROLLINFO req = *si;
    UINT mask = req.fMask;
    const int posBefore = st.nPos;
    bool changed = false;
    if (mask & SIF_RANGE) {
        // A reversed range shrinks to the single value nMin.
        if (req.nMax < req.nMin) req.nMax = req.nMin;
        if (req.nMin != st.nMin || req.nMax != st.nMax) {
            st.nMin = req.nMin;
            st.nMax = req.nMax;
            changed = true;
            // A new range sends the stored page and position through the limits below, even if the
            // caller gave neither. Shrinking 0..99 to 0..49 with page 10 and position 80 keeps the
            // page and moves the position to 40.
            if (!(mask & SIF_PAGE)) mask |= SIF_PAGE, req.nPage = st.nPage;
            if (!(mask & SIF_POS)) mask |= SIF_POS, req.nPos = st.nPos;
        }
    }
    if (mask & SIF_PAGE) {
        const UINT span = (UINT)std::abs(st.nMax - st.nMin) + 1;
        // The page can't exceed the number of values in the range: at most 50 for 0..49.
        const UINT page = req.nPage < span ? req.nPage : span;
        if (page != st.nPage) {
            st.nPage = page;
            changed = true;
            if (!(mask & SIF_POS)) mask |= SIF_POS, req.nPos = st.nPos;
        }
    }
    if (mask & SIF_POS) {
        int pos = st.nMin;
        if (req.nPos >= st.nMin) {
            // The last position still shows a full page: for 0..49 and page 10 it is 49 - 9 = 40.
            // A page as large as the range leaves nMin as the only position.
            const int limit = st.nPage == 0 ? st.nMax : st.nMax - ((int)st.nPage - 1);
            pos = req.nPos < limit ? req.nPos : limit;
        }
        if (pos != st.nPos) st.nPos = pos, changed = true;
    }
    if ((mask & SIF_TRACKPOS) && req.nTrackPos != st.nTrackPos) st.nTrackPos = req.nTrackPos, changed = true;

    bool show = shown;
    // Uses the widened mask, so a changed range or page decides again. For 0..49 a page of 49
    // still needs the bar, while a page of 50 shows everything and hides it.
    if (mask & SIF_RANGE)
        show = st.nMax != st.nMin && (int)st.nPage <= st.nMax - st.nMin;
    else if (mask & SIF_PAGE)
        show = (int)st.nPage <= st.nMax - st.nMin;
    // Returned when nothing changed and no repaint took place, or when the bar appears or
    // vanishes: the earlier position if the caller passed one, else the current one. The other
    // paths return the stored position.
    const int reported = (si->fMask & SIF_POS) ? posBefore : st.nPos;
    const bool keepBar = (si->fMask & SIF_DISABLENOSCROLL) != 0;

    if (!changed && !keepBar) {
        if (shown && redrawCounts) {
            scroll_bar::RepaintTrackAndThumb(*r, vertical);
            return st.nPos;
        }
        return reported;
    }
    SetStyleBits(hwnd, bit, show);
    // With SIF_DISABLENOSCROLL a visible bar stays. The style bit that may just have been cleared
    // is set again, and the arrows are disabled instead when there is nothing to scroll.
    if (keepBar && shown) {
        SetStyleBits(hwnd, bit, true);
        const bool scrollable = (int)st.nPage <= st.nMax - st.nMin;
        UpdateArrows(*r, vertical ? SB_VERT : SB_HORZ, scrollable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
        if (scrollable && redrawCounts) scroll_bar::RepaintTrackAndThumb(*r, vertical);
    } else if (keepBar) {
        if (show && redrawCounts) scroll_bar::RepaintTrackAndThumb(*r, vertical);
    } else if (show != shown) {
        // The client area changes size here, so the frame is recalculated rather than only the bar
        // repainted.
        FrameChanged(hwnd);
        return reported;
    } else if (shown && redrawCounts) {
        scroll_bar::RepaintTrackAndThumb(*r, vertical);
    }
    return st.nPos;
}

int SkinSB_GetScrollPos(HWND hwnd, int bar) {
    const SCROLLINFO* st = BarInfo(scroll_bar::Find(hwnd), bar);
    return st ? st->nPos : 0;
}

int SkinSB_SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    ScrollBarRecord* r = scroll_bar::Find(hwnd);
    SCROLLINFO* st = BarInfo(r, bar);
    if (st == nullptr) return 0;
    const int old = st->nPos;
    // Stored without the limits that SkinSB_SetScrollInfo applies; Measure only keeps the drawn
    // thumb inside the track.
    st->nPos = pos;
    // For a hidden bar Measure returns an empty rectangle, and nothing is painted.
    if (redraw) scroll_bar::RepaintWholeBar(*r, bar == SB_VERT);
    return old;
}

BOOL SkinSB_GetScrollRange(HWND hwnd, int bar, LPINT min, LPINT max) {
    const SCROLLINFO* st = BarInfo(scroll_bar::Find(hwnd), bar);
    if (st == nullptr || min == nullptr || max == nullptr) return FALSE;
    *min = st->nMin;
    *max = st->nMax;
    return TRUE;
}

BOOL SkinSB_SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    ScrollBarRecord* r = scroll_bar::Find(hwnd);
    SCROLLINFO* st = BarInfo(r, bar);
    if (st == nullptr) return FALSE;
    const bool vertical = bar == SB_VERT;
    st->nMin = min;
    st->nMax = max;
    // The range 0..0 hides a visible bar. Other ranges leave the style alone, so they don't bring
    // a hidden bar back.
    if (min == 0 && max == 0 && HasStyle(hwnd, StyleBit(vertical))) {
        SetStyleBits(hwnd, StyleBit(vertical), false);
        FrameChanged(hwnd);
    }
    if (redraw) scroll_bar::RepaintWholeBar(*r, vertical);
    return TRUE;
}

BOOL SkinSB_ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    // The window needs no record here, since only its style is changed. An unknown bar value
    // leaves bits at 0 and changes nothing.
    DWORD bits = 0;
    if (bar == SB_HORZ) bits = WS_HSCROLL;
    else if (bar == SB_VERT) bits = WS_VSCROLL;
    else if (bar == SB_BOTH) bits = WS_HSCROLL | WS_VSCROLL;
    else if (bar == SB_CTL) {
        ::ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    const DWORD style = (DWORD)::GetWindowLongW(hwnd, GWL_STYLE);
    // Showing counts as a change if a requested bit is missing, hiding if one is set. With SB_BOTH
    // and only the vertical bar visible, both do; otherwise the frame isn't recalculated
    // needlessly.
    const bool change = show ? (style & bits) != bits : (style & bits) != 0;
    if (bits != 0 && change) {
        SetStyleBits(hwnd, bits, show != FALSE);
        FrameChanged(hwnd);
    }
    return TRUE;
}

BOOL SkinSB_EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
    ScrollBarRecord* r = scroll_bar::Find(hwnd);
    if (r == nullptr || bar == SB_CTL) return FALSE;
    // TRUE only if a flag really changed, so repeating the same call gives FALSE.
    return UpdateArrows(*r, bar, arrows);
}

// CSkinScrollWnd: wrapping a window in the frame, mirroring its scroll state into
// the skin bars and sending their scrolling back.
#include "controls/SkinScrollWnd.h"

IMPLEMENT_DYNAMIC(CSkinScrollWnd, CWnd)

BEGIN_MESSAGE_MAP(CSkinScrollWnd, CWnd)
    ON_MESSAGE(WM_SKINSCROLL_LAYOUT, OnLayout)
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
// The hosted window's own GWLP_USERDATA belongs to its code; the frame is kept
// in a property instead.
const wchar_t kFrameProperty[] = L"SkinScrollWnd.Frame";
// The hosted window can change its scroll information without a message the frame sees, so it is
// also compared every 500 ms.
const UINT_PTR kMirrorTimer = 100;
const int kLimitId = 200, kHorzId = 100, kVertId = 101;
}  // namespace

// Returns null for a window that is not wrapped, including one that Detach has released.
CSkinScrollWnd* CSkinScrollWnd::FromHosted(HWND hHosted) {
    return static_cast<CSkinScrollWnd*>(::GetPropW(hHosted, kFrameProperty));
}

// Returns null for a missing window, one already wrapped, or a failure in Wrap. A frame that was
// returned is deleted along with its window, so the caller must not delete it.
CSkinScrollWnd* CSkinScrollWnd::Attach(CWnd* pHosted, HBITMAP hBitmap) {
    if (pHosted == nullptr || pHosted->m_hWnd == nullptr || FromHosted(pHosted->m_hWnd) != nullptr) return nullptr;
    CSkinScrollWnd* frame = new CSkinScrollWnd;
    if (!frame->Wrap(pHosted, hBitmap)) {
        if (frame->m_hWnd != nullptr)
            frame->DestroyWindow();  // deletes it
        else
            delete frame;
        return nullptr;
    }
    return frame;
}

// Builds three levels: the frame takes the hosted window's place, m_wndLimit inside it clips, and
// the hosted window becomes a child of m_wndLimit. The skin bars are siblings of m_wndLimit, so
// they are not clipped by it.
BOOL CSkinScrollWnd::Wrap(CWnd* pHosted, HBITMAP hBitmap) {
    m_hBitmap = hBitmap;
    BITMAP bm = {};
    if (hBitmap != nullptr && ::GetObject(hBitmap, sizeof(bm), &bm) != 0) m_nCell = bm.bmWidth / 9;
    CWnd* parent = pHosted->GetParent();
    CRect rc;
    pHosted->GetWindowRect(&rc);
    if (parent != nullptr) parent->ScreenToClient(&rc);
    // The frame takes over the control ID, so a lookup by ID in the old parent now finds the
    // frame.
    const UINT id = pHosted->GetDlgCtrlID();

    DWORD style = WS_CHILD | 0x100 | (pHosted->GetStyle() & WS_VISIBLE), exStyle = 0;
    CSize inner = rc.Size();
    // Borders move from the hosted window to the frame, so that they enclose the skin bars too.
    // The inner size shrinks to match: 200 by 100 with a border of 1 leaves 198 by 98.
    if (pHosted->GetStyle() & WS_BORDER) {
        pHosted->ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
        inner -= CSize(2 * ::GetSystemMetrics(SM_CXBORDER), 2 * ::GetSystemMetrics(SM_CYBORDER));
        style |= WS_BORDER;
    }
    if (pHosted->GetExStyle() & WS_EX_CLIENTEDGE) {
        pHosted->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
        inner -= CSize(2 * ::GetSystemMetrics(SM_CXEDGE), 2 * ::GetSystemMetrics(SM_CYEDGE));
        exStyle |= WS_EX_CLIENTEDGE;
    }
    if (pHosted->GetExStyle() & WS_EX_TOOLWINDOW) exStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;

    LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
    if (!CreateEx(exStyle, cls, L"SkinScrollBarFrame", style, rc, parent, id)) return FALSE;
    // Created before the bars and so first among the children, which is how OnSize finds it.
    if (!m_wndLimit.Create(cls, L"LIMIT", WS_CHILD | WS_VISIBLE, CRect(0, 0, inner.cx, inner.cy), this, kLimitId))
        return FALSE;
    // The bars start hidden and without size; ArrangeBars places and shows them as the hosted
    // window's styles require.
    if (!m_sbHorz.Create(WS_CHILD, CRect(0, 0, 0, 0), this, kHorzId) ||
        !m_sbVert.Create(WS_CHILD | SBS_VERT, CRect(0, 0, 0, 0), this, kVertId))
        return FALSE;
    m_sbHorz.SetBitmap(hBitmap);
    m_sbVert.SetBitmap(hBitmap);

    m_hHosted = pHosted->m_hWnd;
    pHosted->SetParent(&m_wndLimit);
    ::SetPropW(m_hHosted, kFrameProperty, this);
    // The property must already be set here, since SkinScrollWndProc finds the frame through it
    // and would otherwise hand messages to DefWindowProcW.
    m_pPrevProc = (WNDPROC)::SetWindowLongPtrW(m_hHosted, GWLP_WNDPROC, (LONG_PTR)SkinScrollWndProc);
    // The move recalculates the hosted window's frame through the new procedure.
    ::SetWindowPos(m_hHosted, nullptr, 0, 0, inner.cx, inner.cy, SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
    SetTimer(kMirrorTimer, 500, nullptr);
    return TRUE;
}

void CSkinScrollWnd::SetBitmap(HBITMAP hBitmap) {
    m_hBitmap = hBitmap;
    BITMAP bm = {};
    if (hBitmap != nullptr && ::GetObject(hBitmap, sizeof(bm), &bm) != 0) m_nCell = bm.bmWidth / 9;
    m_sbHorz.SetBitmap(hBitmap);
    m_sbVert.SetBitmap(hBitmap);
    // The frame change makes the hosted window recalculate its client area, which brings
    // ArrangeBars in with the new cell size.
    if (m_hHosted != nullptr)
        ::SetWindowPos(m_hHosted, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    Invalidate();
}

// With giveBack the hosted window returns to the frame's parent, at the frame's present place, and
// the frame is destroyed. Without it only the procedure, the property and the timer are undone.
void CSkinScrollWnd::Detach(bool giveBack) {
    if (m_hHosted == nullptr) return;
    HWND hosted = m_hHosted;
    // Cleared first, so the second call that comes through OnDestroy, when DestroyWindow runs
    // below, returns at once.
    m_hHosted = nullptr;
    KillTimer(kMirrorTimer);
    ::SetWindowLongPtrW(hosted, GWLP_WNDPROC, (LONG_PTR)m_pPrevProc);
    ::RemovePropW(hosted, kFrameProperty);
    if (!giveBack) return;
    CRect rc;
    GetWindowRect(&rc);
    CWnd* parent = GetParent();
    if (parent != nullptr) parent->ScreenToClient(&rc);
    ::SetParent(hosted, parent != nullptr ? parent->m_hWnd : nullptr);
    ::MoveWindow(hosted, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
    DestroyWindow();  // deletes the frame
}

void CSkinScrollWnd::OnDestroy() {
    // Destroyed with its parent: the hosted window goes too, only its procedure is put back.
    Detach(false);
    CWnd::OnDestroy();
}

// Copies one standard bar's state to its skin bar. Unless redrawAlways is set, equal values are
// not sent, which avoids repainting on each timer tick.
void CSkinScrollWnd::MirrorBar(CSkinScrollBar& bar, int nBar, bool redrawAlways) {
    SCROLLINFO si = {sizeof(si), SIF_ALL};
    if (!::GetScrollInfo(m_hHosted, nBar, &si)) return;
    SCROLLINFO mine = {sizeof(mine), SIF_ALL};
    bar.SendMessage(SBM_GETSCROLLINFO, 0, (LPARAM)&mine);
    if (redrawAlways || si.nMin != mine.nMin || si.nMax != mine.nMax || si.nPage != mine.nPage || si.nPos != mine.nPos) {
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        bar.SendMessage(SBM_SETSCROLLINFO, TRUE, (LPARAM)&si);
    }
    // With a range from 0 to 99, a page of 100 leaves nothing to scroll and disables the bar,
    // while a page of 99 keeps it enabled.
    bar.EnableWindow(si.nMax >= (int)si.nPage);
}

void CSkinScrollWnd::MirrorScrollInfo() {
    const LONG style = ::GetWindowLongW(m_hHosted, GWL_STYLE);
    if (style & WS_VSCROLL) MirrorBar(m_sbVert, SB_VERT, false);
    if (style & WS_HSCROLL) MirrorBar(m_sbHorz, SB_HORZ, false);
}

// Widens the client area over the standard bars so that only a cell's width of
// them remains, which the clipping child cuts off; the skin bars take that strip.
void CSkinScrollWnd::ArrangeBars(NCCALCSIZE_PARAMS* params) {
    const LONG style = ::GetWindowLongW(m_hHosted, GWL_STYLE);
    const bool left = (::GetWindowLongW(m_hHosted, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
    const bool vert = (style & WS_VSCROLL) != 0, horz = (style & WS_HSCROLL) != 0;
    RECT& client = params->rgrc[0];
    if (vert) {
        // With a standard bar 17 wide and a cell of 13, the client area grows by 4, and 13 pixels
        // of the bar remain.
        const int extra = ::GetSystemMetrics(SM_CXVSCROLL) - m_nCell;
        if (left)
            client.left -= extra;
        else
            client.right += extra;
    }
    if (horz) client.bottom += ::GetSystemMetrics(SM_CYHSCROLL) - m_nCell;

    CRect frame;
    GetClientRect(&frame);
    const int c = m_nCell;
    if (vert) {
        const int x = left ? 0 : frame.right - c;
        // When both bars show, the vertical one stops a cell above the bottom, which leaves the
        // corner square to OnPaint.
        m_sbVert.SetWindowPos(nullptr, x, 0, c, frame.bottom - (horz ? c : 0), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else {
        m_sbVert.ShowWindow(SW_HIDE);
    }
    if (horz) {
        const int x = vert && left ? c : 0;
        const int width = frame.right - (vert ? c : 0);
        m_sbHorz.SetWindowPos(nullptr, x, frame.bottom - c, width, c, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else {
        m_sbHorz.ShowWindow(SW_HIDE);
    }
    // 0 means no corner, 1 the bottom left, 2 the bottom right.
    m_nCorner = vert && horz ? (left ? 1 : 2) : 0;
    // Posted because this runs inside the hosted window's WM_NCCALCSIZE; OnLayout moves the
    // windows after that has finished.
    PostMessage(WM_SKINSCROLL_LAYOUT, vert ? WS_VSCROLL : 0, left ? WS_EX_LEFTSCROLLBAR : 0);
}

LRESULT CALLBACK SkinScrollWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CSkinScrollWnd* frame = CSkinScrollWnd::FromHosted(hWnd);
    if (frame == nullptr) return ::DefWindowProcW(hWnd, message, wParam, lParam);
    // Copied now, because Detach(true) destroys the frame and the call below still needs the
    // procedure.
    WNDPROC prev = frame->m_pPrevProc;
    if (message == WM_DESTROY) {
        frame->Detach(true);
        return ::CallWindowProcW(prev, hWnd, message, wParam, lParam);
    }
    // The original procedure goes first, so that ArrangeBars adjusts the client rectangle it has
    // already computed.
    const LRESULT result = ::CallWindowProcW(prev, hWnd, message, wParam, lParam);
    // m_bOp is set while the frame itself moves or scrolls the hosted window, and the messages
    // this causes are not to be mirrored.
    if (frame->m_bOp || CSkinScrollWnd::FromHosted(hWnd) != frame) return result;
    // Erasing often accompanies a change of content or scroll position, so the bars are compared
    // here without waiting for the timer.
    if (message == WM_ERASEBKGND) frame->MirrorScrollInfo();
    // Only with a nonzero wParam does lParam point to NCCALCSIZE_PARAMS; otherwise it is a single
    // RECT.
    if (message == WM_NCCALCSIZE && wParam) frame->ArrangeBars(reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
    return result;
}

// Shrinks m_wndLimit to the area beside the skin bars, which cuts off what remains of the standard
// ones. wParam and lParam carry the styles found by ArrangeBars.
LRESULT CSkinScrollWnd::OnLayout(WPARAM wParam, LPARAM lParam) {
    if (m_hHosted == nullptr) return 0;
    m_bOp = true;
    CRect rc;
    GetClientRect(&rc);
    const int c = m_nCell;
    if (m_sbHorz.GetStyle() & WS_VISIBLE) rc.bottom -= c;
    int offset = 0;
    if (wParam & WS_VSCROLL) {
        if (lParam & WS_EX_LEFTSCROLLBAR) {
            rc.left += c;
            // A bar on the left occupies the hosted window's first pixels, so the window is
            // shifted a cell to the left, out of the clipped area.
            offset = -c;
        } else {
            rc.right -= c;
        }
    }
    m_wndLimit.MoveWindow(&rc, TRUE);
    ::SetWindowPos(m_hHosted, nullptr, offset, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_bOp = false;
    return 0;
}

void CSkinScrollWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // An empty size, as when minimised, leaves the children as they are.
    if (cx == 0 || cy == 0) return;
    if (CWnd* first = GetWindow(GW_CHILD)) first->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Passes a skin bar's message on with a zero lParam, as a standard bar sends it. Mirroring is held
// back during the call and done once afterwards.
void CSkinScrollWnd::ForwardScroll(UINT message, UINT nSBCode, UINT nPos, CSkinScrollBar& bar, int nBar) {
    if (m_hHosted == nullptr) return;
    m_bOp = true;
    ::SendMessageW(m_hHosted, message, MAKEWPARAM(nSBCode, nPos), 0);
    m_bOp = false;
    // While the thumb is dragged the bar draws it by itself. On release the mirrored position
    // arrives before EndPress compares it with the tracked one.
    if (nSBCode != SB_THUMBTRACK) MirrorBar(bar, nBar, true);
}

void CSkinScrollWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) { ForwardScroll(WM_VSCROLL, nSBCode, nPos, m_sbVert, SB_VERT); }

void CSkinScrollWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { ForwardScroll(WM_HSCROLL, nSBCode, nPos, m_sbHorz, SB_HORZ); }

void CSkinScrollWnd::OnPaint() {
    CPaintDC dc(this);
    if (m_nCorner == 0 || m_hBitmap == nullptr) return;
    CRect rc;
    GetClientRect(&rc);
    const int c = m_nCell;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    HGDIOBJ old = ::SelectObject(mem.m_hDC, m_hBitmap);
    const int x = m_nCorner == 1 ? 0 : rc.right - c;
    // Column 8 holds the corner pieces, row 0 for the right and row 1 for the left.
    dc.BitBlt(x, rc.bottom - c, c, c, &mem, 8 * c, m_nCorner == 1 ? c : 0, SRCCOPY);
    ::SelectObject(mem.m_hDC, old);
}

void CSkinScrollWnd::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kMirrorTimer || m_hHosted == nullptr) return;
    // A bar being dragged is left alone, so the timer does not repaint it under the pointer.
    if ((m_sbVert.GetStyle() & WS_VISIBLE) && !m_sbVert.IsDragging()) MirrorBar(m_sbVert, SB_VERT, false);
    if ((m_sbHorz.GetStyle() & WS_VISIBLE) && !m_sbHorz.IsDragging()) MirrorBar(m_sbHorz, SB_HORZ, false);
}

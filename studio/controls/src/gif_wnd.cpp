// CGifWnd: grid layout of the picture cells, the click frame and scrolling.
#include "controls/GifWnd.h"

#include <algorithm>

// Arranges animated pictures in a grid that adapts to the window's width. AddItem creates the
// cells, RecalcLayout works out the columns and the cell size, and GetItemRect turns an index into
// a position from those values. A click in a cell is passed on to the parent and then stored by
// Highlight as a rectangle, which OnPaint draws as a frame.
IMPLEMENT_DYNAMIC(CGifWnd, CWnd)

BEGIN_MESSAGE_MAP(CGifWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_PICTUREEX_CLICKED, OnCellClicked)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CGifWnd::~CGifWnd() {
    // The window owns its cells, which AddItem allocates with new.
    for (CPictureEx* cell : m_cells) delete cell;
    m_cells.clear();
    DestroyWindow();
}

BOOL CGifWnd::CreateGifWnd(CWnd* pParent, const RECT& rect, int baseWidth, int baseHeight) {
    if (pParent == nullptr) return FALSE;
    // The base size stays as requested, while RecalcLayout changes the cell size from it on each
    // resize.
    m_nBaseWidth = m_nCellWidth = baseWidth;
    m_nBaseHeight = m_nCellHeight = baseHeight;
    return CreateEx(0, L"#32770", L"GifWnd", WS_CHILD | WS_VISIBLE | 0x100, rect, pParent, 0);
}

RECT CGifWnd::GetItemRect(int index) const {
    // The column count is 0 when the window is narrower than one cell, and it is used as a divisor
    // below.
    const int columns = std::max(m_nColumns, 1);
    RECT rc;
    rc.left = (index % columns) * (m_nCellWidth + m_nColumnGap) + 2;
    rc.top = (index / columns) * (m_nCellHeight + m_nRowGap) + 5;
    // The rectangle comes out 2 wider and 5 taller than the cell size. With cells 100 wide, a gap
    // of 10 and three columns, index 1 runs from 112 to 214.
    rc.right = rc.left + m_nCellWidth + 2;
    rc.bottom = rc.top + m_nCellHeight + 5;
    return rc;
}

BOOL CGifWnd::AddItem(CString path) {
    // Taken before the cell is added, when the number of cells is still the new cell's index.
    const RECT rc = GetItemRect((int)m_cells.size());
    CPictureEx* cell = new CPictureEx;
    cell->Create(L"dd", WS_CHILD | WS_VISIBLE | SS_NOTIFY, rc, this, m_nNextId++);
    cell->LoadFile(path);
    cell->SetDrawRect(rc);
    cell->Play();
    m_cells.push_back(cell);
    return TRUE;
}

void CGifWnd::SelectItem(int id) {
    // IDs count from 1 here; others are ignored.
    if (id < 1 || id > (int)m_cells.size()) return;
    Highlight(m_cells[id - 1]);
}

void CGifWnd::PlayAll(bool start) {
    for (CPictureEx* cell : m_cells) {
        if (start)
            cell->Play();
        else
            cell->StopAnimation();
    }
}

void CGifWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (cx == m_rcClient.right - m_rcClient.left && cy == m_rcClient.bottom - m_rcClient.top) return;
    RecalcLayout(cx, cy);
}

void CGifWnd::RecalcLayout(int cx, int cy) {
    m_rcClient = {0, 0, cx, cy};
    const int pitch = m_nBaseWidth + m_nColumnGap;
    // The width left over is shared among the columns. With cx 650, base width 200 and gap 10, the
    // pitch is 210, which gives 3 columns, and the remaining 20 adds 6 to each, so cells are 206
    // wide.
    m_nColumns = pitch > 0 ? cx / pitch : 0;
    if (m_nColumns > 0)
        m_nCellWidth = m_nBaseWidth + (cx % pitch) / m_nColumns;
    else
        m_nCellWidth = std::max(cx - 20, 0);  // a negative width would turn the cells inside out
    // The height follows the width in proportion: a base of 200 x 150 stretched to 206 gives 150 *
    // 206 / 200 = 154. Multiplying first keeps the precision that integer division would lose.
    m_nCellHeight = m_nBaseWidth > 0 ? m_nBaseHeight * m_nCellWidth / m_nBaseWidth : m_nBaseHeight;
    for (size_t n = 0; n < m_cells.size(); ++n) {
        const RECT rc = GetItemRect((int)n);
        m_cells[n]->MoveWindow(&rc, TRUE);
        m_cells[n]->SetDrawRect(rc);
    }
}

void CGifWnd::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, RGB(29, 29, 29));
    // An empty rectangle means that no cell has been highlighted.
    if (::IsRectEmpty(&m_rcHighlight)) return;
    CPen pen(PS_SOLID, 3, RGB(255, 210, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(m_rcHighlight.left - 2, m_rcHighlight.top - 2, m_rcHighlight.right + 2, m_rcHighlight.bottom + 2);
    // The old objects are put back before pen goes out of scope, as its destructor deletes the GDI
    // pen.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void CGifWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    SCROLLINFO si = {sizeof(si), SIF_ALL};
    GetScrollInfo(SB_VERT, &si);
    const int old = si.nPos;
    int pos = old;
    switch (nSBCode) {
        case SB_LINEUP: pos -= 1; break;
        case SB_LINEDOWN: pos += 1; break;
        case SB_PAGEUP: pos -= (int)si.nPage; break;
        case SB_PAGEDOWN: pos += (int)si.nPage; break;
        case SB_THUMBTRACK: pos = si.nTrackPos; break;
        case SB_TOP: pos = si.nMin; break;
        case SB_BOTTOM: pos = si.nMax; break;
        default: break;
    }
    si.fMask = SIF_POS;
    si.nPos = pos;
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
    // Windows limits the position to the scroll range, so it is read back before the distance is
    // worked out. Going from 3 to 4 with a page of 5 scrolls the content by -5 pixels, which is
    // upwards.
    si.fMask = SIF_POS | SIF_PAGE;
    GetScrollInfo(SB_VERT, &si);
    if (si.nPos != old) ScrollWindow(0, (old - si.nPos) * (int)si.nPage);
    CWnd::OnVScroll(nSBCode, nPos, pScrollBar);
}

BOOL CGifWnd::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    return CWnd::OnMouseWheel(nFlags, zDelta, pt);
}

void CGifWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    SetFocus();
    CWnd::OnLButtonDown(nFlags, point);
}

LRESULT CGifWnd::OnCellClicked(WPARAM wParam, LPARAM lParam) {
    CWnd* parent = GetParent();
    if (parent != nullptr) parent->SendMessage(WM_PICTUREEX_CLICKED, wParam, lParam);
    // The parent has handled the click by now and may have changed the cells, so the cell is
    // looked up afresh by its ID and may be null.
    CWnd* cell = GetDlgItem((int)lParam);
    if (cell != nullptr) Highlight(static_cast<CPictureEx*>(cell));
    return 0;
}

void CGifWnd::Highlight(CPictureEx* cell) {
    CRect rc;
    cell->GetWindowRect(&rc);
    // The cell reports screen coordinates, but OnPaint draws in client coordinates.
    ScreenToClient(&rc);
    m_rcHighlight = rc;
    Invalidate(FALSE);
}

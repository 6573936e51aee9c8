// CProListCtrl: the custom-draw stages that place the bars, realigning after a
// scroll and deleting the bars with their rows.
#include "controls/ProListCtrl.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CProListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CProListCtrl, CListCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_NOTIFY_REFLECT_EX(LVN_DELETEITEM, OnDeleteItem)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
const int kBarColumn = 1;
const int kBarMaxWidth = 100;
const UINT kFirstBarId = 4096;

// The item data is the only pointer to a row's bar. It is null for a row that was never painted,
// and there is then nothing to delete.
void DeleteBar(DWORD_PTR data) {
    CProgressCtrl* bar = reinterpret_cast<CProgressCtrl*>(data);
    if (bar == nullptr) return;
    bar->DestroyWindow();
    delete bar;
}
}  // namespace

// Destroying the window here, while the object is still a CProListCtrl, lets OnDestroy run and
// delete the bars. In the base destructor that handler would no longer be reached.
CProListCtrl::~CProListCtrl() { DestroyWindow(); }

// Each reply asks for the next, finer stage: control, row, subitem, then the end of the subitem's
// painting, where the bar is placed. Dropping one reply would stop the chain and no bar would
// appear.
void CProListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
    NMLVCUSTOMDRAW* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    *pResult = 0;
    switch (draw->nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
        case CDDS_ITEMPREPAINT:
            *pResult = CDRF_NOTIFYITEMDRAW;  // also asks for each subitem
            break;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            *pResult = CDRF_NOTIFYPOSTPAINT;
            break;
        case CDDS_ITEMPOSTPAINT | CDDS_SUBITEM:
            if (draw->iSubItem == kBarColumn) {
                PlaceBar((int)draw->nmcd.dwItemSpec);
                *pResult = CDRF_SKIPDEFAULT;
            }
            break;
        default:
            break;
    }
}

// Creates the bar the first time its cell is painted and moves it on later paints. The pointer
// lives in the row's item data, so nothing else may be stored there.
void CProListCtrl::PlaceBar(int row) {
    CRect bounds;
    if (!GetSubItemRect(row, kBarColumn, LVIR_BOUNDS, bounds)) return;
    // A column 160 wide gives a bar of 100, and one 60 wide gives 60.
    bounds.right = bounds.left + std::min(bounds.Width(), kBarMaxWidth);
    CProgressCtrl* bar = GetRowBar(row);
    if (bar == nullptr) {
        bar = new CProgressCtrl;
        if (!bar->Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, bounds, this, kFirstBarId + row)) {
            delete bar;
            return;
        }
        // The starting position comes from the row number: row 13 gives 130 % 100 = 30.
        bar->SetPos((row * 10) % 100);
        SetItemData(row, (DWORD_PTR)bar);
    }
    bar->MoveWindow(&bounds, TRUE);
    bar->ShowWindow(SW_SHOW);
}

// Hides the bars of rows scrolled out of view and repaints the bar cells of the others; that
// repaint reaches PlaceBar, which moves and shows their bars. With top 5 and 10 rows per page,
// rows 5 to 14 are kept.
void CProListCtrl::RealignBars() {
    const int top = GetTopIndex(), count = GetItemCount(), end = top + GetCountPerPage();
    CRect visible;
    for (int row = 0; row < count; ++row) {
        if (row < top || row >= end) {
            if (CProgressCtrl* bar = GetRowBar(row)) bar->ShowWindow(SW_HIDE);
            continue;
        }
        CRect bounds;
        if (GetSubItemRect(row, kBarColumn, LVIR_BOUNDS, bounds)) visible.UnionRect(visible, bounds);
    }
    InvalidateRect(visible);
}

void CProListCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // The base class scrolls first, so RealignBars reads the new top row and cell positions.
    CListCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
    RealignBars();
}

void CProListCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    CListCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
    RealignBars();
}

// A deleted row takes its bar with it; the parent still hears of the deletion.
BOOL CProListCtrl::OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult) {
    NMLISTVIEW* item = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    // lParam of this notification carries the row's item data, the pointer PlaceBar stored.
    DeleteBar(item->lParam);
    *pResult = 0;
    return FALSE;
}

void CProListCtrl::OnDestroy() {
    for (int row = 0; row < GetItemCount(); ++row) {
        DeleteBar(GetItemData(row));
        // Clearing the data means a deletion notice that comes later finds null and does not
        // delete the bar twice.
        SetItemData(row, 0);
    }
    CListCtrl::OnDestroy();
}

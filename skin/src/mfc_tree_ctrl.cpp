/*
 * Draws a tree control itself and opens branches on a single click. OnPaint composes the
 * background, the row lines and the visible items in a memory bitmap, then copies the clipped part
 * to the screen. Mouse moves record the item to highlight, while DefWindowProc catches left
 * presses on a parent item's label before the standard tree sees them. SetUp fixes the row height
 * that both the item layout and the row lines rely on.
 */
#include "skin/ZDMFC_TreeCtrl.h"

#include "image_reload.h"
#include "skin/ZDST_Helper.h"

namespace {
constexpr int kRowHeight = 26;
constexpr DWORD kTreeStyles = TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS | TVS_TRACKSELECT | TVS_FULLROWSELECT;
constexpr DWORD kKey = 0xFF00FF;
}  // namespace

IMPLEMENT_DYNAMIC(ZDMFC_TreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(ZDMFC_TreeCtrl, CTreeCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_ERASEBKGND()
    ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
    ON_NOTIFY_REFLECT(NM_RCLICK, OnClick)
    ON_NOTIFY_REFLECT(TVN_SELCHANGEDW, OnSelChanged)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGW, OnItemExpanding)
END_MESSAGE_MAP()

ZDMFC_TreeCtrl::ZDMFC_TreeCtrl()
    : m_nHScroll(0),
      m_nVScroll(0),
      m_clrBack(0xFFFFFF),
      m_clrLine(0xDFDFDF),
      m_clrSelected(0xA1E7FD),
      m_clrHover(0xFFDBA3),
      m_hHoverItem(nullptr),
      m_hClickExpanded(nullptr) {}

ZDMFC_TreeCtrl::~ZDMFC_TreeCtrl() { m_imageArrow.DestroyImage(); }

// The colour setters only store their value; it shows at the next paint.
void ZDMFC_TreeCtrl::SetBackColor(COLORREF colour) { m_clrBack = colour; }
void ZDMFC_TreeCtrl::SetLineColor(COLORREF colour) { m_clrLine = colour; }
void ZDMFC_TreeCtrl::SetSelectedColor(COLORREF colour) { m_clrSelected = colour; }
void ZDMFC_TreeCtrl::SetHoverColor(COLORREF colour) { m_clrHover = colour; }

void ZDMFC_TreeCtrl::SetArrowImage(LPCWSTR path, BitmapFormat format) { ReloadImage(m_imageArrow, path, format); }
void ZDMFC_TreeCtrl::SetArrowImage(BYTE* data, DWORD length, BitmapFormat format) {
    ReloadImage(m_imageArrow, data, length, format);
}
void ZDMFC_TreeCtrl::SetArrowImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format) {
    ReloadImage(m_imageArrow, resourceName, module, format);
}

// --- items ---------------------------------------------------------------------------

HTREEITEM ZDMFC_TreeCtrl::GetCurrentSelectItem(bool onLabelOnly) {
    // The item is looked up from the mouse position at this moment, not from the tree's selection.
    // With onLabelOnly, a hit on the row outside the item's text gives null.
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    HTREEITEM item = HitTest(cursor);
    if (item == nullptr || !onLabelOnly) return item;
    CRect label;
    return GetItemRect(item, &label, TRUE) && label.PtInRect(cursor) ? item : nullptr;
}

bool ZDMFC_TreeCtrl::ExpandVerdict(HTREEITEM item) {
    return item != nullptr && (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

bool ZDMFC_TreeCtrl::ExpandListItem(HTREEITEM item) {
    if (item == nullptr) return false;
    // Opens the item and then each ancestor up to the root, so the whole path ends up open. The
    // results of Expand are ignored: a leaf item also returns true.
    for (HTREEITEM at = item; at != nullptr; at = GetParentItem(at)) Expand(at, TVE_EXPAND);
    return true;
}

// --- set-up and window ---------------------------------------------------------------

void ZDMFC_TreeCtrl::SetUp() {
    // Reached from PreSubclassWindow as well as OnCreate, because an existing window taken over by
    // subclassing gets no WM_CREATE here.
    SetItemHeight(kRowHeight);
    ModifyStyle(0, kTreeStyles);
    m_scrollBar.InitScroolBar(this);
}

void ZDMFC_TreeCtrl::PreSubclassWindow() {
    SetUp();
    CTreeCtrl::PreSubclassWindow();
}

int ZDMFC_TreeCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CTreeCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    SetUp();
    return 0;
}

void ZDMFC_TreeCtrl::OnDestroy() {
    // Undoes InitScroolBar while the tree's window still exists.
    m_scrollBar.ReleaseScrollBar(this);
    CTreeCtrl::OnDestroy();
}

void ZDMFC_TreeCtrl::OnSize(UINT nType, int cx, int cy) {
    CTreeCtrl::OnSize(nType, cx, cy);
    SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_POS};
    m_nHScroll = ::GetScrollInfo(m_hWnd, SB_HORZ, &info) ? -info.nPos : 0;
    info = {sizeof(info), SIF_RANGE | SIF_POS};
    m_nVScroll = ::GetScrollInfo(m_hWnd, SB_VERT, &info) ? -info.nPos : 0;
}

BOOL ZDMFC_TreeCtrl::OnSetCursor(CWnd*, UINT, UINT) { return TRUE; }
BOOL ZDMFC_TreeCtrl::OnEraseBkgnd(CDC*) { return TRUE; }
void ZDMFC_TreeCtrl::OnTimer(UINT_PTR nIDEvent) { CTreeCtrl::OnTimer(nIDEvent); }
void ZDMFC_TreeCtrl::OnSelChanged(NMHDR*, LRESULT* pResult) { *pResult = 0; }
// Zero lets the expansion go ahead; a nonzero result would stop it.
void ZDMFC_TreeCtrl::OnItemExpanding(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void ZDMFC_TreeCtrl::OnClick(NMHDR*, LRESULT* pResult) {
    // NM_CLICK and NM_RCLICK carry no position, hence the lookup by cursor. The standard tree does
    // not move the selection on a right click, so this makes the clicked item the selected one for
    // both buttons.
    if (HTREEITEM item = GetCurrentSelectItem(false)) SelectItem(item);
    *pResult = 0;
}

void ZDMFC_TreeCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    HTREEITEM item = HitTest(point);
    // Repaints only when the mouse reaches a different item, not on each move. Nothing needs
    // erasing, as OnPaint covers the whole client area.
    if (item != nullptr && item != m_hHoverItem) {
        m_hHoverItem = item;
        Invalidate(FALSE);
    }
    CTreeCtrl::OnMouseMove(nFlags, point);
}

// --- single-click expansion ----------------------------------------------------------

bool ZDMFC_TreeCtrl::TakePressOnLabel(LPARAM lParam, HTREEITEM& item) {
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    item = HitTest(point);
    // A leaf is left to the standard tree. A parent item is focused and selected even when the
    // press misses its label, but false then still passes the message on to the standard tree.
    if (item == nullptr || !ItemHasChildren(item)) return false;
    SetFocus();
    SelectItem(item);
    CRect label;
    return GetItemRect(item, &label, TRUE) && label.PtInRect(point);
}

// Returning 0 keeps the standard tree from acting on the press as well. On a closed item, the
// first press opens it and records it in m_hClickExpanded, so the double click that follows leaves
// it open. On an open item, the first press records nothing and the double click closes it.
LRESULT ZDMFC_TreeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        m_hClickExpanded = nullptr;
        HTREEITEM item = nullptr;
        if (TakePressOnLabel(lParam, item)) {
            if (!ExpandVerdict(item)) {
                m_hClickExpanded = item;
                Expand(item, TVE_EXPAND);
            }
            return 0;
        }
    } else if (message == WM_LBUTTONDBLCLK) {
        HTREEITEM item = nullptr;
        if (TakePressOnLabel(lParam, item)) {
            // The first click of this double click expanded it: leave it open.
            if (ExpandVerdict(item) && item != m_hClickExpanded) Expand(item, TVE_COLLAPSE);
            return 0;
        }
    }
    return CTreeCtrl::DefWindowProc(message, wParam, lParam);
}

// --- painting ------------------------------------------------------------------------

void ZDMFC_TreeCtrl::OnPaint() {
    CPaintDC paint(this);
    CRect client, clip;
    GetClientRect(&client);
    paint.GetClipBox(&clip);
    CDC dc;
    dc.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    DrawTreeBack(&dc, client, clip);
    DrawTreeItem(&dc, client, clip);
    paint.BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &dc, clip.left, clip.top, SRCCOPY);
    // The bitmap must leave the memory context before it is destroyed, since GDI does not delete a
    // bitmap that is still selected.
    dc.SelectObject(oldBitmap);
}

void ZDMFC_TreeCtrl::DrawTreeBack(CDC* pDC, CRect& client, CRect&) {
    pDC->FillSolidRect(&client, m_clrBack);
    // Rounds the offset to whole rows, so lines fall on multiples of kRowHeight whatever its
    // value: for -30 the division truncates to -1, y starts at -26 and the visible lines are at 0,
    // 26, 52 and so on.
    for (int y = (m_nVScroll / kRowHeight) * kRowHeight; y < client.Height(); y += kRowHeight)
        pDC->FillSolidRect(0, y, client.Width(), 1, m_clrLine);
}

void ZDMFC_TreeCtrl::DrawItemString(CDC* pDC, CRect rect, HTREEITEM item, bool) {
    CFont* oldFont = pDC->SelectObject(&ZDST_Helper::GetDefaultFont());
    pDC->SetTextColor(0x000000);
    pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(GetItemText(item), &rect, DT_SINGLELINE | DT_VCENTER);
    pDC->SelectObject(oldFont);
}

// Image lists are not drawn by this tree; the indexes are read for derived trees' sake.
void ZDMFC_TreeCtrl::DrawListImage(CDC*, CRect, HTREEITEM item) {
    TVITEMW info = {};
    info.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    info.hItem = item;
    GetItem(&info);
}

void ZDMFC_TreeCtrl::DrawTreeItem(CDC* pDC, CRect& client, CRect& clip) {
    const bool showSelection = ::GetFocus() == m_hWnd || (GetStyle() & TVS_SHOWSELALWAYS) != 0;
    for (HTREEITEM item = GetNextItem(nullptr, TVGN_FIRSTVISIBLE); item != nullptr;
         item = GetNextItem(item, TVGN_NEXTVISIBLE)) {
        const UINT state = GetItemState(item, TVIS_SELECTED | TVIS_EXPANDED);
        const bool children = ItemHasChildren(item) != FALSE;
        CRect r;
        if (!GetItemRect(item, &r, TRUE)) continue;
        // TVGN_NEXTVISIBLE also walks expanded items below the window's bottom edge, so the loop
        // has to end here.
        if (r.top >= client.bottom) break;
        if (r.top >= clip.bottom) continue;
        // Starts one pixel down so that the highlight does not cover the row line.
        const CRect row(0, r.top + 1, client.Width(), r.bottom);
        if ((state & TVIS_SELECTED) && showSelection)
            pDC->FillSolidRect(&row, m_clrSelected);
        else if (item == m_hHoverItem)
            pDC->FillSolidRect(&row, m_clrHover);
        if (children && m_imageArrow.IsValid()) {
            const int w = m_imageArrow.GetWidth(), h = m_imageArrow.GetHeight();
            // Centres the arrow in the row, one pixel low: a row from 52 to 78 and an arrow 16
            // high give y = 58. The image holds the closed arrow in its left half and the open one
            // in its right; at 32 wide, a 16 pixel half is drawn ending 5 pixels before the text.
            const int y = r.top + (r.bottom - h - r.top) / 2 + 1;
            const int half = (state & TVIS_EXPANDED) ? w / 2 : 0;
            m_imageArrow.DrawImage(pDC, CRect(r.left - w / 2 - 5, y, r.left - 5, y + h), CRect(half, 0, half + w / 2, h),
                                   kKey);
        }
        DrawItemString(pDC, r, item, (state & TVIS_SELECTED) != 0);
    }
}

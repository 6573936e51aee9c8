// ImageListCtrl: clicks, double clicks, drag selection, the scroll thumb, the wheel,
// the caption tooltip and the delete menu.
#include "controls/ImageListCtrl.h"
#include "image_list_internal.h"

// Turns mouse input into selection changes, row scrolling and messages to the parent. Points are
// matched in client coordinates against the rectangles of the last layout, and the first item
// containing the point wins, with -1 for a miss. Scrolling changes m_firstRow by one and then
// needs DoRecalcLayout, which moves the rectangles. Messages are sent, not posted, so the parent
// has finished with one before the handler goes on. Deleting takes two steps: the context menu
// stores the item's index, and the command handler checks it again, asks, tells the parent and
// removes the item.
int ImageListCtrl::HitTest(CPoint point) const {
    for (int i = 0; i < (int)m_items.size(); ++i)
        if (::PtInRect(&m_items[i].rect, point)) return i;
    return -1;
}

// The margin of 4 pixels takes in the selection frame drawn outside the item's rectangle. The
// index must be valid; callers test for a miss first.
void ImageListCtrl::InvalidateItem(int index) {
    CRect rect(m_items[index].rect);
    rect.InflateRect(4, 4);
    InvalidateRect(&rect, FALSE);
}

// Sends the item's address in the grid's own list, with its index field brought up to date first.
// A miss (-1) is still reported, with 0 in place of the address.
void ImageListCtrl::NotifyItem(UINT message, int index) {
    WPARAM item = 0;
    if (index >= 0) {
        m_items[index].index = index;
        item = (WPARAM)&m_items[index];
    }
    GetParent()->SendMessage(message, item, (LPARAM)GetDlgCtrlID());
}

// Tests the last item's lower right corner plus the row gap. PtInRect excludes the bottom edge, so
// in a client height of 600 a last bottom of 570 still allows scrolling (570 + 30 = 600) and 569
// does not. The list must not be empty, which the callers check.
bool ImageListCtrl::CanScrollDown() const {
    const RECT& last = m_items.back().rect;
    return !m_clientRect.PtInRect(CPoint(last.right, last.bottom + kCellGapY));
}

bool ImageListCtrl::CanScrollUp() const {
    const RECT& first = m_items.front().rect;
    return !m_clientRect.PtInRect(CPoint(first.left, first.top));
}

void ImageListCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    SetFocus();
    if (!m_items.empty()) {
        if (m_thumbRect.PtInRect(point)) {
            // With the capture the drag goes on when the pointer leaves the window, and the
            // button's release still arrives here.
            SetCapture();
            m_thumbDragging = true;
            m_lastPoint = point;
        } else if (!m_dblClickSelect) {
            int hit = -1;
            if (m_multiSelect) {
                hit = HitTest(point);
                if (hit >= 0) {
                    m_items[hit].selected = !m_items[hit].selected;
                    InvalidateItem(hit);
                }
            } else {
                // The first selected item is cleared and the first item under the
                // point selected (the same item stays selected).
                int cleared = -1;
                for (int i = 0; i < (int)m_items.size() && (cleared < 0 || hit < 0); ++i) {
                    if (cleared < 0 && m_items[i].selected) cleared = i;
                    if (hit < 0 && ::PtInRect(&m_items[i].rect, point)) hit = i;
                }
                if (cleared >= 0) {
                    m_items[cleared].selected = false;
                    InvalidateItem(cleared);
                }
                if (hit >= 0) {
                    m_items[hit].selected = true;
                    InvalidateItem(hit);
                }
            }
            NotifyItem(WM_IMAGELIST_CLICK, hit);
        }
    }
    CStatic::OnLButtonDown(nFlags, point);
}

// Shared by both double clicks. With multiple selection only the item hit is toggled; otherwise it
// becomes the sole selected item, and a miss clears the selection.
int ImageListCtrl::SelectForDoubleClick(CPoint point) {
    const int hit = HitTest(point);
    if (m_multiSelect) {
        if (hit >= 0) {
            m_items[hit].selected = !m_items[hit].selected;
            InvalidateItem(hit);
        }
        return hit;
    }
    for (int i = 0; i < (int)m_items.size(); ++i) {
        if (m_items[i].selected && i != hit) {
            m_items[i].selected = false;
            InvalidateItem(i);
        }
    }
    if (hit >= 0) {
        m_items[hit].selected = true;
        InvalidateItem(hit);
    }
    return hit;
}

void ImageListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (m_items.empty() || !m_dblClickSelect) {
        CStatic::OnLButtonDblClk(nFlags, point);
        return;
    }
    SetFocus();
    const int hit = SelectForDoubleClick(point);
    // Set before the parent is told, so it is already current while the parent handles the
    // message; a miss resets it to null.
    m_lastDblClicked = hit >= 0 ? &m_items[hit] : nullptr;
    NotifyItem(WM_IMAGELIST_DBLCLICK, hit);
}

void ImageListCtrl::OnRButtonDblClk(UINT nFlags, CPoint point) {
    if (m_items.empty() || !m_rightDblClick) {
        CStatic::OnRButtonDblClk(nFlags, point);
        return;
    }
    NotifyItem(WM_IMAGELIST_RDBLCLICK, SelectForDoubleClick(point));
}

void ImageListCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
    m_lastPoint = point;
    m_thumbDragging = false;
    ReleaseCapture();
    CStatic::OnLButtonUp(nFlags, point);
}

void ImageListCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_items.empty()) {
        CStatic::OnMouseMove(nFlags, point);
        return;
    }
    if (m_thumbDragging) {
        // One row per quarter row the pointer moved since the last step.
        if (nFlags & MK_LBUTTON) {
            const int dy = point.y - m_lastPoint.y;
            // A cell height of 94 gives (94 + 30) / 4 = 31, so a row is scrolled once the pointer
            // is 32 pixels away. m_lastPoint moves only with a scrolled row, so smaller movements
            // add up.
            const int step = (m_cellHeight + kCellGapY) / 4;
            if (dy > step && CanScrollDown()) {
                ++m_firstRow;
                m_lastPoint = point;
            } else if (dy < -step && CanScrollUp()) {
                --m_firstRow;
                m_lastPoint = point;
            }
        }
        DoRecalcLayout();
        Invalidate(FALSE);
        return;
    }
    if (m_dragSelect && (nFlags & MK_LBUTTON)) {
        int under = -1;
        for (int i = 0; i < (int)m_items.size(); ++i) {
            // Dragging keeps at most one item selected, even with multiple selection, and the
            // parent is told on every move over an item, not just when the item changes.
            m_items[i].selected = false;
            if (::PtInRect(&m_items[i].rect, point)) under = i;
        }
        if (under >= 0) {
            m_items[under].selected = true;
            GetParent()->SendMessage(WM_IMAGELIST_DRAGSELECT, (WPARAM)&m_items[under], (LPARAM)GetDlgCtrlID());
        }
        Invalidate(FALSE);
    }
    const int hit = HitTest(point);
    if (hit >= 0) {
        m_tooltip.Activate(TRUE);
        CString text;
        m_tooltip.GetText(text, this);
        // The text is compared first so that the tip is not set again on every move within one
        // item.
        if (text != m_items[hit].name) m_tooltip.UpdateTipText(m_items[hit].name, this);
    } else {
        m_tooltip.Activate(FALSE);
    }
    CStatic::OnMouseMove(nFlags, point);
}

BOOL ImageListCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    if (!m_items.empty() && m_scrollVisible) {
        bool scrolled = false;
        // One message scrolls one row, however large zDelta is; only its sign counts.
        if (zDelta < 0 && CanScrollDown()) {
            ++m_firstRow;
            scrolled = true;
        } else if (zDelta > 0 && CanScrollUp()) {
            --m_firstRow;
            scrolled = true;
        }
        if (scrolled) {
            DoRecalcLayout();
            Invalidate(FALSE);
        }
    }
    return CStatic::OnMouseWheel(nFlags, zDelta, pt);
}

BOOL ImageListCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    // The thumb rectangle is emptied when the rows fit, and an empty rectangle contains no point.
    // Returning TRUE stops further handling from setting another cursor.
    if (m_thumbRect.PtInRect(point)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
        return TRUE;
    }
    return CStatic::OnSetCursor(pWnd, nHitTest, message);
}

void ImageListCtrl::OnContextMenu(CWnd*, CPoint pos) {
    if (!m_contextMenu) return;
    SetFocus();
    CPoint point(pos);
    // The position arrives in screen coordinates, as the menu needs it; only the hit test wants
    // client coordinates.
    ScreenToClient(&point);
    const int hit = HitTest(point);
    if (hit < 0) return;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING | (hit < m_fixedItems ? MF_GRAYED : MF_ENABLED), ID_IMAGELIST_DELETE, L"删除&(D)");
    // The menu command carries no item, so the index is kept for OnDeleteCommand before the menu
    // opens.
    m_menuItem = hit;
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, pos.x, pos.y, this);
}

void ImageListCtrl::OnDeleteCommand() {
    // Repeats the menu's rule for fixed items: with m_fixedItems at 2, indices 0 and 1 cannot be
    // deleted.
    if (m_menuItem < m_fixedItems || m_menuItem < 0 || m_menuItem >= (int)m_items.size()) return;
    const CString question = L"确定要删除" + m_items[m_menuItem].name + L"?";
    if (MessageBox(question, L"删除", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Other calls may have changed the grid while the question was up.
    if (m_menuItem < 0 || m_menuItem >= (int)m_items.size()) return;
    ImageListItem& item = m_items[m_menuItem];
    item.selected = true;
    // The receiver gets a copy without thumbnail and path, valid during the call.
    ImageListItem copy;
    copy.name = item.name;
    copy.rect = item.rect;
    copy.selected = item.selected;
    copy.index = m_menuItem;
    // The parent hears of the deletion while the item is still in the grid. Its result is not
    // read, so it cannot refuse.
    GetParent()->SendMessage(WM_IMAGELIST_DELETE, (WPARAM)&copy, (LPARAM)GetDlgCtrlID());
    DoDeleteItem(m_menuItem);
}

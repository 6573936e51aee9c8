// ImageListCtrl: the layout (scroll state and item rectangles) and the painting.
#include "caption_cut.h"
#include "controls/ImageListCtrl.h"
#include "image_list_internal.h"
#include "skin/ScopedDC.h"

namespace {

// Truncating division that gives 0 for a divisor that is not positive (a caller's
// zero or negative item size must not stop the program).
int Divide(int a, int b) {
    return b > 0 ? a / b : 0;
}

int Remainder(int a, int b) {
    return b > 0 ? a % b : 0;
}

// Rounds up: 7 items in 3 columns take 7 / 3 = 2 full rows plus 1, and 0 items take none. The
// column count must not be 0; both callers raise it to at least 1 first.
int RowsFor(int count, int columns) {
    return count / columns + (count % columns != 0 ? 1 : 0);
}

}  // namespace

// Hit testing and painting read the rectangles set here, so a change of m_firstRow or of the list
// takes effect only after this has run again.
void ImageListCtrl::DoRecalcLayout() {
    if (m_hWnd == nullptr) return;
    GetClientRect(&m_clientRect);
    const int width = m_clientRect.Width(), height = m_clientRect.Height();
    m_cellWidth = m_itemWidth;
    m_cellHeight = m_itemHeight;
    const int room = width - m_scrollBarWidth;
    const int pitchX = m_itemWidth + kCellGapX;
    int columns = Divide(room, pitchX);
    if (columns < 1) columns = 1;
    const int spare = Remainder(room, pitchX);
    const int rows = RowsFor((int)m_items.size(), columns);
    // m_rows still holds the previous layout's count here, so a loss of rows is noticed and the
    // view goes up by one row.
    if (rows < m_rows && m_firstRow > 0) --m_firstRow;
    m_columns = columns;
    m_rows = rows;
    // Width left over by whole columns is shared among them. With room 690 and an item width of
    // 100 the pitch is 120, 5 columns fit and 90 pixels remain, so a cell becomes 100 + 18 = 118
    // wide.
    m_cellWidth = m_itemWidth + spare / columns;
    // Keeps the item's proportions: a 100 by 80 item widened to 118 gets a height of 118 * 80 /
    // 100 = 94.
    m_cellHeight = Divide(m_cellWidth * m_itemHeight, m_itemWidth);
    if (rows == 0) return;

    const int pitchY = m_cellHeight + kCellGapY;
    const int visible = pitchY > 0 ? height / pitchY : rows;
    // Thumb pixels per row. A height of 600 with 20 rows gives 30, so 4 visible rows make a thumb
    // 120 high.
    int step = height / rows;
    if (step < 1) step = 1;
    if (rows > visible) {
        m_scrollVisible = true;
        m_thumbRect.SetRect(room - 1, m_firstRow * step, width - 1, (m_firstRow + visible) * step);
    } else {
        m_firstRow = 0;
        m_scrollVisible = false;
        m_thumbRect.SetRectEmpty();
    }
    for (int i = 0; i < (int)m_items.size(); ++i) {
        const int row = i / columns, column = i % columns;
        const int left = column * (m_cellWidth + kCellGapX) + kCellMargin;
        // Rows above m_firstRow get a negative top, which is how CanScrollUp recognises them.
        const int top = (row - m_firstRow) * pitchY + kCellMargin;
        ::SetRect(&m_items[i].rect, left, top, left + m_cellWidth, top + m_cellHeight);
    }
}

// Answers for a given width without changing the grid. Unlike the stored cell size, both sizes
// returned include the gaps, and the height is scaled from the width with its gap already added.
int ImageListCtrl::CalcLayoutForWidth(int width, int& cellHeight, int& cellWidth, int& rows, int& columns) {
    const int room = width - m_scrollBarWidth;
    const int pitchX = m_itemWidth + kCellGapX;
    columns = Divide(room, pitchX);
    if (columns < 1) columns = 1;
    rows = RowsFor(GetItemCount(), columns);
    cellWidth = m_itemWidth + Remainder(room, pitchX) / columns + kCellGapX;
    cellHeight = Divide(cellWidth * m_itemHeight, m_itemWidth) + kCellGapY;
    return cellHeight;
}

void ImageListCtrl::OnSize(UINT nType, int cx, int cy) {
    CStatic::OnSize(nType, cx, cy);
    DoRecalcLayout();
    Invalidate(FALSE);
}

// OnPaint covers the whole client area from a bitmap, so erasing first would only add flicker.
BOOL ImageListCtrl::OnEraseBkgnd(CDC*) {
    return TRUE;
}

BOOL ImageListCtrl::OnHelpInfo(HELPINFO*) {
    return TRUE;
}

void ImageListCtrl::OnPaint() {
    CPaintDC dc(this);
    const int width = m_clientRect.Width(), height = m_clientRect.Height();
    if (width <= 0 || height <= 0) return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&dc, width, height)) return;
    CCompatibleDC mem(&dc, &bitmap);
    Draw(&mem);
    dc.BitBlt(0, 0, width, height, &mem, 0, 0, SRCCOPY);
}

void ImageListCtrl::Draw(CDC* pDC) {
    pDC->FillSolidRect(&m_clientRect, m_bkColor);
    // An empty grid leaves the layout before its scroll fields are updated, so the row count is
    // tested too.
    if (m_scrollVisible && m_rows != 0) {
        CBrushDC thumb(pDC->m_hDC, RGB(128, 128, 128));
        pDC->RoundRect(&m_thumbRect, CPoint(10, 10));
    }
    CFontDC font(pDC, &m_font, m_textColor);
    pDC->SetBkColor(m_bkColor);
    CPen framePen(PS_SOLID, 1, RGB(0x94, 0x94, 0x94));
    CPen selectionPen(PS_SOLID, 2, m_selColor);
    HDC hThumbDC = ::CreateCompatibleDC(pDC->m_hDC);
    for (const ImageListItem& item : m_items) {
        const CRect rect(item.rect);
        if (item.thumbnail != nullptr) {
            HGDIOBJ old = ::SelectObject(hThumbDC, item.thumbnail);
            pDC->SetStretchBltMode(COLORONCOLOR);
            ::StretchBlt(pDC->m_hDC, rect.left, rect.top, rect.Width(), rect.Height(), hThumbDC, 0, 0, kThumbnailSide,
                         kThumbnailSide, SRCCOPY);
            ::SelectObject(hThumbDC, old);
        }
        DrawCaption(pDC, item);
        // The hollow brush keeps Rectangle from filling over the thumbnail just drawn.
        HGDIOBJ oldBrush = ::SelectObject(pDC->m_hDC, ::GetStockObject(HOLLOW_BRUSH));
        HGDIOBJ oldPen = ::SelectObject(pDC->m_hDC, framePen.GetSafeHandle());
        pDC->Rectangle(&rect);
        if (item.selected) {
            CRect around(rect);
            // The selection frame lies outside the cell; InvalidateItem's margin must go on
            // covering it and its pen width.
            around.InflateRect(2, 2);
            ::SelectObject(pDC->m_hDC, selectionPen.GetSafeHandle());
            pDC->Rectangle(&around);
        }
        ::SelectObject(pDC->m_hDC, oldPen);
        ::SelectObject(pDC->m_hDC, oldBrush);
    }
    ::DeleteDC(hThumbDC);
}

void ImageListCtrl::DrawCaption(CDC* pDC, const ImageListItem& item) {
    const CRect rect(item.rect);
    CRect box(rect.left, rect.top + m_cellHeight, rect.left + m_cellWidth, rect.top + m_cellHeight + kCaptionHeight);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    const CSize extent = pDC->GetTextExtent(item.name);
    if (extent.cx < rect.Width()) {
        pDC->DrawText(item.name, &box, format);
        return;
    }
    const int keep = controls::CaptionKeep(rect.Width(), extent.cx, item.name.GetLength());
    pDC->DrawText(item.name.Left(keep) + L"...", &box, format);
}

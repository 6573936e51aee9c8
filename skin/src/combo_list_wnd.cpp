/*
 * The popup that shows a combo's rows, follows the mouse with one hot row and reports back to the
 * combo. Popup creates the window, copies the rows and lays them out; a button release then either
 * selects the hot row or, on the close button, removes it. Closing resets the combo's button, and
 * PostNcDestroy clears the combo's pointer and deletes the object, so it must be created with new.
 * m_pCombo becomes null after DetachCombo, hence the many tests for it.
 */
#include "skin/ScopedDC.h"
#include "skin/ZDST_Helper.h"
#include "skin/ZDUI_ComboBox.h"

IMPLEMENT_DYNAMIC(CDUIComboListWnd, CWnd)

BEGIN_MESSAGE_MAP(CDUIComboListWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_NCCALCSIZE()
    ON_WM_NCHITTEST()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_NCACTIVATE()
    ON_WM_LBUTTONUP()
    ON_WM_CLOSE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDUIComboListWnd::CDUIComboListWnd()
    : m_bTracking(false), m_bButtonDown(false), m_nCloseState(0), m_nHotRow(-1), m_pCombo(nullptr) {}

CDUIComboListWnd::~CDUIComboListWnd() {}

bool CDUIComboListWnd::Popup(ZDUI_ComboBox* pCombo, const CRect& comboScreenRect) {
    m_pCombo = pCombo;
    // Set before CreateEx, because OnCreate runs inside that call and reads it.
    m_rcWindow = comboScreenRect;
    // Places the list right under the combo: a combo from 100 to 124 gives a top of 124.
    m_rcWindow.OffsetRect(0, comboScreenRect.Height());
    LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW));
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, cls, L"", WS_POPUP, m_rcWindow, nullptr, 0)) return false;
    m_items.Copy(pCombo->m_items);
    const int sel = pCombo->m_nCurSel;
    // Starts on the selected row, else on the first; -1 means there are no rows.
    m_nHotRow = (sel >= 0 && sel < m_items.GetSize()) ? sel : (m_items.GetSize() > 0 ? 0 : -1);
    RecalcLayout();
    return true;
}

void CDUIComboListWnd::DetachCombo() { m_pCombo = nullptr; }

int CDUIComboListWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    ModifyStyle(WS_CAPTION, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_THICKFRAME);
    ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    SetWindowPos(nullptr, m_rcWindow.left, m_rcWindow.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    return 0;
}

void CDUIComboListWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {
    // The client area is the whole window: the frame style only keeps the list sizable.
}

LRESULT CDUIComboListWnd::OnNcHitTest(CPoint) { return HTCLIENT; }

// OnPaint fills the whole client area, so erasing first would only add flicker.
BOOL CDUIComboListWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CDUIComboListWnd::PlaceCloseButton() {
    // An empty rectangle means no close button; painting and hit testing rely on it.
    m_rcClose.SetRectEmpty();
    if (m_pCombo == nullptr || !m_pCombo->m_bHaveCloseBtn || !m_pCombo->m_imageClose.IsValid()) return;
    if (m_nHotRow < 0 || m_nHotRow >= m_items.GetSize()) return;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = m_pCombo->m_nItemHeight;
    const int c = m_pCombo->m_imageClose.GetWidth() / 3, ch = m_pCombo->m_imageClose.GetHeight();
    const int top = m_items[m_nHotRow].rect.top + (h - ch) / 2;
    // Ends 9 pixels from the right edge: a client width of 200 and a cell of 12 give 179 to 191.
    // With rows 24 high and a picture 10 high it sits 7 below the row's top.
    m_rcClose.SetRect(w - c - 9, top, w - 9, top + ch);
}

void CDUIComboListWnd::RecalcLayout() {
    if (m_pCombo == nullptr || m_hWnd == nullptr) return;
    CRect window;
    GetWindowRect(&window);
    // The width stays and the height follows the rows, with 2 pixels of margin all round. At 24 a
    // row, row 1 spans 26 to 50 and three rows make the window 76 high.
    const int w = window.Width(), h = m_pCombo->m_nItemHeight;
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
        ::SetRect(&m_items[i].rect, 2, 2 + (int)i * h, w - 2, 2 + ((int)i + 1) * h);
    SetWindowPos(nullptr, 0, 0, w, (int)m_items.GetSize() * h + 4, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Comes last because it reads the new client size and row rectangles.
    PlaceCloseButton();
}

int CDUIComboListWnd::RowAt(const CPoint& point) const {
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
        if (::PtInRect(&m_items[i].rect, point)) return (int)i;
    return -1;
}

void CDUIComboListWnd::InvalidateRow(int row) {
    if (row >= 0 && row < m_items.GetSize()) InvalidateRect(&m_items[row].rect, FALSE);
}

void CDUIComboListWnd::OnPaint() {
    CPaintDC paint(this);
    CBufferDC dc(paint);
    CRect client;
    GetClientRect(&client);
    if (m_pCombo == nullptr) {
        dc.FillSolidRect(&client, RGB(0, 0, 0));
        return;
    }
    // The border colour fills everything and the background then covers all but a one-pixel frame.
    dc.FillSolidRect(&client, m_pCombo->m_clrBorder);
    CRect inner(client);
    inner.DeflateRect(1, 1);
    dc.FillSolidRect(&inner, m_pCombo->GetBkColor());
    HGDIOBJ oldFont = dc.SelectObject(ZDST_Helper::GetDefaultFont().GetSafeHandle());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_pCombo->GetTextColor());
    const bool closeButtons = m_pCombo->m_bHaveCloseBtn && m_pCombo->m_imageClose.IsValid();
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
        const CRect row(m_items[i].rect);
        if (i == m_nHotRow) dc.FillSolidRect(&row, m_pCombo->m_clrHotBorder);
        // Room for the close button is left even when there is none: with a width of 200 and the
        // row at 2, the text runs from 7 to 172.
        CRect text(row.left + 5, row.top, row.left + client.Width() - 30, row.bottom);
        dc.DrawText(m_items[i].text, &text, DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS);
        if (i == m_nHotRow && closeButtons && !m_rcClose.IsRectEmpty()) {
            ZDST_Image& image = m_pCombo->m_imageClose;
            const int c = image.GetWidth() / 3;
            image.DrawImage(&dc, m_rcClose.left, m_rcClose.top, c, m_rcClose.Height(), m_nCloseState * c, 0, c,
                            image.GetHeight());
        }
    }
    dc.SelectObject(oldFont);
}

void CDUIComboListWnd::OnMouseMove(UINT, CPoint point) {
    if (!m_bTracking) {
        // Windows reports a leave once per request, so OnMouseLeave clears the flag and the next
        // move asks again.
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        m_bTracking = ::TrackMouseEvent(&tme) != FALSE;
    }
    // The hot row is frozen while the button is down, so the release is judged against the row
    // that was pressed.
    if (m_bButtonDown || m_nHotRow < 0 || m_pCombo == nullptr) return;
    const int oldHot = m_nHotRow;
    const BYTE oldClose = m_nCloseState;
    if (!::PtInRect(&m_items[m_nHotRow].rect, point)) {
        const int row = RowAt(point);
        if (row >= 0) m_nHotRow = row;  // over no row the hot row stays
    }
    // The button rectangle must move to the new row before the point is tested against it below.
    if (m_nHotRow != oldHot) PlaceCloseButton();
    if (m_nHotRow != oldHot || ::PtInRect(&m_items[m_nHotRow].rect, point))
        m_nCloseState = m_rcClose.PtInRect(point) ? 1 : 0;
    if (m_nHotRow != oldHot || m_nCloseState != oldClose) {
        InvalidateRow(oldHot);
        InvalidateRow(m_nHotRow);
    }
}

void CDUIComboListWnd::OnMouseLeave() {
    m_bTracking = false;
    // A pressed close button keeps its state, since the capture still brings the release here.
    if (!m_bButtonDown) m_nCloseState = 0;
    InvalidateRow(m_nHotRow);
}

void CDUIComboListWnd::OnLButtonDown(UINT, CPoint) {
    m_bButtonDown = true;
    // Without the capture a release outside the window would not arrive and m_bButtonDown would
    // stay set.
    SetCapture();
    if (m_nCloseState == 1 && !m_rcClose.IsRectEmpty()) {
        m_nCloseState = 2;
        InvalidateRect(&m_rcClose, FALSE);
    }
}

void CDUIComboListWnd::OnLButtonUp(UINT, CPoint point) {
    ::ReleaseCapture();
    m_bButtonDown = false;
    if (m_pCombo == nullptr) return;
    // A press that began on the close button never selects the row: released on it the row goes,
    // elsewhere the press is cancelled.
    if (m_nCloseState == 2) {
        if (m_rcClose.PtInRect(point))
            RemoveItem(m_nHotRow);
        else
            m_nCloseState = 0;
        Invalidate(FALSE);
        return;
    }
    if (m_nHotRow >= 0 && ::PtInRect(&m_items[m_nHotRow].rect, point)) {
        m_pCombo->m_nCurSel = m_nHotRow;
        m_pCombo->SetText(m_items[m_nHotRow].text, true);
        // Posted, because closing deletes this object and the handler should return first.
        PostMessage(WM_CLOSE);
    }
}

void CDUIComboListWnd::RemoveItem(int row) {
    if (row < 0 || row >= m_items.GetSize()) return;
    m_items.RemoveAt(row);
    if (m_items.GetSize() == 0)
        m_nHotRow = -1;
    else if (m_nHotRow >= m_items.GetSize())
        m_nHotRow = (int)m_items.GetSize() - 1;
    m_nCloseState = 0;
    RecalcLayout();
    // Both row lists have the same order, so the index still names the same row in the combo.
    if (m_pCombo != nullptr) m_pCombo->RemoveRow(row);
}

BOOL CDUIComboListWnd::OnNcActivate(BOOL bActive) {
    // Losing activation, as by a click in another window, closes the list; posting lets the
    // activation change finish first.
    if (!bActive) PostMessage(WM_CLOSE);
    return CWnd::OnNcActivate(bActive);
}

void CDUIComboListWnd::OnClose() {
    if (m_pCombo != nullptr) {
        // Releases the pressed look that the button kept while the list was open.
        m_pCombo->m_nBtnState = 0;
        m_pCombo->UpdateControl();
    }
    DestroyWindow();
}

void CDUIComboListWnd::PostNcDestroy() {
    m_nHotRow = -1;
    m_items.RemoveAll();
    if (m_pCombo != nullptr) m_pCombo->m_pListWnd = nullptr;
    // No member may be touched after this line.
    delete this;
}

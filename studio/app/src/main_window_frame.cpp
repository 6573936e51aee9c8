// The main window's frame: title controls and layout, moving and resizing by
// the edges of a window without a system frame, the mouse for the skin controls.
#include "app/QelmoraVideoDlg.h"
#include "login_state.h"
#include "store/store_tab.h"
#include "video/picture_controls.h"

namespace {

// OnNcHitTest tests this band before the corners.
constexpr int kEdge = 3;     // resize band along each side
constexpr int kCorner = 10;  // reach of a corner along both its sides
constexpr int kMinWidth = 555, kMinHeight = 950;
// This band lies within the taller kDragBand, so a press here can begin a move and a double-click
// toggles the size.
constexpr int kTitleBand = 29;    // double-clicks here maximise and restore
constexpr int kDragBand = 37;     // presses above this line move the window
constexpr UINT kNoTooltipHoverMs = 100;

}  // namespace

// The manager owns these controls and the members only point to them. The ids given here come back
// as wParam in OnDuiMessage.
void CQelmoraVideoDlg::CreateTitleControls() {
    m_btnClose = AddPictureButton(m_pManager, kClose, L"m_btnClose", L"res//btn_close.png");
    m_btnMaxRes = AddPictureCheckBox(m_pManager, kMaxRestore, L"m_btnMaxRes", L"res//btn_maxres.png");
    m_btnMin = AddPictureButton(m_pManager, kMinimise, L"m_btnMin", L"res//btn_min.png");
    m_btnHelp = AddPictureButton(m_pManager, kHelp, L"m_btnHelp", L"res//btn_help.png");
    m_btnSet = AddPictureButton(m_pManager, kSettings, L"m_btnSet", L"res//btn_set.png");
    m_btnRes = AddPictureButton(m_pManager, kShop, L"m_btnRes", L"res//btn_mall.png");
}

void CQelmoraVideoDlg::LayOutTitleControls() {
    // Size messages arrive before the controls exist. They are created together, so testing one is
    // enough.
    if (m_btnClose == nullptr) return;
    CRect client;
    GetClientRect(&client);
    // Placed from the right edge in steps of 33 pixels: in a client area 1300 wide, close stands
    // at 1267, then 1234, 1201, 1168 and 1135, and the wider shop button at 1135 - 67 = 1068.
    int left = client.Width() - 33;
    m_btnClose->SetPos(left, 7, 22, 22, false);
    ZDUI_Control* const row[] = {m_btnMaxRes, m_btnMin, m_btnHelp, m_btnSet};
    for (ZDUI_Control* control : row) {
        left -= 33;
        control->SetPos(left, 7, 22, 22, false);
    }
    m_btnRes->SetPos(left - 67, 7, 56, 22, false);
}

void CQelmoraVideoDlg::LayOut() {
    // Moving the window in OnInitDialog already sends a size message, before either panel has a
    // window.
    if (m_videoDlg.m_hWnd == nullptr || m_setViewDlg.m_hWnd == nullptr) return;
    CRect client;
    GetClientRect(&client);
    // In a client area of 1300 x 950 the video panel covers x 4 to 552 and the settings panel 558
    // to 1294, both from y 45 to 947. The video panel keeps its width; the settings panel takes up
    // the rest.
    m_videoDlg.MoveWindow(4, 45, 548, client.Height() - 48);
    m_setViewDlg.MoveWindow(558, 45, client.Width() - 564, client.Height() - 48);
    LayOutTitleControls();
    m_status.SetArea(StatusArea());
    m_videoDlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_ALLCHILDREN);
    m_setViewDlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE);
    if (CWnd* page = m_setViewDlg.CurrentPage(); page != nullptr && page->m_hWnd != nullptr)
        page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE);
}

void CQelmoraVideoDlg::OnSize(UINT nType, int cx, int cy) {
    CDialogEx::OnSize(nType, cx, cy);
    // Minimising reports a size of 0 x 0; the last layout is kept for the restore.
    if (cx == 0 || cy == 0) return;
    m_pManager->SetWndSize(cx, cy);
    LayOut();
}

// The side bands win over the corners: with the window's corner at (0, 0), point (2, 2) is HTLEFT,
// while (5, 5) is HTTOPLEFT. Points further in go to the base class, so that they count as client
// area and the skin controls get their mouse messages.
LRESULT CQelmoraVideoDlg::OnNcHitTest(CPoint point) {
    CRect w;
    GetWindowRect(&w);
    LRESULT hit = HTNOWHERE;
    const bool nearLeft = point.x <= w.left + kCorner, nearRight = point.x >= w.right - kCorner;
    const bool nearTop = point.y <= w.top + kCorner, nearBottom = point.y >= w.bottom - kCorner;
    if (point.x <= w.left + kEdge) hit = HTLEFT;
    else if (point.x >= w.right - kEdge) hit = HTRIGHT;
    else if (point.y <= w.top + kEdge) hit = HTTOP;
    else if (point.y >= w.bottom - kEdge) hit = HTBOTTOM;
    else if (nearTop && nearLeft) hit = HTTOPLEFT;
    else if (nearTop && nearRight) hit = HTTOPRIGHT;
    else if (nearBottom && nearLeft) hit = HTBOTTOMLEFT;
    else if (nearBottom && nearRight) hit = HTBOTTOMRIGHT;
    // An outline while resizing; the whole window while moving.
    ::SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, hit == HTNOWHERE, nullptr, 0);
    return hit != HTNOWHERE ? hit : CDialogEx::OnNcHitTest(point);
}

void CQelmoraVideoDlg::OnSizing(UINT fwSide, LPRECT pRect) {
    CDialogEx::OnSizing(fwSide, pRect);
    // Corrects the edge being dragged, so the opposite one stays put: dragging the left side with
    // the right at 1000 stops at 1000 - 555 = 445.
    if (pRect->right - pRect->left < kMinWidth) {
        if (fwSide == WMSZ_LEFT || fwSide == WMSZ_TOPLEFT || fwSide == WMSZ_BOTTOMLEFT)
            pRect->left = pRect->right - kMinWidth;
        else
            pRect->right = pRect->left + kMinWidth;
    }
    // The same for the height: dragging the bottom with the top at 20 stops at 970.
    if (pRect->bottom - pRect->top < kMinHeight) {
        if (fwSide == WMSZ_TOP || fwSide == WMSZ_TOPLEFT || fwSide == WMSZ_TOPRIGHT)
            pRect->top = pRect->bottom - kMinHeight;
        else
            pRect->bottom = pRect->top + kMinHeight;
    }
}

void CQelmoraVideoDlg::OnMouseMove(UINT nFlags, CPoint point) {
    // Windows answers a tracking request once. The flag marks a request as pending; the hover and
    // leave handlers clear it, and the next move asks again.
    if (!m_bTracking) m_bTracking = m_pManager->TrackHoverAndLeave(m_hWnd, kNoTooltipHoverMs);
    m_pManager->OnMouseMove(point);
    CDialogEx::OnMouseMove(nFlags, point);
}

LRESULT CQelmoraVideoDlg::OnMouseLeave(WPARAM, LPARAM) {
    if (m_bTracking) m_pManager->OnMouseLeave();
    m_bTracking = false;
    return 0;
}

LRESULT CQelmoraVideoDlg::OnMouseHover(WPARAM, LPARAM) {
    if (m_bTracking) m_pManager->OnMouseHover();
    m_bTracking = false;
    return 0;
}

void CQelmoraVideoDlg::OnLButtonDown(UINT nFlags, CPoint point) {
    SetFocus();
    m_pManager->OnLButtonDown(point);
    const CRect login = LoginArea();
    // A press on the login area brings up the store page: the radio button gets its mark and
    // SwitchPage shows the page. LoginState then decides between the login script and the success
    // page.
    if (login.PtInRect(point)) {
        if (m_setViewDlg.m_pRadioBoxCef != nullptr) {
            m_setViewDlg.m_pRadioBoxCef->SetCheck(true);
            m_setViewDlg.SwitchPage(&m_setViewDlg.m_cefTabDlg);
        }
        if (g_pCefTabDlg != nullptr) {
            if (LoginState == 0)
                g_pCefTabDlg->RunLoginScript();
            else
                g_pCefTabDlg->ShowLoginSuccessPage();
        }
    } else if (point.x < login.left && point.y < kDragBand) {
        // Pretends a press on a caption, which makes the system move the window. Only the part
        // left of the login area does this, so the buttons to its right stay clickable.
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    }
    CDialogEx::OnLButtonDown(nFlags, point);
}

void CQelmoraVideoDlg::OnLButtonUp(UINT nFlags, CPoint point) {
    m_pManager->OnLButtonUp(point);
    ::ReleaseCapture();
    CDialogEx::OnLButtonUp(nFlags, point);
}

void CQelmoraVideoDlg::OnLButtonDblClk(UINT nFlags, CPoint point) {
    CRect client;
    GetClientRect(&client);
    // PtInRect leaves out the lower edge, so y 0 to 28 counts.
    if (CRect(0, 0, client.Width(), kTitleBand).PtInRect(point)) ToggleMaximised();
    CDialogEx::OnLButtonDblClk(nFlags, point);
}

BOOL CQelmoraVideoDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // WM_SETCURSOR carries no position, so it is read from the system and converted to client
    // coordinates. Returning TRUE keeps the default handling from replacing the cursor that the
    // manager chose.
    ScreenToClient(&cursor);
    if (m_pManager->OnMouseCursor(cursor)) return TRUE;
    return CDialogEx::OnSetCursor(pWnd, nHitTest, message);
}

void CQelmoraVideoDlg::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    // Owner-drawn menu items are measured and drawn through their owner window; other control
    // types go only to the base class.
    if (lpMeasureItemStruct->CtlType == ODT_MENU) m_menuHelp.MeasureItem(lpMeasureItemStruct);
    CDialogEx::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CQelmoraVideoDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (lpDrawItemStruct->CtlType == ODT_MENU) m_menuHelp.DrawItem(lpDrawItemStruct);
    CDialogEx::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CQelmoraVideoDlg::OnNcLButtonUp(UINT nHitTest, CPoint point) { CDialogEx::OnNcLButtonUp(nHitTest, point); }

CRect CQelmoraVideoDlg::LoginArea() const {
    // With the shop button at 1068 the area runs from x 998 to 1058. Before the button exists it
    // lies at -70 to -10, where no client point can hit it.
    const int left = m_btnRes != nullptr ? m_btnRes->GetPos().left : 0;
    return CRect(left - 70, 3, left - 10, 37);
}

CRect CQelmoraVideoDlg::StatusArea() const {
    CRect client;
    GetClientRect(&client);
    // The right end follows the window's width, 100 to 1000 at 1300, so LayOut hands the area to
    // the status monitor again after a change of size.
    return CRect(100, 10, client.Width() - 300, 40);
}

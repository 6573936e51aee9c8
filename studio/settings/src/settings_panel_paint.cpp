// The panel's painting and the mouse it hands to its tab buttons.
#include "settings/ChlidSetViewDlg.h"

#include "skin/DrawHelpers.h"
#include "skin/ScopedDC.h"

namespace {

// Hover time when the manager has no tooltip window to ask.
const DWORD kNoTooltipHoverMs = 100;

// The region is built in the caller's object, which must not hold one yet, and the same address is
// returned so the call can be chained. GDI leaves a region's right and bottom edges out, hence the
// + 1: a client 400 wide passes 401.
CRgn* MakeOutline(CRgn& region, const CRect& client) {
    region.CreateRoundRectRgn(0, 0, client.right + 1, client.bottom + 1, 4, 4);
    return &region;
}

}  // namespace

// Claims the background as erased. PaintPanel fills the whole client itself, so a separate erase
// would just flicker.
BOOL CChlidSetViewDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CChlidSetViewDlg::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Only when the size changed: a new region repaints the window.
    if (client.Size() != m_regionSize) {
        m_regionSize = client.Size();
        CRgn outline;
        // Windows owns the region after SetWindowRgn, so it is detached first; otherwise the CRgn
        // destructor would delete a handle in use. FALSE asks for no redraw, as this paint is
        // already under way.
        SetWindowRgn(static_cast<HRGN>(MakeOutline(outline, client)->Detach()), FALSE);
    }
    CBufferDC buffer(dc.m_hDC, client);
    PaintPanel(&buffer);
}

// Order matters: the two fills and the column line lie under the controls, while the side bar
// strip and the rounded frame go over them.
void CChlidSetViewDlg::PaintPanel(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    const int r = ColumnRight();
    DrawHelpers()->DrawAlphaRect(pDC, client, CColor(0xFF333333));
    DrawHelpers()->DrawAlphaRect(pDC, CRect(r, 0, client.right, client.bottom), CColor(0xFF1D1D1D));
    const int top = m_pRadioBoxMp3 != nullptr ? m_pRadioBoxMp3->GetPos().top : 0;
    pDC->FillSolidRect(r - 1, top, 1, client.bottom - top, kLineColor);
    m_pManager->PaintControls(pDC);
    if (m_pCurrentPage != nullptr && PageUsesSideBar(m_pCurrentPage))
        DrawHelpers()->DrawAlphaRect(pDC, CRect(r + m_nSideBarWidth - 3, 0, r + m_nSideBarWidth, client.bottom),
                                     CColor(0xFF383838));
    CRgn outline;
    CBrush frame;
    frame.CreateSolidBrush(kLineColor);
    pDC->FrameRgn(MakeOutline(outline, client), &frame, 1, 1);
}

void CChlidSetViewDlg::OnLButtonDown(UINT nFlags, CPoint point) {
    SetFocus();
    m_pManager->OnLButtonDown(point);
    CDialogEx::OnLButtonDown(nFlags, point);
}

void CChlidSetViewDlg::OnLButtonUp(UINT nFlags, CPoint point) {
    m_pManager->OnLButtonUp(point);
    CDialogEx::OnLButtonUp(nFlags, point);
}

void CChlidSetViewDlg::OnMouseMove(UINT nFlags, CPoint point) {
    // Windows tracks once per request, so the flag keeps a stream of mouse moves from asking again
    // until a hover or leave clears it.
    if (!m_bTracking) m_bTracking = m_pManager->TrackHoverAndLeave(m_hWnd, kNoTooltipHoverMs);
    m_pManager->OnMouseMove(point);
    CDialogEx::OnMouseMove(nFlags, point);
}

LRESULT CChlidSetViewDlg::OnMouseLeave(WPARAM, LPARAM) {
    if (m_bTracking) m_pManager->OnMouseLeave();
    m_bTracking = false;
    return Default();
}

LRESULT CChlidSetViewDlg::OnMouseHover(WPARAM, LPARAM) {
    if (m_bTracking) m_pManager->OnMouseHover();
    m_bTracking = false;
    return Default();
}

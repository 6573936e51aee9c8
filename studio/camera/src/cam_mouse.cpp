// The camera window's mouse: curve editing, and the top band that drags the window.
#include "camera/CamRenDlg.h"

namespace {

constexpr int kDragBandHeight = 29;

}  // namespace

void CCamRenDlg::OnLButtonDown(UINT nFlags, CPoint point) {
    RECT repaint;
    if (m_curves.PressLeft(point, &repaint)) InvalidateRect(&repaint, FALSE);
    CRect client;
    GetClientRect(&client);
    // The close button lies in the band: dragging from it would take its
    // release, and the click with it.
    const bool onClose = m_pBtnClose != nullptr && m_pBtnClose->IsVisible() && m_pBtnClose->GetPos().PtInRect(point);
    if (!onClose && CRect(client.left, client.top, client.Width(), kDragBandHeight).PtInRect(point))
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    ZDUI_Dialog::OnLButtonDown(nFlags, point);
}

void CCamRenDlg::OnLButtonUp(UINT nFlags, CPoint point) {
    m_curves.ReleaseLeft();
    ZDUI_Dialog::OnLButtonUp(nFlags, point);
}

void CCamRenDlg::OnMouseMove(UINT nFlags, CPoint point) {
    RECT repaint;
    if (m_curves.MoveTo(point, &repaint)) InvalidateRect(&repaint, FALSE);
    ZDUI_Dialog::OnMouseMove(nFlags, point);
}

void CCamRenDlg::OnRButtonDown(UINT nFlags, CPoint point) {
    if (m_curves.PressRight(point)) Invalidate(FALSE);
    ZDUI_Dialog::OnRButtonDown(nFlags, point);
}

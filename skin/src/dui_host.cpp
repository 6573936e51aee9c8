/*
 * Arms mouse leave and hover tracking for a host window, and asks the manager about the cursor in
 * client coordinates.
 */
#include "dui_host.h"

namespace skin {

void ArmTracking(CWnd* pWnd, ZDUI_Manager* pManager, bool& bTracking) {
    // The hosts clear this flag in their leave and hover handlers, so the next mouse move arms
    // tracking again.
    if (bTracking) return;
    bTracking = true;
    TRACKMOUSEEVENT tme = {};
    tme.cbSize = sizeof(tme);
    tme.dwFlags = TME_LEAVE | TME_HOVER;
    tme.hwndTrack = pWnd->m_hWnd;
    HWND hTooltip = pManager != nullptr ? pManager->GetTooltipHwnd() : nullptr;
    tme.dwHoverTime = hTooltip != nullptr ? (DWORD)::SendMessageW(hTooltip, TTM_GETDELAYTIME, TTDT_INITIAL, 0) : 1000;
    ::_TrackMouseEvent(&tme);
}

bool ControlChoseCursor(CWnd* pWnd, ZDUI_Manager* pManager) {
    if (pManager == nullptr) return false;
    CPoint point;
    ::GetCursorPos(&point);
    pWnd->ScreenToClient(&point);
    return pManager->OnMouseCursor(point);
}

}  // namespace skin

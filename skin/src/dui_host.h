// What the two skinned hosts (ZDUI_Dialog and ZDUI_Wnd) share: the message map
// entries and their handlers, written once for both.
#pragma once

#include "skin/ScopedDC.h"
#include "skin/ZDUI_Manager.h"

namespace skin {

// Paints the window through one off-screen buffer: background, then controls.
// The buffer reaches from (0, 0) to the clip box's corner, so client coordinates
// need no translation, and only the clip box is copied back.
template <class Host>
void PaintHost(Host* pHost, ZDUI_Manager* pManager) {
    CPaintDC dc(pHost);
    CRect clip;
    dc.GetClipBox(&clip);
    CBufferDC buffer(dc.m_hDC, clip);
    if (buffer.m_hDC == nullptr) return;
    pHost->DoPaint(&buffer, clip);
    if (pManager != nullptr) pManager->PaintControls(&buffer);
}

// Arms TME_HOVER | TME_LEAVE tracking once per tracking period, with the
// tooltip's initial delay (1000 ms before there is a tooltip).
void ArmTracking(CWnd* pWnd, ZDUI_Manager* pManager, bool& bTracking);

// True when a control under the cursor chose the cursor itself.
bool ControlChoseCursor(CWnd* pWnd, ZDUI_Manager* pManager);

// Whether the host is still the window object of hWnd after its manager handled a
// mouse message: a control's notification may have destroyed it (and deleted it),
// so the host's own memory is not read to find out.
inline bool HostSurvived(const CWnd* pHost, HWND hWnd) { return CWnd::FromHandlePermanent(hWnd) == pHost; }

}  // namespace skin

// The twelve entries both hosts map, in this order.
#define SKIN_HOST_MESSAGE_ENTRIES()               \
    ON_WM_PAINT()                                 \
    ON_WM_ERASEBKGND()                            \
    ON_WM_SIZE()                                  \
    ON_WM_MOUSEMOVE()                             \
    ON_WM_LBUTTONDOWN()                           \
    ON_WM_LBUTTONUP()                             \
    ON_WM_RBUTTONDOWN()                           \
    ON_WM_RBUTTONUP()                             \
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)       \
    ON_MESSAGE(WM_MOUSEHOVER, OnMouseHover)       \
    ON_MESSAGE(WM_ZDUI_NOTIFY, OnDuiMessage)      \
    ON_WM_SETCURSOR()

// The handlers of those entries for Host (derived from Base): default processing
// goes to Base, the mouse to the manager.
#define SKIN_HOST_HANDLERS(Host, Base)                                                   \
    void Host::DrawDuiControls(CDC* pDC) {                                               \
        if (m_pManager != nullptr) m_pManager->PaintControls(pDC);                       \
    }                                                                                    \
    void Host::DoPaint(CDC*, const CRect&) {}                                            \
    void Host::DuiMessageHandler(UINT, ZDUI_Control*) {}                                 \
    void Host::OnPaint() { skin::PaintHost(this, m_pManager); }                          \
    BOOL Host::OnEraseBkgnd(CDC*) { return TRUE; /* all painting is in WM_PAINT */ }     \
    void Host::OnSize(UINT nType, int cx, int cy) {                                      \
        Base::OnSize(nType, cx, cy);                                                     \
        /* a minimised window reports 0: anchored controls keep their place */          \
        if (cx != 0 && cy != 0 && m_pManager != nullptr) m_pManager->SetWndSize(cx, cy); \
    }                                                                                    \
    void Host::OnMouseMove(UINT nFlags, CPoint point) {                                  \
        const HWND hWnd = m_hWnd;                                                        \
        skin::ArmTracking(this, m_pManager, m_bTracking);                                \
        if (m_pManager != nullptr) m_pManager->OnMouseMove(point);                       \
        if (skin::HostSurvived(this, hWnd)) Base::OnMouseMove(nFlags, point);            \
    }                                                                                    \
    void Host::OnLButtonDown(UINT nFlags, CPoint point) {                                \
        const HWND hWnd = m_hWnd;                                                        \
        SetFocus();                                                                      \
        if (m_pManager != nullptr) m_pManager->OnLButtonDown(point);                     \
        if (skin::HostSurvived(this, hWnd)) Base::OnLButtonDown(nFlags, point);          \
    }                                                                                    \
    void Host::OnLButtonUp(UINT nFlags, CPoint point) {                                  \
        const HWND hWnd = m_hWnd;                                                        \
        if (m_pManager != nullptr) m_pManager->OnLButtonUp(point);                       \
        if (skin::HostSurvived(this, hWnd)) Base::OnLButtonUp(nFlags, point);            \
    }                                                                                    \
    void Host::OnRButtonDown(UINT nFlags, CPoint point) {                                \
        SetFocus(); /* reaches no control */                                             \
        Base::OnRButtonDown(nFlags, point);                                              \
    }                                                                                    \
    void Host::OnRButtonUp(UINT nFlags, CPoint point) { Base::OnRButtonUp(nFlags, point); } \
    LRESULT Host::OnMouseLeave(WPARAM, LPARAM) {                                         \
        if (m_bTracking && m_pManager != nullptr) m_pManager->OnMouseLeave();            \
        m_bTracking = false;                                                             \
        return 0;                                                                        \
    }                                                                                    \
    LRESULT Host::OnMouseHover(WPARAM, LPARAM) {                                         \
        if (m_bTracking && m_pManager != nullptr) m_pManager->OnMouseHover();            \
        m_bTracking = false;                                                             \
        return 0;                                                                        \
    }                                                                                    \
    LRESULT Host::OnDuiMessage(WPARAM wParam, LPARAM lParam) {                           \
        DuiMessageHandler((UINT)wParam, reinterpret_cast<ZDUI_Control*>(lParam));        \
        return 0;                                                                        \
    }                                                                                    \
    BOOL Host::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {                    \
        if (skin::ControlChoseCursor(this, m_pManager)) return TRUE;                     \
        return Base::OnSetCursor(pWnd, nHitTest, message);                               \
    }

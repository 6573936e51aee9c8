// ZDUI_Manager: mouse routing, the hover and pressed controls, cursor and tooltip.
#include "skin/ZDUI_Manager.h"

#include <vector>

// Marks mouse handling in progress: controls removed meanwhile, and the manager
// itself when its host went away, are deleted when the outermost handling ends, so
// no handler returns into a deleted control or manager.
class ZDUI_Manager::DispatchScope {
public:
    // Counts nested handling: if a handler causes another mouse call the depth is 2, and nothing
    // is deleted until it is back at 0.
    explicit DispatchScope(ZDUI_Manager* pManager) : m_pManager(pManager) { ++m_pManager->m_nDispatchDepth; }
    ~DispatchScope() {
        if (--m_pManager->m_nDispatchDepth != 0) return;
        // Controls go before the manager, and no member may be touched after the manager is
        // deleted. Handlers declare their scope as the first local so that this destructor runs
        // last.
        m_pManager->DeleteDiscarded();
        if (m_pManager->m_bDeleteWhenIdle) delete m_pManager;
    }

private:
    ZDUI_Manager* m_pManager;
};

namespace {

// The controls in array order as the walk starts; a handler may remove controls.
std::vector<ZDUI_Control*> Snapshot(const CArray<ZDUI_Control*, ZDUI_Control*>& controls) {
    // This copies pointers, not controls, so a walk has to check IndexOf before it uses an entry.
    return std::vector<ZDUI_Control*>(controls.GetData(), controls.GetData() + controls.GetSize());
}

}  // namespace

void ZDUI_Manager::HideTooltip() {
    // The tooltip finds its tool by the hwnd and uId in m_toolInfo, so these must still be the
    // ones it was added with.
    if (m_hTooltip != nullptr) ::SendMessageW(m_hTooltip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&m_toolInfo);
}

// The first control in array order that accepts the move becomes the hover control. If none
// accepts, the former one is told that the mouse left.
void ZDUI_Manager::OnMouseMove(const CPoint& point) {
    DispatchScope scope(this);
    ZDUI_Control* pPrevious = m_pHover;
    ZDUI_Control* pAccepted = nullptr;
    for (ZDUI_Control* pControl : Snapshot(m_controls)) {
        if (IndexOf(pControl) < 0) continue;
        // While a press is held only the pressed control hears of moves.
        if (m_pPressed != nullptr && pControl != m_pPressed) continue;
        if (pControl->OnMouseMove(point)) {
            pAccepted = pControl;
            break;
        }
    }
    // A control may have been removed by its own move handler, so it is checked again before it
    // becomes the hover control.
    if (pAccepted != nullptr && IndexOf(pAccepted) >= 0) {
        if (pAccepted != m_pHover) {
            // The walk stops at the accepting control and may not have reached the old hover
            // control, which therefore has to be told here.
            if (m_pHover != nullptr) m_pHover->OnMouseLeave();
            m_pHover = pAccepted;
        }
        if (m_pHover != pPrevious && pPrevious != nullptr) HideTooltip();
    } else if (m_pHover != nullptr) {
        HideTooltip();
        ZDUI_Control* pLeft = m_pHover;
        // Cleared before the call, so a handler that comes back into the manager finds no hover
        // control.
        m_pHover = nullptr;
        pLeft->OnMouseLeave();
    }
}

// Also ends a press, so a later button release no longer makes a click. A control that is both
// hovered and pressed gets OnMouseLeave twice and must tolerate that.
void ZDUI_Manager::OnMouseLeave() {
    DispatchScope scope(this);
    HideTooltip();
    if (m_pHover != nullptr) {
        ZDUI_Control* pLeft = m_pHover;
        m_pHover = nullptr;
        pLeft->OnMouseLeave();
    }
    if (m_pPressed != nullptr) {
        ZDUI_Control* pLeft = m_pPressed;
        m_pPressed = nullptr;
        pLeft->OnMouseLeave();
    }
}

bool ZDUI_Manager::OnLButtonDown(const CPoint& point) {
    DispatchScope scope(this);
    for (ZDUI_Control* pControl : Snapshot(m_controls)) {
        if (IndexOf(pControl) < 0) continue;
        if (pControl->OnLButtonDown(point)) {
            if (IndexOf(pControl) < 0) break;  // removed by its own press
            m_pPressed = pControl;
            // With the capture set, the release reaches the owner even when the button is let go
            // outside its window.
            if (m_pOwner->GetSafeHwnd() != nullptr) ::SetCapture(m_pOwner->m_hWnd);
            return true;
        }
    }
    // A press that no control takes also clears an earlier one, so the next release cannot click a
    // stale control.
    m_pPressed = nullptr;
    return false;
}

void ZDUI_Manager::OnLButtonUp(const CPoint& point) {
    DispatchScope scope(this);
    ::ReleaseCapture();
    // A click is a press and a release accepted by the same control.
    for (ZDUI_Control* pControl : Snapshot(m_controls)) {
        if (IndexOf(pControl) < 0) continue;
        if (pControl->OnLButtonUp(point)) {
            // If another control accepts the release, the pressed one still receives it and can
            // reset its look, but gets no OnClick.
            if (pControl == m_pPressed)
                pControl->OnClick();
            else if (m_pPressed != nullptr)
                m_pPressed->OnLButtonUp(point);
            break;
        }
    }
    // Read again because OnClick may have removed the control, in which case Discard has set the
    // pointer to null. A surviving one is sent OnMouseLeave even after a successful click, so it
    // drops its highlight until the next move.
    if (m_pPressed != nullptr) {
        ZDUI_Control* pReleased = m_pPressed;
        m_pPressed = nullptr;
        pReleased->OnMouseLeave();
    }
}

void ZDUI_Manager::OnRButtonDown(const CPoint&) {}
void ZDUI_Manager::OnRButtonUp(const CPoint&) {}

// The first control that accepts the point decides the answer; later ones are not asked.
bool ZDUI_Manager::OnMouseCursor(const CPoint& point) {
    DispatchScope scope(this);
    for (ZDUI_Control* pControl : Snapshot(m_controls)) {
        if (IndexOf(pControl) < 0) continue;
        if (pControl->OnMouseCursor(point)) {
            // These classes choose their own cursor (hand or I-beam).
            const CString kind(pControl->GetClass());
            return kind == L"DUILabel" || kind == L"DUIEdit" || kind == L"DUIComboBox";
        }
    }
    return false;
}

void ZDUI_Manager::OnMouseHover() {
    HWND hOwner = m_pOwner->GetSafeHwnd();
    if (hOwner == nullptr) return;
    CPoint point;
    ::GetCursorPos(&point);
    ::ScreenToClient(hOwner, &point);
    CString where;
    where.Format(L"%d,%d", (int)point.x, (int)point.y);
    ::OutputDebugStringW(where);

    // The target is searched afresh from the cursor position instead of taken from m_pHover, and
    // the first visible, enabled control under the point wins.
    ZDUI_Control* pTarget = nullptr;
    for (INT_PTR i = 0; i < m_controls.GetSize() && pTarget == nullptr; ++i) {
        ZDUI_Control* pControl = m_controls[i];
        if (pControl->IsVisible() && pControl->IsEnabled() && pControl->GetPos().PtInRect(point)) pTarget = pControl;
    }
    if (pTarget == nullptr || !pTarget->m_bToolTip) return;

    ZeroMemory(&m_toolInfo, sizeof(m_toolInfo));
    m_toolInfo.cbSize = TTTOOLINFOW_V2_SIZE;  // the layout up to lParam
    m_toolInfo.uFlags = TTF_IDISHWND;
    m_toolInfo.hwnd = hOwner;
    // One tool, identified by the owner window, serves all controls; a new target just replaces
    // its text and rectangle.
    m_toolInfo.uId = (UINT_PTR)hOwner;
    m_toolInfo.rect = pTarget->GetPos();
    m_toolInfo.lpszText = const_cast<LPWSTR>(pTarget->GetToolTip());
    // Created on first need. Until then TrackHoverAndLeave uses the delay its caller passes.
    if (m_hTooltip == nullptr) {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&icc);
        m_hTooltip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hOwner, nullptr,
                                       nullptr, nullptr);
        ::SendMessageW(m_hTooltip, TTM_ADDTOOLW, 0, (LPARAM)&m_toolInfo);
    }
    ::SendMessageW(m_hTooltip, TTM_SETTOOLINFOW, 0, (LPARAM)&m_toolInfo);
    ::SendMessageW(m_hTooltip, TTM_TRACKACTIVATE, TRUE, (LPARAM)&m_toolInfo);
}

/*
 * Turns mouse and touch input on the preview window into engine calls. The handlers pass the
 * point, g_nSelectMode, the client size and m_edit to the preview editing functions, and
 * RunEngineCalls carries out the list these return. OnInitDialog has to hand the window to Setdisp
 * before sizes may be passed on, and g_bPreviewReady marks that moment. Mouse drags and pan
 * gestures share m_edit, so both continue from the same last point.
 */
#include "video/ChlidVideoViewDlg.h"

#include "Vistamat1080.h"
#include "panel_state.h"
#include "video/video_resource.h"

namespace {

// Panning feedback is bound at run time: not every system's uxtheme has it.
template <class Fn>
Fn UxthemeEntry(const char* name) {
    // The static belongs to each instantiation: the library is loaded once per function type and
    // is not released here.
    static HMODULE uxtheme = ::LoadLibraryW(L"uxtheme.dll");
    return uxtheme != nullptr ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(uxtheme, name)))
                              : nullptr;
}

void PanningFeedback(HWND hWnd, bool begin) {
    if (begin) {
        if (auto fn = UxthemeEntry<BOOL(WINAPI*)(HWND)>("BeginPanningFeedback")) fn(hWnd);
    } else {
        if (auto fn = UxthemeEntry<BOOL(WINAPI*)(HWND, BOOL)>("EndPanningFeedback")) fn(hWnd, TRUE);
    }
}

static_assert(sizeof(GESTUREINFO) == 56, "the gesture record of 64-bit Windows");

}  // namespace

BEGIN_MESSAGE_MAP(CChlidVideoViewDlg, CDialogEx)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_HELPINFO()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CChlidVideoViewDlg::CChlidVideoViewDlg(CWnd* pParent) : CDialogEx(IDD_VIDEO_VIEW, pParent) {}

CChlidVideoViewDlg::~CChlidVideoViewDlg() { ExitSystem(); }

BOOL CChlidVideoViewDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    Setdisp(m_hWnd, 0, 0, 1080, 1920);
    // Set only after Setdisp: a WM_SIZE that arrives during window creation is dropped by OnSize.
    g_bPreviewReady = true;
    GESTURECONFIG rotate = {GID_ROTATE, GC_ROTATE, 0};
    ::SetGestureConfig(m_hWnd, 0, 1, &rotate, sizeof(GESTURECONFIG));
    GESTURECONFIG pan = {GID_PAN, GC_PAN,
                         GC_PAN_WITH_SINGLE_FINGER_VERTICALLY | GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY | GC_PAN_WITH_GUTTER};
    ::SetGestureConfig(m_hWnd, 0, 1, &pan, sizeof(GESTURECONFIG));
    // Zero means that no finger distance is known yet, so the first zoom step has nothing to
    // divide by.
    m_edit.lastZoomDistance = 0;
    return TRUE;
}

SIZE CChlidVideoViewDlg::ClientSize() const {
    CRect client;
    GetClientRect(&client);
    return SIZE{client.Width(), client.Height()};
}

// Without BeginPaint the update region must be validated by hand, or Windows would keep sending
// WM_PAINT.
void CChlidVideoViewDlg::OnPaint() { ValidateRect(nullptr); }

BOOL CChlidVideoViewDlg::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL CChlidVideoViewDlg::OnHelpInfo(HELPINFO*) { return TRUE; }

void CChlidVideoViewDlg::OnSize(UINT nType, int cx, int cy) {
    CDialogEx::OnSize(nType, cx, cy);
    if (!g_bPreviewReady) return;
    CRect client;
    GetClientRect(&client);
    SetdispResize(0, 0, client.Width(), client.Height());
    Invalidate(FALSE);
}

void CChlidVideoViewDlg::OnMouseMove(UINT nFlags, CPoint point) {
    // The focus is tested before SetFocus below, so a move with the button down while another
    // window has the focus only takes the focus; dragging starts with the next move.
    if ((nFlags & MK_LBUTTON) && ::GetFocus() == m_hWnd)
        RunEngineCalls(DragTo(point, g_nSelectMode, ClientSize(), m_edit));
    SetFocus();
    CDialogEx::OnMouseMove(nFlags, point);
}

void CChlidVideoViewDlg::OnLButtonDown(UINT nFlags, CPoint point) {
    RunEngineCalls(PressAt(point, g_nSelectMode, ClientSize(), m_edit));
    CDialogEx::OnLButtonDown(nFlags, point);
}

void CChlidVideoViewDlg::OnLButtonUp(UINT nFlags, CPoint point) { CDialogEx::OnLButtonUp(nFlags, point); }

void CChlidVideoViewDlg::OnRButtonDown(UINT nFlags, CPoint point) {
    g_nSelectMode = kSelectWholeCamera;
    clearselectpicc();
    CDialogEx::OnRButtonDown(nFlags, point);
}

LRESULT CChlidVideoViewDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_GESTURE) return CDialogEx::WindowProc(message, wParam, lParam);
    OnGesture(lParam);
    // DefWindowProc closes the gesture handle, so OnGesture has to read it first.
    const LRESULT result = DefWindowProc(message, wParam, lParam);
    Invalidate(FALSE);
    return result;
}

void CChlidVideoViewDlg::OnGesture(LPARAM lParam) {
    GESTUREINFO info = {};
    info.cbSize = sizeof(info);
    if (!::GetGestureInfo(reinterpret_cast<HGESTUREINFO>(lParam), &info)) return;
    POINT location = {info.ptsLocation.x, info.ptsLocation.y};
    // Gesture locations come in screen coordinates, while the editing functions expect client
    // pixels.
    ScreenToClient(&location);
    const GestureOutcome outcome =
        InterpretGesture(GestureStep{info.dwID, info.dwFlags, info.ullArguments, location}, g_nSelectMode,
                         ClientSize(), m_edit);
    if (outcome.beginPanningFeedback) PanningFeedback(m_hWnd, true);
    if (outcome.endPanningFeedback) PanningFeedback(m_hWnd, false);
    RunEngineCalls(outcome.calls);
}

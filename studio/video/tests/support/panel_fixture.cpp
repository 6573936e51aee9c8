/*
 * Hosts the video panel in a plain popup window and feeds the keying engine from a test camera.
 * Each camera frame goes from the capture callback straight to the engine, and clicks go to the
 * panel as window messages. Open must succeed before the panel is used, and Close may be called
 * again because it clears both handles.
 */
#include "panel_fixture.h"

#include <string>

#include "GlyphStage.h"
#include "Vistamat1080.h"
#include "libqcap.h"
#include "video/video_resource.h"

namespace videotest {
namespace {

constexpr int kCameraSlot = 7;

int OnCameraFrame(int, int, const void* buffer, unsigned) {
    copypeompgbuf(1920, 1080, static_cast<const unsigned char*>(buffer));
    return 0;
}

LRESULT CALLBACK HostProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Claims the background as erased, so Windows doesn't paint over it.
    if (message == WM_ERASEBKGND) return 1;
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

}  // namespace

bool OpenTestCamera() {
    LIBQCAP_VIDEO_FORMAT format = {1920, 1080, 25, LIBQCAP_FORMAT_YUY2};
    if (LIBQCAP_CREATE(kCameraSlot, LIBQCAP_KIND_VIDEO, L"Qelmora Test Camera", 0, &format, nullptr, &OnCameraFrame, 0,
                       0, 0) != 0)
        return false;
    // The keying is set before the camera starts, so the first frame already meets it.
    KeyBlueGreen(0);
    return LIBQCAP_START(kCameraSlot) == 0;
}

PanelHost::PanelHost() = default;

PanelHost::~PanelHost() { Close(); }

bool PanelHost::Open() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &HostProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VideoPanelTestHost";
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    ::RegisterClassW(&wc);
    // The host reaches 8 pixels past the panel on the right and below: 4 + 548 + 8 = 560 wide, 45
    // + 902 + 8 = 955 high.
    host_ = ::CreateWindowExW(0, wc.lpszClassName, L"video panel host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                              kPanelX + kPanelWidth + 8, kPanelY + kPanelHeight + 8, nullptr, nullptr, wc.hInstance,
                              nullptr);
    if (host_ == nullptr) return false;
    // What the main window does at its start.
    SetHorVLyric(false);
    panel_ = new CChlidVideoDlg;
    // After a failure here the object and the host remain until Close frees them.
    if (!panel_->Create(IDD_VIDEO_PANEL, CWnd::FromHandle(host_))) return false;
    panel_->MoveWindow(kPanelX, kPanelY, kPanelWidth, kPanelHeight);
    panel_->ShowWindow(SW_SHOW);
    LoadFinished();
    return true;
}

void PanelHost::Close() {
    if (panel_ != nullptr) {
        panel_->DestroyWindow();
        delete panel_;
        panel_ = nullptr;
    }
    if (host_ != nullptr) {
        ::DestroyWindow(host_);
        host_ = nullptr;
    }
}

void PanelHost::ClickAt(int x, int y) {
    // SendMessage returns only once the panel has handled the message, so a test can check the
    // effect right after a click.
    panel_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    panel_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void PanelHost::Click(UINT controlId) {
    // The id must belong to a control in the panel's layout.
    const CRect pos = panel_->GetDuiManager()->GetControlFromID(controlId)->GetPos();
    ClickAt(pos.CenterPoint().x, pos.CenterPoint().y);
}

ZDUI_CheckBox* PanelHost::CheckBox(UINT controlId) {
    // Gives null when the control is of another type.
    return dynamic_cast<ZDUI_CheckBox*>(panel_->GetDuiManager()->GetControlFromID(controlId));
}

}  // namespace videotest

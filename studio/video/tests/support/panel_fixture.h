// The video panel hosted as the main window hosts it: a top-level window with
// the panel as a child at (4, 45), 548 x 902, in a working folder laid out
// like the program's ("res/" with the skin and lyric pictures, the face-kit
// layer in "../media/packs"), with the test camera in capture slot 7 feeding
// the keying engine's first video (green screen).
#pragma once

#include <windows.h>

#include "test_windows.h"
#include "video/ChlidVideoDlg.h"

namespace videotest {

// Opens the test camera in capture slot 7 and keys its green screen.
bool OpenTestCamera();

// Lets the window system deliver what is pending, for `ms` milliseconds.
inline void Pump(DWORD ms) { PumpMessagesUntil([] { return false; }, ms); }
// Pumps until the condition holds, with a generous limit.
inline bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 15000) {
    return PumpMessagesUntil(condition, timeoutMs);
}

class PanelHost {
public:
    static constexpr int kPanelX = 4, kPanelY = 45, kPanelWidth = 548, kPanelHeight = 902;

    PanelHost();
    ~PanelHost();
    PanelHost(const PanelHost&) = delete;
    PanelHost& operator=(const PanelHost&) = delete;

    // Creates the host window and the panel (from template 130), as the main window does.
    bool Open();
    // Destroys the panel window and the object, then the host.
    void Close();

    CChlidVideoDlg& Panel() { return *panel_; }
    HWND Window() const { return host_; }

    // A press and release at the middle of a control of the panel.
    void Click(UINT controlId);
    // A press and release at a client point of the panel.
    void ClickAt(int x, int y);
    ZDUI_CheckBox* CheckBox(UINT controlId);

private:
    HWND host_ = nullptr;
    CChlidVideoDlg* panel_ = nullptr;
};

}  // namespace videotest

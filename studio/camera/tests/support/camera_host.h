// The camera and keying window as the main window holds it: created hidden
// from its template at (work width - 1200, 100), 1100 x 690, then shown, in a
// working folder laid out like the program's. The helpers act as a person
// would: mouse messages, skin-button clicks, list drop-downs and choices.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "camera/CamRenDlg.h"

namespace camtest {

// Empties the working folder of the window's files (settings, curves, network
// sources) and puts the program's pictures into "res".
void FreshWorkingFolder();
bool WriteFile(const wchar_t* name, const std::string& content);
// The file's text; a UTF-16 file (the settings files the program makes) as UTF-8.
std::string ReadFile(const wchar_t* name);
// A key of [SetInfo] in ".//SetInfo.ini"; "(none)" when it is missing.
CString SetInfoValue(const wchar_t* key);

// Lets the window system deliver what is pending, for `ms` milliseconds.
void Pump(DWORD ms);
// Pumps until the condition holds or the (generous) time is up.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 20000);

class CameraWindow {
public:
    static constexpr int kWidth = 1100, kHeight = 690;

    // watcherPeriodMs: the time between the device watcher's passes.
    explicit CameraWindow(DWORD watcherPeriodMs = 5000);
    // Deletes the window object with its window, as the main window's destructor does.
    ~CameraWindow();
    CameraWindow(const CameraWindow&) = delete;
    CameraWindow& operator=(const CameraWindow&) = delete;

    CCamRenDlg& Dlg() { return *dlg_; }
    HWND Window() const { return dlg_->GetSafeHwnd(); }

    LRESULT Send(UINT message, int x, int y, WPARAM flags = 0);
    // A press and release at the middle of a skin control.
    void Press(UINT controlId);
    // What a list box tells its parent when its list opens.
    void DropDown(UINT listId = 6027);
    // Selects the item (-1: none) and tells the window, as a choice in the list does.
    void Choose(UINT listId, int item);
    // Destroys the window; the milliseconds it took.
    DWORD Close();

private:
    CCamRenDlg* dlg_ = nullptr;
};

}  // namespace camtest

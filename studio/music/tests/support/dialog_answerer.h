// Answers the system dialogs (message boxes, the open-file dialog) that this
// thread shows while the test drives the tab, the way a user would: it looks
// for them from a timer of the thread, which the dialogs' own modal loops run.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace musictest {

class DialogAnswerer {
public:
    // action gets every new top-level dialog box of this thread once.
    explicit DialogAnswerer(std::function<void(HWND)> action);
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // Presses the button of a message box (IDOK, IDYES, IDNO...).
    static DialogAnswerer PressButton(int buttonId);

    // The dialogs seen, each as the texts of its windows joined by "|".
    std::vector<std::wstring> Seen() const { return m_seen; }
    int Count() const { return (int)m_seen.size(); }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    void Look();

    std::function<void(HWND)> m_action;
    std::vector<HWND> m_handled;
    std::vector<std::wstring> m_seen;
    UINT_PTR m_timer;
};

// The texts of a window and its children, joined by "|".
std::wstring WindowTexts(HWND window);

}  // namespace musictest

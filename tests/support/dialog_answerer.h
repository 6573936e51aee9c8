// Answers the system dialogs (message boxes, the open-file and save-file
// dialogs) that this thread shows while a test drives a window, the way a user
// would: it looks for them from a timer of the thread, which the dialogs' own
// modal loops run.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class DialogAnswerer {
public:
    // action gets every top-level dialog box this thread shows from now on, once.
    explicit DialogAnswerer(std::function<void(HWND)> action);
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // Presses the button of a message box (IDOK, IDYES, IDNO...) or of any dialog.
    static DialogAnswerer PressButton(int buttonId);
    // Types the path into a file dialog and presses its OK button.
    static DialogAnswerer ChooseFile(const std::wstring& path);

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
// Types the path into the file-name field of an open or save dialog and presses OK.
void AnswerFileDialog(HWND dialog, const std::wstring& path);
// A visible dialog box of this process shown by any thread (an import thread's
// file dialog, say), or null.
HWND FindVisibleProcessDialog();
// The same for a file dialog only: pages and panels of the process are dialogs too.
HWND FindVisibleFileDialog();

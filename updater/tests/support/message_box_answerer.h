// Answers the message boxes this thread shows, as a person would: a thread
// timer (which the box's own modal loop runs) presses the given button.
#pragma once

#include <windows.h>

#include <string>

namespace updatertest {

class MessageBoxAnswerer {
public:
    // button: IDYES, IDNO...; boxes are told from other dialogs by their text.
    MessageBoxAnswerer(int button, std::wstring text);
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    int Answered() const { return m_answered; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);

    int m_button;
    std::wstring m_text;
    int m_answered = 0;
    UINT_PTR m_timer;
};

// The first visible window of the process with the class and a child holding
// the text (empty: any); null when there is none.
HWND FindProcessDialog(DWORD processId, const std::wstring& childText);

}  // namespace updatertest

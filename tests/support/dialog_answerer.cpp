/*
 * Answers dialogs that open while a test is blocked inside the call that shows them. A 50 ms
 * thread timer is dispatched by whichever message loop is running, a modal dialog's included, and
 * reaches the current answerer through g_active. Each tick compares the thread's visible dialogs
 * with those already handled, records the texts of a new one and passes it to the action. Two
 * separate finders search the whole process instead of one thread.
 */
#include "dialog_answerer.h"

#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <cwchar>

namespace {

// Not owned. The timer callback has no parameter for an object, so the answerer built last is the
// one served.
DialogAnswerer* g_active = nullptr;

BOOL CALLBACK AppendText(HWND window, LPARAM param) {
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, 512);
    std::wstring* out = reinterpret_cast<std::wstring*>(param);
    if (text[0] != 0) *out += std::wstring(text) + L"|";
    return TRUE;
}

BOOL CALLBACK CollectDialogs(HWND window, LPARAM param) {
    wchar_t cls[16] = {};
    ::GetClassNameW(window, cls, 16);
    if (wcscmp(cls, L"#32770") == 0 && ::IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

}  // namespace

// EnumChildWindows leaves out the window itself, so its title is added first. A box titled "Save"
// with one button "OK" gives "Save|OK|".
std::wstring WindowTexts(HWND window) {
    std::wstring texts;
    AppendText(window, (LPARAM)&texts);
    ::EnumChildWindows(window, &AppendText, (LPARAM)&texts);
    return texts;
}

void AnswerFileDialog(HWND dialog, const std::wstring& path) {
    // Explorer-style dialogs name the field cmb13, older ones edt1.
    ::SendMessageW(dialog, CDM_SETCONTROLTEXT, cmb13, (LPARAM)path.c_str());
    ::SendMessageW(dialog, CDM_SETCONTROLTEXT, edt1, (LPARAM)path.c_str());
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

DialogAnswerer::DialogAnswerer(std::function<void(HWND)> action) : m_action(std::move(action)) {
    // Windows already open (the window under test may be a dialog) are not answers to wait for.
    ::EnumThreadWindows(::GetCurrentThreadId(), &CollectDialogs, (LPARAM)&m_handled);
    g_active = this;
    // Started after m_handled is filled. Without a window the system picks the timer id, which the
    // destructor needs.
    m_timer = ::SetTimer(nullptr, 0, 50, &DialogAnswerer::OnTimer);
}

DialogAnswerer::~DialogAnswerer() {
    ::KillTimer(nullptr, m_timer);
    if (g_active == this) g_active = nullptr;
}

// The constructor stores its own address in g_active, so the answerer is returned as an unnamed
// temporary, built in place, rather than moved from a local.
DialogAnswerer DialogAnswerer::PressButton(int buttonId) {
    return DialogAnswerer([buttonId](HWND box) {
        HWND button = ::GetDlgItem(box, buttonId);
        if (button != nullptr)
            ::SendMessageW(button, BM_CLICK, 0, 0);
        else
            ::PostMessageW(box, WM_COMMAND, buttonId, 0);
    });
}

DialogAnswerer DialogAnswerer::ChooseFile(const std::wstring& path) {
    return DialogAnswerer([path](HWND dialog) { AnswerFileDialog(dialog, path); });
}

void CALLBACK DialogAnswerer::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (g_active != nullptr) g_active->Look();
}

void DialogAnswerer::Look() {
    std::vector<HWND> dialogs;
    ::EnumThreadWindows(::GetCurrentThreadId(), &CollectDialogs, (LPARAM)&dialogs);
    // A handle of a closed dialog may come back for a new one.
    m_handled.erase(std::remove_if(m_handled.begin(), m_handled.end(),
                                   [&](HWND h) { return std::find(dialogs.begin(), dialogs.end(), h) == dialogs.end(); }),
                    m_handled.end());
    for (HWND dialog : dialogs) {
        if (std::find(m_handled.begin(), m_handled.end(), dialog) != m_handled.end()) continue;
        // Marked before the action runs: a click can open a nested dialog whose message loop calls
        // Look again, and this one must not be answered twice.
        m_handled.push_back(dialog);
        m_seen.push_back(WindowTexts(dialog));
        m_action(dialog);
    }
}

namespace {

struct DialogSearch {
    bool fileDialogOnly;
    HWND found;
};

BOOL CALLBACK TakeVisibleProcessDialog(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<DialogSearch*>(param);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t name[16] = L"";
    ::GetClassNameW(window, name, 16);
    if (process != ::GetCurrentProcessId() || wcscmp(name, L"#32770") != 0 || !::IsWindowVisible(window)) return TRUE;
    // A file dialog has its file-name field (cmb13 in Explorer style, else edt1).
    if (search->fileDialogOnly && ::GetDlgItem(window, cmb13) == nullptr && ::GetDlgItem(window, edt1) == nullptr)
        return TRUE;
    search->found = window;
    // Stops the enumeration at the first match; found stays null if there is none.
    return FALSE;
}

}  // namespace

HWND FindVisibleProcessDialog() {
    DialogSearch search = {false, nullptr};
    ::EnumWindows(&TakeVisibleProcessDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindVisibleFileDialog() {
    DialogSearch search = {true, nullptr};
    ::EnumWindows(&TakeVisibleProcessDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

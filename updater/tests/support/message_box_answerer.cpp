/*
 * Finds a visible dialog of a process, by the text of a child window if one is given, and presses
 * a button in it from a thread timer. Each tick, 50 ms apart, searches anew through the top-level
 * windows and their children. The timer callback gets no object pointer, so the current answerer
 * sits in a global, and one made later takes over from an earlier one.
 */
#include "message_box_answerer.h"

namespace updatertest {
namespace {

MessageBoxAnswerer* g_answerer = nullptr;

struct Search {
    DWORD processId;
    const std::wstring* text;
    HWND found;
};

BOOL CALLBACK HasText(HWND child, LPARAM param) {
    Search* search = reinterpret_cast<Search*>(param);
    wchar_t text[512] = {};
    ::GetWindowTextW(child, text, 512);
    if (*search->text == text) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK LookAtTopLevel(HWND window, LPARAM param) {
    Search* search = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    wchar_t cls[16] = {};
    ::GetClassNameW(window, cls, 16);
    if (pid != search->processId || wcscmp(cls, L"#32770") != 0 || !::IsWindowVisible(window)) return TRUE;
    if (search->text->empty()) {
        search->found = window;
        return FALSE;
    }
    // A search of its own keeps the child's handle apart, since the caller wants the dialog around
    // it.
    Search inner = {search->processId, search->text, nullptr};
    ::EnumChildWindows(window, &HasText, (LPARAM)&inner);
    if (inner.found != nullptr) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindProcessDialog(DWORD processId, const std::wstring& childText) {
    Search search = {processId, &childText, nullptr};
    ::EnumWindows(&LookAtTopLevel, (LPARAM)&search);
    return search.found;
}

MessageBoxAnswerer::MessageBoxAnswerer(int button, std::wstring text) : m_button(button), m_text(std::move(text)) {
    g_answerer = this;
    m_timer = ::SetTimer(nullptr, 0, 50, &MessageBoxAnswerer::OnTimer);
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    ::KillTimer(nullptr, m_timer);
    // A later answerer may hold the global by now and must keep it.
    if (g_answerer == this) g_answerer = nullptr;
}

void CALLBACK MessageBoxAnswerer::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    MessageBoxAnswerer* self = g_answerer;
    if (self == nullptr) return;
    HWND box = FindProcessDialog(::GetCurrentProcessId(), self->m_text);
    if (box == nullptr) return;
    // The posted wParam has a high word of 0, which is BN_CLICKED, so the box sees a click on that
    // button.
    ++self->m_answered;
    ::PostMessageW(box, WM_COMMAND, self->m_button, 0);
}

}  // namespace updatertest

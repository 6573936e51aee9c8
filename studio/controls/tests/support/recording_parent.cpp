/*
 * Creates plain host windows and logs the watched messages that reach them. WindowProc looks a
 * message up in m_watched, builds a notice, stores it, runs onNotice, and then returns the planned
 * answer or falls back to default handling. Watches must be set before the messages they should
 * catch.
 */
#include "recording_parent.h"

RecordingParent::~RecordingParent() {
    // Destroying the window sends more messages through WindowProc, so it happens here, while the
    // maps and the notice list still exist.
    DestroyWindow();
}

bool RecordingParent::Open(int clientWidth, int clientHeight, int x, int y) {
    // The requested size is the client area; the rectangle grows by the border before the window
    // is created.
    CRect rect(0, 0, clientWidth, clientHeight);
    ::AdjustWindowRectEx(&rect, WS_POPUP | WS_BORDER, FALSE, 0);
    const LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                            (HBRUSH)::GetStockObject(BLACK_BRUSH));
    if (!CreateEx(0, cls, L"controls", WS_POPUP | WS_BORDER | WS_CLIPCHILDREN, x, y, rect.Width(), rect.Height(),
                  nullptr, nullptr))
        return false;
    ShowWindow(SW_SHOWNOACTIVATE);
    UpdateWindow();
    return true;
}

bool RecordingParent::OpenChild(CWnd* pParent, const RECT& rect) {
    const LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                            (HBRUSH)::GetStockObject(BLACK_BRUSH));
    return CreateEx(0, cls, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pParent, 0) != FALSE;
}

void RecordingParent::Watch(UINT message, Describe describe) {
    m_watched[message] = std::move(describe);
}

std::vector<RecordingParent::Notice> RecordingParent::Of(UINT message) const {
    std::vector<Notice> found;
    for (const Notice& n : notices)
        if (n.message == message) found.push_back(n);
    return found;
}

LRESULT RecordingParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    auto watched = m_watched.find(message);
    if (watched == m_watched.end()) return CWnd::WindowProc(message, wParam, lParam);
    Notice notice = {message, wParam, lParam, ::GetFocus(), {}};
    if (watched->second) notice.payload = watched->second(wParam, lParam);
    notices.push_back(notice);
    if (onNotice) onNotice(notice);
    auto answer = answers.find(message);
    // A planned answer replaces default processing altogether.
    if (answer != answers.end()) return answer->second;
    return CWnd::WindowProc(message, wParam, lParam);
}

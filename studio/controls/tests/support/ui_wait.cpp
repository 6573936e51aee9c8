/*
 * Drives a window from its own thread: messages are pumped for a time or until a condition holds,
 * mouse input is sent, and results are read back from the screen.
 */
#include "ui_wait.h"

#include "test_windows.h"

void Pump(DWORD ms) {
    PumpMessagesUntil([] { return false; }, ms);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    return PumpMessagesUntil(done, timeoutMs);
}

LRESULT Mouse(CWnd* pWnd, UINT message, int x, int y, WPARAM keys) {
    // SendMessage returns only after the window has handled the message; the real cursor does not
    // move.
    return pWnd->SendMessage(message, keys, MAKELPARAM(x, y));
}

void Click(CWnd* pWnd, int x, int y) {
    Mouse(pWnd, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    Mouse(pWnd, WM_LBUTTONUP, x, y);
}

COLORREF ScreenPixel(int x, int y) {
    HDC screen = ::GetDC(nullptr);
    const COLORREF c = ::GetPixel(screen, x, y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

std::unique_ptr<Canvas> CaptureClient(CWnd* pWnd) {
    CRect client;
    pWnd->GetClientRect(&client);
    CPoint origin(0, 0);
    pWnd->ClientToScreen(&origin);
    auto shot = std::make_unique<Canvas>(client.Width(), client.Height());
    // Copying from the screen, not the window, includes whatever covers the window at that moment.
    HDC screen = ::GetDC(nullptr);
    ::BitBlt((*shot)->m_hDC, 0, 0, client.Width(), client.Height(), screen, origin.x, origin.y, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    return shot;
}

COLORREF ClientPixel(CWnd* pWnd, int x, int y) {
    CPoint p(x, y);
    pWnd->ClientToScreen(&p);
    return ScreenPixel(p.x, p.y);
}

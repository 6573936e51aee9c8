/*
 * Makes a borderless popup at the screen's origin, so its client area is the full width by height
 * asked for; a repeated RegisterClassW fails and leaves the class registered.
 */
#include "test_window.h"

TestWindow::TestWindow(int width, int height, bool visible) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QelRendererTestWindow";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClassW(&wc);
    m_hwnd = CreateWindowExW(0, wc.lpszClassName, L"renderer test", WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0,
                             width, height, nullptr, nullptr, wc.hInstance, nullptr);
}

TestWindow::~TestWindow() {
    if (m_hwnd != nullptr) DestroyWindow(m_hwnd);
}

// A plain hidden window for the renderer to draw into.
#pragma once

#include <windows.h>

class TestWindow {
public:
    TestWindow(int width, int height, bool visible = false);
    ~TestWindow();
    HWND hwnd() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

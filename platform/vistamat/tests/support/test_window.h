// Plain top-level windows for the engine to paint into, and reading back what it
// painted.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vistamat_test {

class TestWindow {
public:
    TestWindow(const wchar_t* title, int x, int y, int width, int height);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Handle() const { return window_; }
    int ClientWidth() const;
    int ClientHeight() const;
    // Lets the window system catch up with pending messages.
    static void Pump();
    // The client area as B, G, R, A bytes, rows top to bottom.
    std::vector<uint8_t> Capture() const;

private:
    HWND window_ = nullptr;
};

// Saves B, G, R, A rows as a PNG file; false on failure.
bool SavePng(const std::string& path, const std::vector<uint8_t>& bgra, int width, int height);

// The folder for screenshots (build/screenshots), created when missing; empty
// when the build folder is unknown.
std::string ScreenshotFolder();

}  // namespace vistamat_test

/*
 * Copies parts of the screen into memory as 32-bit pixels, for counting colours or saving a
 * picture. Grab does the copying and scaling for both: Capture asks for the same size as the area,
 * SaveScreenshot for half of it. The areas are in screen coordinates, which ClientOnScreen works
 * out from a window.
 */
#include "screen_pixels.h"

#include <cstdlib>

#include "test_window.h"

namespace videotest {
namespace {

std::vector<uint8_t> Grab(const RECT& rect, int outWidth, int outHeight) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // Rows of 4-byte pixels need no padding, so the bitmap's memory can be copied in one piece.
    std::vector<uint8_t> pixels(static_cast<size_t>(outWidth) * outHeight * 4);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = outWidth;
    // A negative height makes the first row in memory the top one.
    info.bmiHeader.biHeight = -outHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::SetStretchBltMode(memory, HALFTONE);
    ::StretchBlt(memory, 0, 0, outWidth, outHeight, screen, rect.left, rect.top, width, height, SRCCOPY);
    ::GdiFlush();
    // GDI may batch its drawing, so the flush has to come before the bits are read directly.
    memcpy(pixels.data(), bits, pixels.size());
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

}  // namespace

ScreenArea ScreenArea::Capture(const RECT& rect) {
    return ScreenArea{rect, Grab(rect, rect.right - rect.left, rect.bottom - rect.top)};
}

int ScreenArea::CountNear(int r, int g, int b, int tolerance) const {
    return Count([&](int pr, int pg, int pb) {
        return std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance && std::abs(pb - b) <= tolerance;
    });
}

RECT ClientOnScreen(HWND window) {
    RECT rect;
    ::GetClientRect(window, &rect);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool SaveScreenshot(const std::string& name) {
    const std::string folder = vistamat_test::ScreenshotFolder();
    // Without a folder there is nowhere to save, so nothing is captured.
    if (folder.empty()) return false;
    // Every monitor: the output window stands on the second one.
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN), top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    // The origin can be negative when a monitor stands left of or above the main one, so the edges
    // are origin plus size.
    const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const RECT all = {left, top, left + width, top + height};
    const std::vector<uint8_t> half = Grab(all, width / 2, height / 2);
    return vistamat_test::SavePng(folder + "\\" + name, half, width / 2, height / 2);
}

}  // namespace videotest

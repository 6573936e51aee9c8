// Screenshots of Windows tests: a rectangle of the screen saved as a PNG file in
// build/screenshots (beside the build tree's lanes), for people to look at.
#pragma once

#include <stdlib.h>

#include <string>

#include "atlimage.h"

namespace studio_test {

// build/screenshots when the test runs under CTest (STUDIO_TEST_BINARY_DIR is the
// lane's build folder as a Unix path, drive Z: under Wine), else "screenshots" in
// the working folder; created when missing.
inline std::wstring ScreenshotFolder() {
    const char* build = getenv("STUDIO_TEST_BINARY_DIR");
    std::wstring folder = L"screenshots";
    if (build != nullptr && build[0] == '/') {
        folder = L"Z:";
        for (const char* p = build; *p; ++p) folder += *p == '/' ? L'\\' : (wchar_t)*p;
        folder += L"\\..\\screenshots";
    }
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// Saves what the screen shows in the rectangle as <folder>/<file>; false on failure.
inline bool SaveScreenshot(const wchar_t* file, const RECT& screenRect) {
    const int w = screenRect.right - screenRect.left, h = screenRect.bottom - screenRect.top;
    CImage shot;
    if (!shot.Create(w, h, 24)) return false;
    HDC screen = ::GetDC(nullptr);
    HDC hDC = shot.GetDC();
    ::BitBlt(hDC, 0, 0, w, h, screen, screenRect.left, screenRect.top, SRCCOPY);
    shot.ReleaseDC();
    ::ReleaseDC(nullptr, screen);
    const std::wstring path = ScreenshotFolder() + L"\\" + file;
    return SUCCEEDED(shot.Save(path.c_str())) && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace studio_test

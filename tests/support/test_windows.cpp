#include "test_windows.h"

#include <shellapi.h>

#include <stdlib.h>

#include <string>

bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

void RemoveFolderTree(const wchar_t* path) {
    // SHFileOperation wants a double-terminated list.
    std::wstring from(path);
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationW(&op);
}

COLORREF ScreenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
}

std::wstring ScreenshotFile(const wchar_t* name) {
    const char* build = getenv("STUDIO_TEST_BINARY_DIR");
    if (build == nullptr) return std::wstring();
    // The test binary folder is a host path: under Wine it sits below drive Z:.
    std::wstring folder = L"Z:";
    for (const char* p = build; *p; ++p) folder += *p == '/' ? L'\\' : (wchar_t)*p;
    folder += L"\\..\\screenshots";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\" + name;
}

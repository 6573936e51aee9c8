#include "test_windows.h"

#include <shellapi.h>

#include <string>

namespace {

constexpr DWORD kPumpSliceMs = 50;

}  // namespace

bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        // A timer whose handler takes longer than its period (a frame clock on a
        // loaded machine) never lets the queue run empty: the condition and the
        // time are looked at between slices of dispatching.
        const DWORD slice = GetTickCount();
        MSG msg;
        while (GetTickCount() - slice < kPumpSliceMs && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

bool PressKey(HWND window, WORD key) {
    ::SetForegroundWindow(window);
    ::SetFocus(window);
    // The focus must have arrived before the input is queued: the system
    // routes the keys to the foreground thread's focus window.
    if (!PumpMessagesUntil([&] { return ::GetForegroundWindow() == window && ::GetFocus() == window; }, 10000))
        return false;
    INPUT input[2] = {};
    for (INPUT& in : input) {
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = key;
        in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) in.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
    }
    input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    return ::SendInput(2, input, sizeof(INPUT)) == 2;
}

bool ClickScreen(POINT at, int clicks) {
    // Two clicks in a row within the double-click time make a double click:
    // separate clicks come apart as a person's do.
    static ULONGLONG lastClick = 0;
    const ULONGLONG apart = ::GetDoubleClickTime() + 50;
    PumpMessagesUntil([&] { return ::GetTickCount64() - lastClick > apart; }, DWORD(apart) + 100);
    lastClick = ::GetTickCount64();
    if (!::SetCursorPos(at.x, at.y)) return false;
    INPUT input[4] = {};
    const int count = clicks == 2 ? 4 : 2;
    for (int i = 0; i < count; ++i) {
        input[i].type = INPUT_MOUSE;
        input[i].mi.dwFlags = i % 2 == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    }
    return ::SendInput(count, input, sizeof(INPUT)) == UINT(count);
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

bool InstallProgramPictures() {
    wchar_t exe[MAX_PATH * 2] = {};
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH * 2);
    std::wstring from(exe, n);
    from = from.substr(0, from.find_last_of(L"\\/")) + L"\\res\\";
    CreateDirectoryW(L"res", nullptr);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((from + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool copied = true;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        copied &= CopyFileW((from + found.cFileName).c_str(), (L"res\\" + std::wstring(found.cFileName)).c_str(),
                            FALSE) != FALSE;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return copied;
}

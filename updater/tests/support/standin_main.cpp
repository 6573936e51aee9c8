// A stand-in for the main program in the updater's end-to-end tests: records
// each start ("<process id>" on a line of starts.txt beside it), then waits until
// it is ended (at most ten minutes).
#include <windows.h>

#include <stdio.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    wchar_t* slash = wcsrchr(path, L'\\');
    if (slash != nullptr) wcscpy(slash + 1, L"starts.txt");
    HANDLE file = ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        char line[32];
        const int n = snprintf(line, sizeof(line), "%lu\n", ::GetCurrentProcessId());
        DWORD written = 0;
        ::WriteFile(file, line, (DWORD)n, &written, nullptr);
        ::CloseHandle(file);
    }
    ::Sleep(10 * 60 * 1000);
    return 0;
}

/*
 * Helpers with which the tests find their fixtures, run the server executable with an option and
 * see whether it is still running.
 */
#include "slide_server_control.h"

#include <tlhelp32.h>

#include <cstdlib>

std::wstring SlideFixturePath(const wchar_t* name) {
    const char* build = getenv("STUDIO_TEST_BINARY_DIR");
    std::wstring path = L"Z:";
    // Turns the host path into a Windows one on Wine's Z: drive: "/build" becomes "Z:\build".
    for (const char* p = build != nullptr ? build : ""; *p; ++p) path += *p == '/' ? L'\\' : (wchar_t)*p;
    return path + L"\\fixtures\\slides\\" + name;
}

DWORD RunSlideServer(const wchar_t* option) {
    wchar_t exe[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH * 2);
    const std::wstring program(exe, n);
    std::wstring line = L"\"" + program.substr(0, program.find_last_of(L'\\')) + L"\\SlideAutomation.exe\" " + option;
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write to its command line, so it gets the string's own buffer. 999 stands
    // for a server that could not be started.
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 999;
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 999;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return code;
}

bool SlideServerRunning() {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // The size field must be filled in, or Process32FirstW fails.
    PROCESSENTRY32W entry = {sizeof(entry)};
    bool found = false;
    for (BOOL more = Process32FirstW(snap, &entry); more && !found; more = Process32NextW(snap, &entry))
        found = _wcsicmp(entry.szExeFile, L"SlideAutomation.exe") == 0;
    CloseHandle(snap);
    return found;
}

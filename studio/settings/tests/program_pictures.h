// The skin pictures of the program ("res" beside the test program) copied into
// the test's working folder, where the pages load them from as the program does.
#pragma once

#include <windows.h>

#include <string>

inline void CopyProgramPictures() {
    wchar_t exe[MAX_PATH];
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring from = exe;
    from = from.substr(0, from.rfind(L'\\')) + L"\\res\\";
    ::CreateDirectoryW(L"res", nullptr);
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((from + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ::CopyFileW((from + found.cFileName).c_str(), (std::wstring(L"res\\") + found.cFileName).c_str(), FALSE);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

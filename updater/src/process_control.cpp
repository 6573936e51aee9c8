#include "updater/process_control.h"

#include <tlhelp32.h>

#include "updater/install_paths.h"

namespace {

const DWORD kEndWaitMs = 10000;

CString FullPath(const wchar_t* path) {
    wchar_t full[MAX_PATH * 2];
    const DWORD n = ::GetFullPathNameW(path, MAX_PATH * 2, full, nullptr);
    if (n == 0 || n >= MAX_PATH * 2) return CString(path);
    // A short (8.3) element and its long name are the same file.
    wchar_t longer[MAX_PATH * 2];
    const DWORD m = ::GetLongPathNameW(full, longer, MAX_PATH * 2);
    return m > 0 && m < MAX_PATH * 2 ? CString(longer) : CString(full);
}

bool SamePath(const CString& a, const CString& b) {
    return ::CompareStringOrdinal(a, a.GetLength(), b, b.GetLength(), TRUE) == CSTR_EQUAL;
}

// The full image path of a running process; empty when it cannot be read.
CString ImagePath(HANDLE process) {
    wchar_t path[MAX_PATH * 2];
    DWORD size = MAX_PATH * 2;
    if (!::QueryFullProcessImageNameW(process, 0, path, &size)) return CString();
    return FullPath(path);
}

}  // namespace

int KillProcessByName(const wchar_t* exeName, const wchar_t* folder) {
    if (exeName == nullptr || folder == nullptr) return 0;
    const CString program = install_paths::MainProgramPath(folder, exeName);
    if (program.IsEmpty()) return 0;
    const CString target = FullPath(program);

    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    bool matched = false, failed = false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more && !failed; more = ::Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == ::GetCurrentProcessId()) continue;
        // Cheap test first: the snapshot names the image file without its folder.
        if (::CompareStringOrdinal(entry.szExeFile, -1, exeName, -1, TRUE) != CSTR_EQUAL) continue;
        HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                       entry.th32ProcessID);
        if (process == nullptr) continue;  // gone already, or not ours to see
        if (SamePath(ImagePath(process), target)) {
            matched = true;
            failed = !::TerminateProcess(process, 0) || ::WaitForSingleObject(process, kEndWaitMs) != WAIT_OBJECT_0;
        }
        ::CloseHandle(process);
    }
    ::CloseHandle(snapshot);
    return matched && !failed ? 1 : 0;
}

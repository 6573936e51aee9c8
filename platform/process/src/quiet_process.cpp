/*
 * Starts a child process with its three standard handles on one shared NUL handle, then closes
 * what the caller does not take over.
 */
#include <vector>

#include "process/command_line.h"

namespace qelprocess {

BOOL StartQuietProcess(const std::wstring& program, const std::wstring& commandLine, HANDLE* process) {
    // TRUE makes the handle inheritable; otherwise the child could not use it.
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = si.hStdOutput = si.hStdError = nul;
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line, so it gets a terminated copy of its own.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    const BOOL ok = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                   nullptr, &si, &pi);
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    if (process != nullptr) *process = ok ? pi.hProcess : nullptr;
    if (!ok) return FALSE;
    if (pi.hThread) CloseHandle(pi.hThread);
    if (process == nullptr && pi.hProcess) CloseHandle(pi.hProcess);
    return TRUE;
}

}  // namespace qelprocess

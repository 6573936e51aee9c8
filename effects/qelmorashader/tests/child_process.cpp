/*
 * Starts the running executable a second time with other arguments and gathers what it prints.
 * RunSelf gives the child the write end of a pipe for standard output and error, polls the read
 * end until the child exits or the time is up, and returns text and exit code in a ChildResult,
 * which Lines then cuts up. Polling instead of a blocking read keeps a silent child from holding
 * the caller past the limit.
 */
#include "child_process.h"

#include <windows.h>

#include <cstdlib>
#include <sstream>

std::vector<std::string> ChildResult::Lines(const std::string& prefix) const {
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        // A Windows child writes \r\n in text mode; without this, comparisons of whole lines would
        // fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // An empty prefix matches each line, which gives the whole output.
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

ChildResult RunSelf(const std::wstring& arguments, const std::wstring& folder,
                    const std::vector<std::pair<std::string, std::string>>& environment, int seconds) {
    ChildResult result;
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return result;
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    // The child gets a copy of this process's environment, so the variables are set here just for
    // the start.
    for (const auto& [name, value] : environment) ::SetEnvironmentVariableA(name.c_str(), value.c_str());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    std::wstring command = L"\"" + std::wstring(self) + L"\" " + arguments;
    // CreateProcessW may write into the command line, so it needs a buffer that can be changed.
    result.started = ::CreateProcessW(self, &command[0], nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &si, &pi);
    // A null value deletes the variable, so the next child starts without it. The write end is
    // closed after that, because the pipe only reports its end once no process holds that side
    // open.
    for (const auto& variable : environment) ::SetEnvironmentVariableA(variable.first.c_str(), nullptr);
    ::CloseHandle(writeEnd);
    if (!result.started) {
        ::CloseHandle(readEnd);
        return result;
    }
    // Read until the child closes its end (it exits), then collect its code.
    char buffer[4096];
    DWORD got = 0;
    const DWORD deadline = ::GetTickCount() + DWORD(seconds) * 1000;
    for (;;) {
        DWORD available = 0;
        if (!::PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr)) break;
        if (available > 0) {
            if (!::ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) || got == 0) break;
            result.output.append(buffer, got);
            // The pipe is emptied before the exit is checked; a child blocked on a full pipe could
            // not finish.
            continue;
        }
        if (::WaitForSingleObject(pi.hProcess, 20) == WAIT_OBJECT_0) {
            // Whatever is still in the pipe.
            while (::PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
                   ::ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
                result.output.append(buffer, got);
            }
            break;
        }
        // Reached only while the pipe is empty; a child stopped here ends with code 99.
        if (::GetTickCount() > deadline) {
            ::TerminateProcess(pi.hProcess, 99);
            break;
        }
    }
    // Termination is not immediate, hence the wait before the exit code is read. A child that ran
    // past the deadline counts as not finished even though it has ended.
    result.finished = ::WaitForSingleObject(pi.hProcess, 5000) == WAIT_OBJECT_0 && ::GetTickCount() <= deadline;
    ::GetExitCodeProcess(pi.hProcess, &result.exitCode);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(readEnd);
    return result;
}

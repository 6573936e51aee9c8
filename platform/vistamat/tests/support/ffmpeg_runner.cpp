/*
 * Starts the configured ffmpeg.exe as a child process, waits for it to end and reports whether it
 * started, its exit code and the wall time. With no configured path a run ends before any process
 * is made, so the result keeps started false and exit code 1. Two helpers move whole files to and
 * from disk in binary mode, which keeps line ends in raw frames untouched.
 */
#include "ffmpeg_runner.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace vistamat_test {

std::wstring FfmpegPath() {
#ifdef VISTAMAT_FFMPEG_EXE
    const std::string unix = VISTAMAT_FFMPEG_EXE;
    if (unix.empty()) return L"";
    std::wstring path = L"Z:";
    for (char c : unix) path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return path;
#else
    return L"";
#endif
}

RunResult RunFfmpeg(const std::wstring& arguments) {
    RunResult result;
    const std::wstring exe = FfmpegPath();
    if (exe.empty()) return result;
    std::wstring commandLine = L"\"" + exe + L"\" -nostdin -hide_banner -loglevel error -y " + arguments;
    // CreateProcessW may write into its command line, so it gets a mutable copy with its own
    // terminating zero.
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(0);
    // The child can use the NUL handle only if it is inheritable, which goes with the TRUE passed
    // to CreateProcessW.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = nul;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const auto begin = std::chrono::steady_clock::now();
    if (CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        result.started = true;
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &result.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    return result;
}

bool WriteFile(const std::string& name, const void* data, size_t size) {
    std::ofstream out(name, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vistamat_test

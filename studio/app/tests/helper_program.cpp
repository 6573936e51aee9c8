// A stand-in for the programs the main window starts (update.exe, whatever a
// batch file runs):
//   (no arguments)        leaves "<its file name>.ran" in its working folder and ends
//   --exit <code>         ends with that exit code
//   --forever <pid file>  writes its process id into the file and never ends
//   -i <source> ... <out> a transcoder that never finishes (as ffmpeg.exe): writes
//                         part of its output and its process id into
//                         "transcoder.pid", then runs on
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

void WriteText(const std::wstring& path, const std::string& text) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argc >= 3 && std::wstring(argv[1]) == L"--exit") return _wtoi(argv[2]);
    if (argc >= 3 && std::wstring(argv[1]) == L"-i") {
        WriteText(argv[argc - 1], std::string(4096, '\x47'));
        WriteText(L"transcoder.pid", std::to_string(::GetCurrentProcessId()));
        for (;;) ::Sleep(1000);
    }
    if (argc >= 3 && std::wstring(argv[1]) == L"--forever") {
        WriteText(argv[2], std::to_string(::GetCurrentProcessId()));
        for (;;) ::Sleep(1000);
    }
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name = path;
    name = name.substr(name.find_last_of(L"\\/") + 1);
    WriteText(name + L".ran", "ran");
    return 0;
}

/*
 * Helpers that work on files and on windows of other processes through plain Win32 calls and keep
 * no state between calls. The window searches pass a small struct, or the result string itself,
 * through the enumeration's LPARAM, as the callbacks capture nothing. WaitFor is the polling loop
 * that callers wrap around these searches, since another process shows its windows in its own
 * time.
 */
#include "program_folder.h"

#include "test_windows.h"

namespace apptest {

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

std::wstring HelperProgram() { return ProgramFolder() + L"\\app_test_helper.exe"; }

bool WriteTextFile(const std::wstring& path, const std::string& text) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // A short write counts as a failure too, so true means that the whole text was written.
    const bool ok = ::WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
    ::CloseHandle(file);
    return ok;
}

bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool WaitFor(const std::function<bool()>& condition, double seconds) {
    // The condition is tried once before pumping, so one that already holds returns at once; 0.5
    // seconds becomes 500 milliseconds.
    return condition() || PumpMessagesUntil(condition, DWORD(seconds * 1000));
}

std::vector<HWND> WindowsOf(DWORD processId, const wchar_t* className) {
    struct Search {
        DWORD pid;
        const wchar_t* cls;
        std::vector<HWND> found;
    } search{processId, className, {}};
    ::EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(window, &pid);
            wchar_t cls[64] = {};
            ::GetClassNameW(window, cls, 64);
            // Hidden windows are skipped, and an empty class name lets any class through.
            if (pid == s->pid && ::IsWindowVisible(window) && (*s->cls == 0 || wcscmp(cls, s->cls) == 0))
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring WindowText(HWND window) {
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, 512);
    return text;
}

std::wstring AllText(HWND window) {
    std::wstring all = WindowText(window);
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM param) -> BOOL {
            *reinterpret_cast<std::wstring*>(param) += L"\n" + WindowText(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

HWND FindControl(HWND top, int id) {
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    ::EnumChildWindows(
        top,
        [](HWND child, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (::GetDlgCtrlID(child) != s->id) return TRUE;
            s->found = child;
            // FALSE ends the enumeration, which keeps the first match from being replaced by a
            // later one.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace apptest

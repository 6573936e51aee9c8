/*
 * Runs the studio as a separate process and works it from outside: settings and logs go through
 * files, input through posted window messages. Start fills the process handle and the main window,
 * the finders search from these two, and Close clears them so that the same object can start the
 * program again. Windows are looked up afresh on each call, except for the main window, which is
 * kept. Posted input returns before the program has handled it, so a caller has to wait for the
 * effect with WaitFor.
 */
#include "running_studio.h"

#include <algorithm>
#include <cstdlib>

#include "program_folder.h"

namespace apptest {
namespace {

// The path part matters: the profile functions look for a bare file name in the Windows folder
// instead of the working folder.
const wchar_t kSettings[] = L".//SetInfo.ini";

std::wstring Environment(const wchar_t* name) {
    wchar_t value[4096] = {};
    const DWORD n = ::GetEnvironmentVariableW(name, value, 4096);
    // The call returns 0 for an unset variable and the needed size when the buffer is too small,
    // so both cases end as an empty string and never as a cut value.
    return n > 0 && n < 4096 ? std::wstring(value, n) : std::wstring();
}

// Top-level windows come from WindowsOf and so must be visible; their descendants at any depth are
// added whether visible or not.
std::vector<HWND> AllWindowsOf(DWORD processId) {
    std::vector<HWND> found;
    for (HWND top : WindowsOf(processId, L"")) {
        found.push_back(top);
        ::EnumChildWindows(
            top,
            [](HWND child, LPARAM list) -> BOOL {
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
    }
    return found;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

}  // namespace

void SetSetting(const wchar_t* section, const wchar_t* key, const std::wstring& value) {
    ::WritePrivateProfileStringW(section, key, value.c_str(), kSettings);
}

bool UseLocalServers() {
    const std::wstring file = Environment(L"STUDIO_SERVERS_INI");
    if (file.empty()) return false;
    for (const wchar_t* section : {L"Network", L"Browser"}) {
        wchar_t keys[8192] = {};
        ::GetPrivateProfileSectionW(section, keys, 8192, file.c_str());
        // The section arrives as strings that each end in a null, with one more null after the
        // last. For "A=1", "B=2" the pointer moves on by 4 characters to reach B and stops at the
        // empty string.
        for (const wchar_t* pair = keys; *pair != 0; pair += wcslen(pair) + 1) {
            const std::wstring line = pair;
            const size_t eq = line.find(L'=');
            // The split is at the first equals sign, so a value such as an address with a query
            // keeps its own. Lines without one are skipped.
            if (eq != std::wstring::npos) SetSetting(section, line.substr(0, eq).c_str(), line.substr(eq + 1));
        }
    }
    return true;
}

std::string ReadFileBytes(const std::wstring& path) {
    std::string bytes;
    // Full sharing lets the file be read while another process holds it open for writing, and does
    // not stop that process from replacing or deleting it.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    ::CloseHandle(file);
    return bytes;
}

std::vector<std::string> ServerRequests() {
    std::vector<std::string> lines;
    const std::string text = ReadFileBytes(Environment(L"STUDIO_SERVERS_LOG"));
    size_t start = 0;
    // Only lines closed by a newline are taken; a last line still being written is left for a
    // later call.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

int CountRequests(const std::vector<std::string>& parts) {
    int n = 0;
    // The log is read again on each call, so the count can be polled. One line must hold all the
    // parts, in any order; an empty list counts every line.
    for (const std::string& line : ServerRequests())
        if (std::all_of(parts.begin(), parts.end(), [&](const std::string& p) { return line.find(p) != std::string::npos; }))
            ++n;
    return n;
}

std::string ServerFile(const std::wstring& relativePath) {
    std::wstring build = Environment(L"STUDIO_TEST_BINARY_DIR");
    std::replace(build.begin(), build.end(), L'/', L'\\');
    return ReadFileBytes(L"Z:" + build + L"\\..\\local-servers\\" + relativePath);
}

RunningStudio::~RunningStudio() {
    if (m_process == nullptr) return;
    // A timeout of 0 only asks whether the process has ended. TerminateProcess returns before the
    // end is complete, hence the second wait.
    if (::WaitForSingleObject(m_process, 0) != WAIT_OBJECT_0) {
        ::TerminateProcess(m_process, 1);
        ::WaitForSingleObject(m_process, 30000);
    }
    ::CloseHandle(m_process);
}

bool RunningStudio::Start(double seconds) {
    std::wstring commandLine = L"\"" + ProgramFolder() + L"\\Qelmora-Video.exe\"";
    STARTUPINFOW startup = {sizeof startup};
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant. The quotes keep a folder with spaces in one piece.
    if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    ::CloseHandle(process.hThread);
    // Stored before the wait, so that the destructor also ends a program whose main window did not
    // appear in time.
    m_process = process.hProcess;
    return WaitFor(
        [&] {
            for (HWND window : WindowsOf(process.dwProcessId))
                if (WindowText(window) == L"Qelmora Video") m_main = window;
            return m_main != nullptr;
        },
        seconds);
}

bool RunningStudio::Close() {
    if (m_process == nullptr) return false;
    ::PostMessageW(m_main, WM_CLOSE, 0, 0);
    // WM_CLOSE is posted because a sent message could block here until the question is answered,
    // and the answer comes from this same thread.
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = MessageBoxWith(L"确定退出？")) != nullptr; }, 60)) return false;
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    // On a timeout the handle stays set, which leaves the process to the destructor.
    if (::WaitForSingleObject(m_process, 60000) != WAIT_OBJECT_0) return false;
    DWORD code = 1;
    ::GetExitCodeProcess(m_process, &code);
    ::CloseHandle(m_process);
    // With the handle cleared the destructor has nothing to do, and Start can wait for a new main
    // window instead of seeing the old one.
    m_process = nullptr;
    m_main = nullptr;
    return code == 0;
}

// Control ids are unique only within one parent at best, so the class has to match as well.
HWND RunningStudio::Find(const wchar_t* className, int id) const {
    if (m_process == nullptr) return nullptr;
    for (HWND window : AllWindowsOf(::GetProcessId(m_process)))
        if (ClassOf(window) == className && ::GetDlgCtrlID(window) == id) return window;
    return nullptr;
}

HWND RunningStudio::Output() const {
    for (HWND window : WindowsOf(::GetProcessId(m_process), L"")) {
        RECT r;
        ::GetWindowRect(window, &r);
        // Position is the only mark used: the window's top left corner must be at (1920, 0) on the
        // virtual screen.
        if (r.left == 1920 && r.top == 0) return window;
    }
    return nullptr;
}

HWND RunningStudio::VideoPanel() const {
    HWND leftmost = nullptr;
    // Starting from the largest LONG lets the first visible dialog among the direct children win
    // until one further left turns up.
    LONG left = LONG_MAX;
    for (HWND child = ::GetWindow(m_main, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        ::GetWindowRect(child, &r);
        if (ClassOf(child) == L"#32770" && ::IsWindowVisible(child) && r.left < left) {
            left = r.left;
            leftmost = child;
        }
    }
    return leftmost;
}

HWND RunningStudio::SongList() const { return Find(L"SysListView32", 5060); }
HWND RunningStudio::SearchEdit() const { return Find(L"Edit", 5057); }
// The panels are reached upwards from a control with a known id: song list, music tab, settings
// panel. A control that is not found gives null all the way up.
HWND RunningStudio::MusicTab() const { return ::GetParent(SongList()); }
HWND RunningStudio::SettingsPanel() const { return ::GetParent(MusicTab()); }
HWND RunningStudio::StoreTab() const { return ::GetParent(Find(L"Static", 1012)); }

HWND RunningStudio::Browser() const {
    HWND tab = StoreTab();
    // The check is needed because FindWindowExW with a null parent would search the desktop's
    // top-level windows.
    return tab != nullptr ? ::FindWindowExW(tab, nullptr, L"QelBrowserHost", nullptr) : nullptr;
}

HWND RunningStudio::MessageBoxWith(const std::wstring& text) const {
    if (m_process == nullptr) return nullptr;
    for (HWND window : WindowsOf(::GetProcessId(m_process)))
        if (AllText(window).find(text) != std::wstring::npos) return window;
    return nullptr;
}

// The click lands at half a button's height: page 0 at y = 38, page 4 at 15 + 208 + 23 = 246.
void RunningStudio::ShowSettingsPage(int index) const {
    // The side bar's picture radio boxes: 47 pixels high, 52 apart, from y = 15.
    Click(SettingsPanel(), POINT{25, 15 + 52 * index + 23});
}

void Click(HWND window, POINT at) {
    // The point travels in the message, x in the low word and y in the high word, so the real
    // cursor stays where it is.
    const LPARAM where = MAKELPARAM(at.x, at.y);
    ::PostMessageW(window, WM_MOUSEMOVE, 0, where);
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    ::PostMessageW(window, WM_LBUTTONUP, 0, where);
}

void DoubleClick(HWND window, POINT at) {
    // Windows reports a double click as down, up, double click, up; the second press replaces a
    // button-down message.
    const LPARAM where = MAKELPARAM(at.x, at.y);
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    ::PostMessageW(window, WM_LBUTTONUP, 0, where);
    ::PostMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
    ::PostMessageW(window, WM_LBUTTONUP, 0, where);
}

void PressKeyIn(HWND window, WORD key) {
    // The low word is the repeat count 1 and the scan code starts at bit 16. The release also sets
    // bits 30 and 31: key was down, key is going up.
    const UINT scan = ::MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    ::PostMessageW(window, WM_KEYDOWN, key, 1 | (scan << 16));
    ::PostMessageW(window, WM_KEYUP, key, 1 | (scan << 16) | (3u << 30));
}

void TypeText(HWND window, const std::wstring& text) {
    // Only WM_CHAR is posted, one per UTF-16 unit, so code that reacts to key-down messages needs
    // PressKeyIn.
    for (wchar_t c : text) ::PostMessageW(window, WM_CHAR, c, 1);
}

}  // namespace apptest

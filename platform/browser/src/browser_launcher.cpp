/*
 * Finds the DevTools address of a browser in one of two ways: asking a running browser's HTTP
 * endpoint, or starting a browser program and waiting for the port file it writes in its profile
 * folder. Both ways end in a DebuggerAddress of host, port and path. The settings come from an ini
 * file, where an empty value means the key is not set. Failures come back as false with a text in
 * error, and a started process is handed to the caller through LaunchedBrowser.
 */
#include "browser_launcher.h"

#include <winsock2.h>
#include <shlobj.h>
#include <ws2tcpip.h>

#include <nlohmann/json.hpp>

#include "qelbrowser/cef_base.h"

namespace qelbrowser {

namespace {

// The leading dot path matters: given a bare file name, the profile API looks in the Windows
// directory, not the current one.
const wchar_t kSettingsFile[] = L".//SetInfo.ini";
const wchar_t kSection[] = L"Browser";

// A missing key and a blank one both give an empty string. Spaces and tabs at the ends are cut:
// two spaces, "a b" and one space give a=2, b=4, so substr(2, 3) keeps "a b".
std::wstring ReadSetting(const wchar_t* key) {
    std::wstring value(32768, L'\0');
    DWORD n = GetPrivateProfileStringW(kSection, key, L"", &value[0], (DWORD)value.size(), kSettingsFile);
    value.resize(n);
    size_t a = value.find_first_not_of(L" \t"), b = value.find_last_not_of(L" \t");
    return a == std::wstring::npos ? std::wstring() : value.substr(a, b - a + 1);
}

// The first call returns the size with the terminator, the second the length without it, so the
// last resize drops the trailing null.
std::wstring WorkingDirectory() {
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring dir(n, L'\0');
    dir.resize(GetCurrentDirectoryW(n, &dir[0]));
    return dir;
}

// Tells a Windows program by its "MZ" start. A file that cannot be opened counts as one, so
// LaunchBrowser goes on to the start attempt.
bool IsPeFile(const std::wstring& path) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return true;  // let CreateProcess report it
    char magic[2] = {};
    DWORD got = 0;
    ReadFile(f, magic, 2, &got, nullptr);
    CloseHandle(f);
    return got == 2 && magic[0] == 'M' && magic[1] == 'Z';
}

// Expects the port on the first line and the WebSocket path on the second:
// "9222\n/devtools/browser/x" gives port 9222 and that path. A file without a newline or path is
// refused with address untouched, so LaunchBrowser can poll while the browser is still writing.
bool ReadActivePort(const std::wstring& file, DebuggerAddress* address) {
    // Full sharing lets this open succeed while the browser has the file open for writing, and
    // does not block the browser from replacing it.
    HANDLE f = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    char buf[1024];
    DWORD got = 0;
    ReadFile(f, buf, sizeof(buf) - 1, &got, nullptr);
    CloseHandle(f);
    std::string text(buf, got);
    size_t nl = text.find('\n');
    if (nl == std::string::npos) return false;
    int port = atoi(text.substr(0, nl).c_str());
    std::string path = text.substr(nl + 1);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    if (port <= 0 || port > 65535 || path.empty() || path[0] != '/') return false;
    address->host = "127.0.0.1";
    address->port = port;
    address->path = path;
    return true;
}

// Splits at the last colon because an IPv6 host has colons of its own: "[::1]:9222" gives host
// "::1" and port 9222. The host and port may already be written when this returns false.
bool SplitHostPort(const std::string& text, std::string* host, int* port) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    *host = text.substr(0, colon);
    // getaddrinfo takes an IPv6 literal without its brackets.
    if (host->size() > 2 && (*host)[0] == '[' && host->back() == ']') *host = host->substr(1, host->size() - 2);
    *port = atoi(text.substr(colon + 1).c_str());
    return *port > 0 && *port <= 65535;
}

}  // namespace

LaunchSettings ReadLaunchSettings() {
    LaunchSettings s;
    s.endpoint = ReadSetting(L"Endpoint");
    s.program = ReadSetting(L"Program");
    s.arguments = ReadSetting(L"Arguments");
    s.profile = ReadSetting(L"Profile");
    return s;
}

bool ParseWebSocketUrl(const std::string& url, DebuggerAddress* address) {
    if (url.compare(0, 5, "ws://") != 0) return false;
    size_t slash = url.find('/', 5);
    std::string hostPort = url.substr(5, slash == std::string::npos ? std::string::npos : slash - 5);
    if (!SplitHostPort(hostPort, &address->host, &address->port)) return false;
    address->path = slash == std::string::npos ? "/" : url.substr(slash);
    return true;
}

bool ResolveEndpoint(const std::wstring& endpoint, DebuggerAddress* address, std::string* error) {
    std::string hostPort = CefString::ToUtf8(endpoint), host;
    int port = 0;
    if (!SplitHostPort(hostPort, &host, &port)) {
        *error = "Endpoint is not host:port: " + hostPort;
        return false;
    }
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    std::string reply;
    addrinfo hints = {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    SOCKET s = INVALID_SOCKET;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) == 0) {
        for (addrinfo* a = list; a && s == INVALID_SOCKET; a = a->ai_next) {
            bool loopback = a->ai_family == AF_INET
                                ? (ntohl(((sockaddr_in*)a->ai_addr)->sin_addr.s_addr) >> 24) == 127
                                : a->ai_family == AF_INET6 && IN6_IS_ADDR_LOOPBACK(&((sockaddr_in6*)a->ai_addr)->sin6_addr);
            if (!loopback) continue;
            s = socket(a->ai_family, SOCK_STREAM, IPPROTO_TCP);
            if (s != INVALID_SOCKET && connect(s, a->ai_addr, (int)a->ai_addrlen) != 0) {
                closesocket(s);
                s = INVALID_SOCKET;
            }
        }
        freeaddrinfo(list);
    }
    if (s == INVALID_SOCKET) {
        *error = "no browser answers at " + hostPort + " on the loopback";
        WSACleanup();
        return false;
    }
    // Bounds each recv, not the whole exchange; a timeout ends the read loop and whatever has
    // arrived is parsed.
    DWORD timeout = 10000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, (const char*)&timeout, sizeof(timeout));
    std::string request = "GET /json/version HTTP/1.1\r\nHost: " + hostPort + "\r\nConnection: close\r\n\r\n";
    send(s, request.data(), (int)request.size(), 0);
    char buf[4096];
    int n;
    while ((n = recv(s, buf, sizeof(buf), 0)) > 0 && reply.size() < 65536) {
        reply.append(buf, n);
        // Done once the body the header announces is in.
        size_t end = reply.find("\r\n\r\n");
        size_t length = reply.find("Content-Length:");
        // With the header end at 100 and a length of 250, reading stops at 354 bytes: 100, the 4
        // of the blank line, and the body. The 15 skips "Content-Length:" itself. If the header is
        // not found, the loop runs until the peer closes, which the request asks for.
        if (end != std::string::npos && length != std::string::npos && length < end &&
            reply.size() >= end + 4 + (size_t)atoi(reply.c_str() + length + 15))
            break;
    }
    closesocket(s);
    WSACleanup();
    size_t body = reply.find("\r\n\r\n");
    // With exceptions off, bad or empty text parses to a discarded value, which is no object, so
    // ws stays empty and ParseWebSocketUrl refuses it.
    nlohmann::json info = nlohmann::json::parse(body == std::string::npos ? std::string() : reply.substr(body + 4),
                                                nullptr, false);
    std::string ws = info.is_object() ? info.value("webSocketDebuggerUrl", std::string()) : std::string();
    if (!ParseWebSocketUrl(ws, address)) {
        *error = "the browser at " + hostPort + " names no loopback WebSocket address";
        return false;
    }
    return true;
}

// Wine's ntdll exports this function; the one in Windows does not.
bool RunningUnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Gives an empty string when the export is absent or the path has no host name; LaunchBrowser
// treats that as a failure.
std::wstring HostPathOf(const std::wstring& path) {
    typedef char*(CDECL * UnixName)(const wchar_t*);
    UnixName fn = (UnixName)(void*)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    if (fn == nullptr) return std::wstring();
    char* unix = fn(path.c_str());
    if (unix == nullptr) return std::wstring();
    std::wstring result = CefString::FromUtf8(unix);
    // The name is allocated on the process heap by Wine and belongs to the caller.
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

std::wstring FindBrowserProgram() {
    static const wchar_t* names[] = {L"chrome.exe", L"msedge.exe", L"chromium.exe"};
    static const HKEY roots[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
    // The program name outranks the registry root: Chrome is tried for the user and then the
    // machine before Edge is looked at. An entry whose file no longer exists is passed over.
    for (const wchar_t* name : names) {
        std::wstring key = std::wstring(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") + name;
        for (HKEY root : roots) {
            wchar_t value[MAX_PATH * 2];
            DWORD size = sizeof(value);
            if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) == ERROR_SUCCESS &&
                GetFileAttributesW(value) != INVALID_FILE_ATTRIBUTES)
                return value;
        }
    }
    return std::wstring();
}

// On success launched->process belongs to the caller, and is null for a host program. On the
// failures after the start it is closed and set to null here.
bool LaunchBrowser(const LaunchSettings& settings, const std::vector<std::wstring>& switches,
                   LaunchedBrowser* launched, DebuggerAddress* address, std::string* error) {
    std::wstring program = settings.program.empty() ? FindBrowserProgram() : settings.program;
    if (program.empty()) {
        *error = "no browser program: set [Browser] Program or install Chrome, Edge or Chromium";
        return false;
    }
    std::wstring profile = settings.profile.empty() ? WorkingDirectory() + L"\\BrowserProfile" : settings.profile;
    SHCreateDirectoryExW(nullptr, profile.c_str(), nullptr);
    wchar_t full[MAX_PATH * 4];
    // The profile is made absolute so that the port file polled here and the folder named to the
    // browser stay the same whatever directory the browser resolves paths against.
    if (GetFullPathNameW(profile.c_str(), MAX_PATH * 4, full, nullptr)) profile = full;
    const std::wstring portFile = profile + L"\\DevToolsActivePort";
    // A port file left by an earlier run would be read at once and give a dead port, so it has to
    // go before the start.
    DeleteFileW(portFile.c_str());

    // Under Wine a program that is not a Windows program runs on the host: it gets
    // host paths and no usable process handle.
    const bool host = RunningUnderWine() && !IsPeFile(program);
    std::wstring profileArg = profile;
    if (host) {
        profileArg = HostPathOf(profile);
        if (profileArg.empty()) {
            *error = "cannot name the profile folder for the host";
            return false;
        }
    }
    // Port 0 makes the browser pick a free port itself and report it in DevToolsActivePort.
    std::wstring cmd = QuoteArgument(program) + L" --headless --remote-debugging-port=0 " +
                       QuoteArgument(L"--user-data-dir=" + profileArg);
    for (const std::wstring& s : switches) cmd += L" " + QuoteArgument(s);
    // Added unquoted, so the setting can hold several switches; any quoting has to be in the
    // setting itself.
    if (!settings.arguments.empty()) cmd += L" " + settings.arguments;
    cmd += L" about:blank";

    // The browser must not hold the program's console or pipes.
    HANDLE process = nullptr;
    if (!qelprocess::StartQuietProcess(program, cmd, &process)) {
        *error = "cannot start " + CefString::ToUtf8(program);
        return false;
    }
    launched->hostProgram = host;
    launched->process = host ? nullptr : process;
    if (host && process) CloseHandle(process);

    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is
    // 512 ms.
    while (GetTickCount() - start < 60000) {
        if (ReadActivePort(portFile, address)) return true;
        // Ends the wait early when the process has exited. A host program has no handle to test,
        // so there only the port file or the 60 second limit ends the loop.
        if (launched->process && WaitForSingleObject(launched->process, 0) == WAIT_OBJECT_0) {
            *error = "the browser program ended at start";
            CloseHandle(launched->process);
            launched->process = nullptr;
            return false;
        }
        Sleep(100);
    }
    *error = "the browser program wrote no DevToolsActivePort";
    if (launched->process) {
        TerminateProcess(launched->process, 1);
        CloseHandle(launched->process);
        launched->process = nullptr;
    }
    return false;
}

}  // namespace qelbrowser

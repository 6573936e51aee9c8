/*
 * Gives the browser tests a loopback web server, a browser engine set up to use it, and helpers
 * that look at windows and the screen. Start creates the server, writes its addresses to the
 * settings file and then starts the engine. Tests register replies with Serve, and Answer finds
 * them by path, with g_lock guarding the shared table. Server, Url and RequestCount use the server
 * pointer unchecked, so they are valid only between Start and Stop.
 */
#include "browser_test_site.h"

#include <atlimage.h>

#include <cstdlib>
#include <mutex>

#include "qelbrowser/cef_app.h"
#include "store/cef_browser_app.h"
#include "test_windows.h"

namespace BrowserTestSite {

namespace {

LoopbackHttpServer* g_server = nullptr;
std::mutex g_lock;
// Keyed by path without the query string.
std::map<std::string, std::function<TestHttpReply(const TestHttpRequest&)>> g_routes;

// The leading dot ties the file to the working folder; Windows would look for a bare file name in
// its own folder.
void Set(const wchar_t* section, const wchar_t* key, const std::string& value) {
    WritePrivateProfileStringW(section, key, CefString(value).c_str(), L".//SetInfo.ini");
}

TestHttpReply Answer(const TestHttpRequest& request) {
    // "/a?x=1" becomes "/a". Without a question mark, find gives npos and the whole target is
    // kept.
    std::string path = request.target.substr(0, request.target.find('?'));
    // The handler is copied out and run after the lock is released, so it may call Serve itself
    // without deadlocking.
    std::function<TestHttpReply(const TestHttpRequest&)> route;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        auto it = g_routes.find(path);
        if (it != g_routes.end()) route = it->second;
    }
    if (route) return route(request);
    TestHttpReply reply;
    reply.status = 404;
    reply.body = "not here";
    return reply;
}

}  // namespace

bool Start() {
    // The working folder outlives a run: materials of an earlier run would show
    // up in this run's theme list.
    RemoveFolderTree(L"Mould");
    g_server = new LoopbackHttpServer(&Answer);
    const char* endpoint = getenv("STUDIO_BROWSER_ENDPOINT");
    if (endpoint == nullptr || *endpoint == 0) {
        fprintf(stderr, "no STUDIO_BROWSER_ENDPOINT: run through tools/wine-run with STUDIO_WITH_BROWSER=1\n");
        return false;
    }
    // Url needs the server created above, and these values are in place before the engine starts.
    Set(L"Browser", L"Endpoint", endpoint);
    Set(L"Browser", L"StoreUrl", Url("/store/index.html"));
    Set(L"Browser", L"LoginSuccessUrl", Url("/store/welcome.html"));
    Set(L"Browser", L"LoginUrl", Url("/login.html"));
    Set(L"Network", L"DownloadHost", "127.0.0.1");
    Set(L"Network", L"DownloadAuth", "store:secret");
    CefSettings settings;
    settings.size = sizeof(settings);
    // The renderer then runs as a thread of this process, so native functions called by a page
    // share memory with the tests.
    settings.single_process = 1;
    settings.no_sandbox = 1;
    // The engine pumps its own messages on a separate thread, leaving the test's thread to pump
    // only its own windows.
    settings.multi_threaded_message_loop = 1;
    if (!cef_initialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, new CCefBrowserApp, nullptr)) {
        fprintf(stderr, "cef_initialize failed\n");
        return false;
    }
    return true;
}

void Stop() {
    delete g_server;
    g_server = nullptr;
}

LoopbackHttpServer& Server() { return *g_server; }

std::string Url(const std::string& path, const std::string& host) { return g_server->Url(path, host); }

// Replaces an earlier answer for the same path; a request already being answered keeps its own
// copy.
void Serve(const std::string& path, std::function<TestHttpReply(const TestHttpRequest&)> answer) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_routes[path] = std::move(answer);
}

// Queries are ignored, so logged requests for "/a?x=1" and "/a?x=2" make the count for "/a" 2.
int RequestCount(const std::string& path) {
    int n = 0;
    for (const TestHttpRequest& r : g_server->Requests())
        if (r.target.substr(0, r.target.find('?')) == path) ++n;
    return n;
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) { return PumpMessagesUntil(done, timeoutMs); }

// Text beyond 4095 characters is cut off.
std::wstring WindowText(HWND hwnd) {
    wchar_t buf[4096] = {};
    GetWindowTextW(hwnd, buf, 4096);
    return buf;
}

// Pumps messages until a matching box appears, and returns false if none does in time. The
// optional text receives the box's static labels, joined without separators.
bool CloseMessageBox(const std::wstring& captionPrefix, std::wstring* text, DWORD timeoutMs) {
    // The callback can't capture, as EnumWindows takes a plain function pointer, so its input and
    // result travel through this struct.
    struct Search {
        std::wstring prefix;
        HWND found = nullptr;
    } search{captionPrefix};
    bool ok = PumpUntil(
        [&] {
            EnumWindows(
                [](HWND hwnd, LPARAM l) -> BOOL {
                    auto* s = reinterpret_cast<Search*>(l);
                    wchar_t cls[64] = {};
                    GetClassNameW(hwnd, cls, 64);
                    // #32770 is the system's dialog class. An empty prefix matches any visible
                    // dialog.
                    if (wcscmp(cls, L"#32770") == 0 && IsWindowVisible(hwnd) &&
                        WindowText(hwnd).compare(0, s->prefix.size(), s->prefix) == 0) {
                        s->found = hwnd;
                        // Ends the enumeration at the first match.
                        return FALSE;
                    }
                    return TRUE;
                },
                (LPARAM)&search);
            return search.found != nullptr;
        },
        timeoutMs);
    if (!ok) return false;
    if (text) {
        text->clear();
        EnumChildWindows(
            search.found,
            [](HWND child, LPARAM l) -> BOOL {
                wchar_t cls[64] = {};
                GetClassNameW(child, cls, 64);
                if (wcscmp(cls, L"Static") == 0) *reinterpret_cast<std::wstring*>(l) += WindowText(child);
                return TRUE;
            },
            (LPARAM)text);
    }
    // Posted, not sent, so this returns without waiting for the box to close.
    PostMessageW(search.found, WM_COMMAND, IDOK, 0);
    return true;
}

// Copies from the screen, not the window, so anything covering the client area is in the picture
// too.
void SaveScreenshot(HWND window, const wchar_t* name) {
    RECT rc;
    GetClientRect(window, &rc);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    CImage image;
    image.Create(rc.right, rc.bottom, 24);
    HDC screen = GetDC(nullptr);
    BitBlt(image.GetDC(), 0, 0, rc.right, rc.bottom, screen, origin.x, origin.y, SRCCOPY);
    // The image must give up its device context before it can be saved.
    image.ReleaseDC();
    ReleaseDC(nullptr, screen);
    std::wstring folder = L"screenshots";
    // Wine maps Z: to the Unix root, so a build folder of /b/tests puts the pictures in
    // /b/screenshots.
    if (const char* build = getenv("STUDIO_TEST_BINARY_DIR")) folder = L"Z:" + CefString(build).ToWString() + L"\\..\\screenshots";
    CreateDirectoryW(folder.c_str(), nullptr);
    image.Save((folder + L"\\" + name).c_str());
}

// Takes client coordinates and reads the colour actually on screen; a point outside it gives
// CLR_INVALID.
COLORREF ScreenPixel(HWND window, int x, int y) {
    POINT p = {x, y};
    ClientToScreen(window, &p);
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return c;
}

}  // namespace BrowserTestSite

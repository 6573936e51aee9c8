// The engine on a real headless Chromium: starting the browser program itself
// (and ending it again), shutting down while a page's call waits for the
// program's own thread, and the context records of a page's frames.
#include <gtest/gtest.h>
#include <winsock2.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "browser_impl.h"
#include "engine.h"
#include "loopback_http_server.h"
#include "qelbrowser/cef_app.h"
#include "test_windows.h"

namespace {

void SetBrowserSetting(const wchar_t* key, const std::wstring& value) {
    WritePrivateProfileStringW(L"Browser", key, value.empty() ? nullptr : value.c_str(), L".//SetInfo.ini");
}

bool PortAnswers(int port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons((u_short)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(s, (sockaddr*)&a, sizeof(a)) == 0;
    closesocket(s);
    return ok;
}

int ReadActivePort(const std::wstring& profile) {
    FILE* f = _wfopen((profile + L"\\DevToolsActivePort").c_str(), L"r");
    if (f == nullptr) return 0;
    int port = 0;
    if (fscanf(f, "%d", &port) != 1) port = 0;
    fclose(f);
    return port;
}

// A page's native function whose handler waits, in SendMessage, for the window
// of the program's main thread.
struct WaitingCall {
    HWND window = nullptr;
    std::atomic<bool> arrived{false}, answered{false};
};
WaitingCall g_call;
const UINT WM_PROBE_CALL = WM_APP + 7;

class WaitingHandler : public CefV8Handler {
public:
    bool Execute(const CefString&, CefRefPtr<CefV8Value>, const CefV8ValueList&, CefRefPtr<CefV8Value>&,
                 CefString&) override {
        g_call.arrived = true;
        SendMessageW(g_call.window, WM_PROBE_CALL, 0, 0);
        g_call.answered = true;
        return true;
    }

private:
    IMPLEMENT_REFCOUNTING(WaitingHandler);
};

// A page's report of how far its script got: the last argument of ProbeStep.
std::atomic<int> g_step{0};

class StepHandler : public CefV8Handler {
public:
    bool Execute(const CefString&, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments, CefRefPtr<CefV8Value>&,
                 CefString&) override {
        if (!arguments.empty()) g_step = arguments[0]->GetIntValue();
        return true;
    }

private:
    IMPLEMENT_REFCOUNTING(StepHandler);
};

class ProbeApp : public CefApp, public CefRenderProcessHandler {
public:
    CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }
    void OnWebKitInitialized() override {
        cef_register_extension(L"probe/wait", L"native function ProbeWait();", new WaitingHandler);
        cef_register_extension(L"probe/step", L"native function ProbeStep();", new StepHandler);
    }

private:
    IMPLEMENT_REFCOUNTING(ProbeApp);
};

class ProbeClient : public CefClient, public CefLifeSpanHandler, public CefLoadHandler {
public:
    CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
    CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
    void OnAfterCreated(CefRefPtr<CefBrowser> b) override { browser = b; }
    void OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, int status) override {
        if (frame->IsMain() && status == 200) loaded = true;
    }
    void OnBeforeClose(CefRefPtr<CefBrowser>) override { closed = true; }

    CefRefPtr<CefBrowser> browser;
    std::atomic<bool> loaded{false}, closed{false};

private:
    IMPLEMENT_REFCOUNTING(ProbeClient);
};

class ChromiumTest : public ::testing::Test {
protected:
    void SetUp() override {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &ChromiumTest::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ChromiumTestHost";
        RegisterClassW(&wc);
        host = CreateWindowW(L"ChromiumTestHost", L"host", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr,
                             nullptr, nullptr, nullptr);
        g_call.window = host;
        g_call.arrived = g_call.answered = false;
        shutdownInside = false;
        server.reset(new LoopbackHttpServer([](const TestHttpRequest&) {
            TestHttpReply r;
            r.headers = {{"Content-Type", "text/html"}};
            r.body = "<title>probe</title>";
            return r;
        }));
        g_step = 0;
    }
    void TearDown() override {
        cef_shutdown();
        DestroyWindow(host);
        server.reset();
        WSACleanup();
    }

    // Uses the runner's browser (STUDIO_WITH_BROWSER).
    void UseRunnersBrowser() {
        const char* endpoint = getenv("STUDIO_BROWSER_ENDPOINT");
        ASSERT_TRUE(endpoint != nullptr && *endpoint) << "run through tools/wine-run with STUDIO_WITH_BROWSER=1";
        SetBrowserSetting(L"Endpoint", CefString(endpoint).ToWString());
        SetBrowserSetting(L"Profile", L"");
    }

    // Starts the engine on the runner's browser and opens a page; null where
    // the engine did not start.
    CefRefPtr<ProbeClient> OpenPageOnRunnersBrowser() {
        UseRunnersBrowser();
        if (HasFatalFailure()) return nullptr;
        if (!cef_initialize(CefMainArgs(GetModuleHandleW(nullptr)), CefSettings(), new ProbeApp, nullptr)) {
            ADD_FAILURE() << "the engine did not start";
            return nullptr;
        }
        return OpenPage();
    }

    // Opens a page in the host window and waits until it has loaded.
    CefRefPtr<ProbeClient> OpenPage() {
        CefRefPtr<ProbeClient> client = new ProbeClient;
        CefWindowInfo info;
        info.SetAsChild(host, RECT{0, 0, 320, 200});
        EXPECT_TRUE(cef_browser_host_create_browser(info, client, CefString(server->Url("/probe.html")),
                                                    CefBrowserSettings(), nullptr));
        EXPECT_TRUE(PumpMessagesUntil([&] { return client->loaded.load(); }, 60000));
        return client;
    }

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
        if (msg == WM_PROBE_CALL && shutdownInside) {
            // As a window that ends the engine from the message the call sent.
            cef_shutdown();
            return 1;
        }
        return DefWindowProcW(hwnd, msg, w, l);
    }

    HWND host = nullptr;
    std::unique_ptr<LoopbackHttpServer> server;
    static bool shutdownInside;
};
bool ChromiumTest::shutdownInside = false;

}  // namespace

TEST_F(ChromiumTest, StartsTheProgramItselfAndEndsIt) {
    const char* program = getenv("STUDIO_CHROMIUM_PROGRAM");
    ASSERT_TRUE(program != nullptr && *program) << "the build found no Chromium on the host";
    std::wstring windowsPath = L"Z:" + CefString(program).ToWString();
    for (wchar_t& c : windowsPath)
        if (c == L'/') c = L'\\';
    wchar_t dir[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, dir);
    const std::wstring profile = std::wstring(dir) + L"\\started profile";
    SetBrowserSetting(L"Endpoint", L"");
    SetBrowserSetting(L"Program", windowsPath);
    // Only because the tests may run as root, where Chromium refuses its sandbox.
    SetBrowserSetting(L"Arguments", L"--no-sandbox --disable-gpu");
    SetBrowserSetting(L"Profile", profile);
    ASSERT_TRUE(cef_initialize(CefMainArgs(GetModuleHandleW(nullptr)), CefSettings(), new ProbeApp, nullptr));
    const int port = ReadActivePort(profile);
    ASSERT_GT(port, 0);
    EXPECT_TRUE(PortAnswers(port));
    CefRefPtr<ProbeClient> client = OpenPage();
    ASSERT_TRUE(client->browser);

    cef_shutdown();
    EXPECT_TRUE(client->closed.load());
    // The program the engine started is gone with it.
    EXPECT_TRUE(PumpMessagesUntil([&] { return !PortAnswers(port); }, 60000));
    cef_shutdown();  // again: nothing
}

TEST_F(ChromiumTest, ShutdownWhileACallWaits) {
    const char* endpoint = getenv("STUDIO_BROWSER_ENDPOINT");
    ASSERT_TRUE(endpoint != nullptr && *endpoint) << "run through tools/wine-run with STUDIO_WITH_BROWSER=1";
    SetBrowserSetting(L"Endpoint", CefString(endpoint).ToWString());
    SetBrowserSetting(L"Profile", L"");
    // Twice: the main thread ends the engine while the call waits in SendMessage,
    // then ends it from inside the very message the call sent.
    for (bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "inside the sent message" : "from the main thread");
        g_call.arrived = g_call.answered = false;
        shutdownInside = inside;
        ASSERT_TRUE(cef_initialize(CefMainArgs(GetModuleHandleW(nullptr)), CefSettings(), new ProbeApp, nullptr));
        CefRefPtr<ProbeClient> client = OpenPage();
        ASSERT_TRUE(client->browser);
        client->browser->GetMainFrame()->ExecuteJavaScript(L"ProbeWait(1)", L"", 0);
        if (inside) {
            // The message pump takes the call's message, which ends the engine.
            ASSERT_TRUE(PumpMessagesUntil([] { return g_call.answered.load(); }, 60000));
        } else {
            // The call is waiting: nothing of this thread has read the message yet.
            const DWORD start = GetTickCount();
            while (!g_call.arrived.load() && GetTickCount() - start < 60000) Sleep(10);
            ASSERT_TRUE(g_call.arrived.load());
            cef_shutdown();
            EXPECT_TRUE(g_call.answered.load());
        }
        EXPECT_TRUE(PumpMessagesUntil([&] { return client->closed.load(); }, 60000));
        // Once down, the engine makes no browsers; a new start works.
        CefWindowInfo info;
        info.SetAsChild(host, RECT{0, 0, 10, 10});
        EXPECT_TRUE(PumpMessagesUntil(
            [&] {
                return !cef_browser_host_create_browser(info, new ProbeClient, L"about:blank", CefBrowserSettings(),
                                                        nullptr);
            },
            60000));
    }
    SetBrowserSetting(L"Endpoint", L"");
}

// Every document asks the engine for its context once; a page that repeats the
// request (the address is in its own resource timing) must not make the
// browser's records grow: one per frame, gone with the frame.
TEST_F(ChromiumTest, ContextRecordsStayOnePerFrame) {
    CefRefPtr<ProbeClient> client = OpenPageOnRunnersBrowser();
    ASSERT_TRUE(client && client->browser);
    auto* browser = static_cast<qelbrowser::BrowserImpl*>(client->browser.get());
    client->browser->GetMainFrame()->ExecuteJavaScript(
        L"var ask = performance.getEntriesByType('resource').map(function (e) { return e.name; })"
        L"  .filter(function (n) { return n.indexOf('?n=') > 0; })[0].split('?')[0];"
        L"for (var i = 0; i < 300; ++i) { var r = new XMLHttpRequest();"
        L"  r.open('GET', ask + '?n=' + (1e15 + i).toString(16) + 'abcdef&u=x', false); r.send(); }"
        L"var frames = [], loaded = 0;"
        L"for (var k = 0; k < 5; ++k) { var f = document.createElement('iframe'); f.src = '/frame' + k + '.html';"
        L"  f.onload = function () { if (++loaded == 5) ProbeStep(1); }; document.body.appendChild(f); frames.push(f); }",
        L"", 0);
    ASSERT_TRUE(PumpMessagesUntil([] { return g_step.load() == 1; }, 60000));
    // A frame's request can still be on its way when its load event has run.
    EXPECT_TRUE(PumpMessagesUntil([&] { return browser->ContextRecordCount() >= 6u; }, 60000));
    EXPECT_EQ(browser->ContextRecordCount(), 6u);  // the page and its five frames
    client->browser->GetMainFrame()->ExecuteJavaScript(
        L"frames.forEach(function (f) { f.remove(); }); ProbeStep(2);", L"", 0);
    ASSERT_TRUE(PumpMessagesUntil([] { return g_step.load() == 2; }, 60000));
    EXPECT_TRUE(PumpMessagesUntil([&] { return browser->ContextRecordCount() == 1; }, 60000))
        << browser->ContextRecordCount();
    cef_shutdown();
    SetBrowserSetting(L"Endpoint", L"");
}

// A document's context request reaches the engine from the browser program's
// network side, the frame's navigation to that document from its renderer: the
// two travel apart, and the request can come first. The record it made is the
// new document's and stays; a record whose request the renderer reported before
// the navigation is the earlier document's and goes with it, as on a real
// navigation to a document that asks for nothing. (The racing events are fed in
// that order here.)
TEST_F(ChromiumTest, ARecordMadeAheadOfItsNavigationStays) {
    CefRefPtr<ProbeClient> client = OpenPageOnRunnersBrowser();
    ASSERT_TRUE(client && client->browser);
    auto* browser = static_cast<qelbrowser::BrowserImpl*>(client->browser.get());
    ASSERT_TRUE(PumpMessagesUntil([&] { return browser->ContextRecordCount() == 1; }, 60000));
    client->browser->GetMainFrame()->LoadURL(L"about:blank");
    EXPECT_TRUE(PumpMessagesUntil([&] { return browser->ContextRecordCount() == 0; }, 60000));
    const std::string frame = client->browser->GetMainFrame()->GetIdentifier().ToString();
    const std::string next = server->Url("/next.html");
    const std::string ask = server->Url("/" + qelbrowser::Engine::Get().ContextPath()) +
                            "?n=0123456789abcdef0123456789abcdef&u=" + next;
    // Until what the engine's renderer thread was given has run.
    auto renderer_done = [] {
        auto done = std::make_shared<std::atomic<bool>>(false);
        EXPECT_TRUE(qelbrowser::Engine::Get().Renderer().Post([done] { *done = true; }));
        EXPECT_TRUE(PumpMessagesUntil([&] { return done->load(); }, 60000));
    };

    // The next document's request, then the navigation that brings it.
    browser->OnSessionEvent("Fetch.requestPaused",
                            {{"requestId", "interception-job-test.0"}, {"frameId", frame}, {"networkId", "test.1"},
                             {"resourceType", "XHR"}, {"request", {{"url", ask}, {"method", "GET"}}}});
    renderer_done();
    browser->OnSessionEvent("Page.frameNavigated", {{"frame", {{"id", frame}, {"loaderId", "LOADER-NEXT"}, {"url", next}}},
                                                    {"type", "Navigation"}});
    EXPECT_EQ(browser->ContextRecordCount(), 1u);

    // The renderer reports that request; the frame navigates on.
    browser->OnSessionEvent("Network.requestWillBeSent",
                            {{"requestId", "test.1"}, {"loaderId", "LOADER-NEXT"}, {"frameId", frame}, {"type", "XHR"},
                             {"request", {{"url", ask}, {"method", "GET"}}}});
    browser->OnSessionEvent("Page.frameNavigated", {{"frame", {{"id", frame}, {"loaderId", "LOADER-LAST"}, {"url", next}}},
                                                    {"type", "Navigation"}});
    EXPECT_EQ(browser->ContextRecordCount(), 0u);
    cef_shutdown();
    SetBrowserSetting(L"Endpoint", L"");
}

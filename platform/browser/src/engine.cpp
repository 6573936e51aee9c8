/*
 * Offers the embedding interface on top of a separate browser program driven through the debugging
 * connection. The cef_ functions at the end pass their work to the single Engine, whose Initialize
 * reaches a browser, opens the connection, starts the layer threads and then runs the
 * application's callbacks. Events arrive on the connection's reader thread and are routed by
 * session or target id to a BrowserImpl. Shutdown takes all this down on a thread of its own, in a
 * fixed order. state_ decides whether new work is accepted, while lock_ guards app_, extensions_
 * and browsers_.
 */
#include "engine.h"

#include <bcrypt.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdio>

#include "browser_impl.h"

namespace qelbrowser {

namespace {

// Gives two hex digits for each random byte, so 8 bytes make 16 characters.
std::string RandomName(size_t bytes) {
    std::string raw(bytes, '\0');
    BCryptGenRandom(nullptr, (PUCHAR)&raw[0], (ULONG)bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Unsigned, so that the shift yields 0 to 15: byte 0xAF becomes "af". A negative char would
    // index before the table.
    for (unsigned char c : raw) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

// Collects the switches the application adds in Initialize. Names are kept without dashes, in
// order of first use; setting a name again replaces its value in place.
class CommandLineImpl : public CefCommandLine {
public:
    void AppendSwitch(const CefString& name) override { AppendSwitchWithValue(name, CefString()); }
    void AppendSwitchWithValue(const CefString& name, const CefString& value) override {
        for (auto& s : switches_)
            if (s.first == name.ToWString()) {
                s.second = value.ToWString();
                return;
            }
        switches_.push_back({name.ToWString(), value.ToWString()});
    }
    bool HasSwitch(const CefString& name) override {
        for (auto& s : switches_)
            if (s.first == name.ToWString()) return true;
        return false;
    }
    CefString GetSwitchValue(const CefString& name) override {
        for (auto& s : switches_)
            if (s.first == name.ToWString()) return s.second;
        return CefString();
    }
    std::vector<CefString> GetSwitchArguments() override {
        std::vector<CefString> out;
        // A switch "lang" with value "en" becomes "--lang=en", and with an empty value just
        // "--lang". No quoting is done here.
        for (auto& s : switches_) out.push_back(L"--" + s.first + (s.second.empty() ? L"" : L"=" + s.second));
        return out;
    }

private:
    std::vector<std::pair<std::wstring, std::wstring>> switches_;
    IMPLEMENT_REFCOUNTING(CommandLineImpl);
};

}  // namespace

void Trace(const std::string& text) {
    std::wstring line = L"qelbrowser: " + CefString::FromUtf8(text) + L"\r\n";
    OutputDebugStringW(line.c_str());
    // A console, when the program has one, shows it too.
    fprintf(stderr, "qelbrowser: %s\n", text.c_str());
}

Engine& Engine::Get() {
    static Engine* engine = new Engine;  // lives to the process's end: layer threads may still ask
    return *engine;
}

// Tells Shutdown which threads must not wait for it, since RunShutdown itself waits for them to
// finish. A stored id of 0 means none, as no Windows thread has that id.
bool Engine::IsLayerThread() const {
    const DWORD me = GetCurrentThreadId();
    return ui_.IsCurrent() || renderer_.IsCurrent() || decoder_.IsCurrent() || me == reader_thread_id_.load() ||
           me == shutdown_thread_id_;
}

CefRefPtr<CefApp> Engine::App() {
    // The returned reference keeps the application alive for the caller even if a shut-down clears
    // app_ meanwhile.
    std::lock_guard<std::mutex> lock(lock_);
    return app_;
}

// Returns false while running, while an earlier shut-down is still at work, or when no browser can
// be reached; the last case puts the state back to kDown, so a later try is possible.
bool Engine::Initialize(CefRefPtr<CefApp> app) {
    if (shutdown_thread_ != nullptr) {
        // A finished shut-down makes room for a new start.
        if (WaitForSingleObject(shutdown_thread_, 0) != WAIT_OBJECT_0) return false;
        CloseHandle(shutdown_thread_);
        shutdown_thread_ = nullptr;
        shutdown_thread_id_ = 0;
    }
    int expected = kDown;
    // Lets one caller through. The state is already kRunning during the start, which
    // RegisterExtension needs when OnWebKitInitialized calls it below.
    if (!state_.compare_exchange_strong(expected, kRunning)) return false;
    {
        std::lock_guard<std::mutex> lock(lock_);
        app_ = app;
        extensions_.clear();
    }
    // New names for each start, made before the extension callback because RegisterExtension works
    // prefix_ into the code.
    prefix_ = RandomName(8);
    binding_name_ = "__qelB_" + RandomName(12);
    context_path_ = "__qelC_" + RandomName(12);

    Gdiplus::GdiplusStartupInput gdiplus;
    // Paired with GdiplusShutdown in the failure branch below and in RunShutdown.
    Gdiplus::GdiplusStartup(&gdiplus_token_, &gdiplus, nullptr);

    CefRefPtr<CefCommandLine> commandLine = CefCommandLine::CreateCommandLine();
    if (app) app->OnBeforeCommandLineProcessing(CefString(), commandLine);
    std::vector<std::wstring> switches;
    for (const CefString& s : commandLine->GetSwitchArguments()) switches.push_back(s.ToWString());

    LaunchSettings settings = ReadLaunchSettings();
    DebuggerAddress address;
    std::string error;
    bool reached;
    // Remembered for RunShutdown, which asks only a browser started here to close; one at a
    // configured endpoint keeps running.
    started_browser_ = settings.endpoint.empty();
    launched_ = LaunchedBrowser();
    if (started_browser_) {
        reached = LaunchBrowser(settings, switches, &launched_, &address, &error);
    } else {
        reached = ResolveEndpoint(settings.endpoint, &address, &error);
        if (!switches.empty()) Trace("the running browser at Endpoint keeps its own switches");
    }
    if (reached) {
        reached = connection_.Open(
            address.host, address.port, address.path,
            [this](const std::string& m, const json& p, const std::string& s) {
                // The reader thread is created inside the connection, so its id is picked up here,
                // on that thread, with each event.
                reader_thread_id_ = GetCurrentThreadId();
                OnEvent(m, p, s);
            },
            [] { Trace("the connection to the browser ended"); }, &error);
    }
    if (!reached) {
        Trace("cannot reach a browser: " + error);
        // The program may be running although its address was not found or the connection failed,
        // so it is ended here rather than left behind.
        if (launched_.process) {
            TerminateProcess(launched_.process, 1);
            CloseHandle(launched_.process);
            launched_.process = nullptr;
        }
        Gdiplus::GdiplusShutdown(gdiplus_token_);
        std::lock_guard<std::mutex> lock(lock_);
        app_ = nullptr;
        state_ = kDown;
        return false;
    }
    // Started only after the connection stands, so the failure branch above has no threads to
    // stop.
    ui_.Start();
    renderer_.Start();
    decoder_.Start();
    // Makes the browser report targets being created and destroyed, which OnEvent relies on for
    // popups and closed pages.
    connection_.Post("Target.setDiscoverTargets", {{"discover", true}});

    // Extensions come first, before any page.
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    renderer_.Post([app, done] {
        if (CefRefPtr<CefRenderProcessHandler> render = app ? app->GetRenderProcessHandler() : nullptr)
            render->OnWebKitInitialized();
        SetEvent(done);
    });
    // Holds back OnContextInitialized until the extensions are registered, or for 60 seconds at
    // the longest.
    WaitHandlingSentMessages(done, 60000);
    CloseHandle(done);
    // Only queued: Initialize can return before this callback has run.
    ui_.Post([app] {
        if (CefRefPtr<CefBrowserProcessHandler> browser = app ? app->GetBrowserProcessHandler() : nullptr)
            browser->OnContextInitialized();
    });
    return true;
}

// Refuses an empty name, a missing handler, a name already registered, and calls outside the
// running state.
bool Engine::RegisterExtension(const CefString& name, const CefString& code, CefRefPtr<CefV8Handler> handler) {
    if (state_.load() != kRunning || name.empty() || !handler) return false;
    std::lock_guard<std::mutex> lock(lock_);
    for (const Extension& e : extensions_)
        if (e.name == name.ToWString()) return false;
    Extension e;
    e.name = name.ToWString();
    // The count before the append is the extension's number: the third one gets 2. Entries are
    // only appended until the list is cleared, so a number keeps its meaning for
    // FindExtensionNative.
    e.code = TransformExtensionCode(code.ToString(), (int)extensions_.size(), prefix_, &e.natives);
    for (ExtensionNative& n : e.natives) n.handler = handler;
    extensions_.push_back(e);
    return true;
}

bool Engine::FindExtensionNative(int k, int i, ExtensionNative* native) {
    std::lock_guard<std::mutex> lock(lock_);
    // Both numbers are checked against the lists, and the entry is copied out under the lock, so
    // the caller can use it after the lock is released.
    if (k < 0 || k >= (int)extensions_.size() || i < 0 || i >= (int)extensions_[k].natives.size()) return false;
    *native = extensions_[k].natives[i];
    return true;
}

std::string Engine::PageScript() {
    std::lock_guard<std::mutex> lock(lock_);
    // Built anew on each call, so it holds the extensions registered up to that moment.
    return BuildPageScript(prefix_, binding_name_, context_path_, extensions_);
}

// Makes the window on the calling thread and leaves the rest to the UI thread. True means that the
// start was queued, not that the page has loaded.
bool Engine::CreateBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client, const CefString& url) {
    if (state_.load() != kRunning) return false;
    CefRefPtr<BrowserImpl> browser = new BrowserImpl(NextBrowserId(), client, false);
    if (!browser->CreateHostWindow(info)) return false;
    {
        std::lock_guard<std::mutex> lock(lock_);
        browsers_.push_back(browser);
    }
    const std::string start = url.ToString();
    return ui_.Post([browser, start] { browser->Start(std::string(), start); });
}

void Engine::RemoveBrowser(BrowserImpl* browser) {
    std::lock_guard<std::mutex> lock(lock_);
    browsers_.erase(std::remove_if(browsers_.begin(), browsers_.end(),
                                   [browser](const CefRefPtr<BrowserImpl>& b) { return b.get() == browser; }),
                    browsers_.end());
}

// Returns a counted reference, so the browser outlives the lock even if RemoveBrowser drops it
// from the list.
CefRefPtr<BrowserImpl> Engine::FindBySession(const std::string& session) {
    std::lock_guard<std::mutex> lock(lock_);
    for (auto& b : browsers_)
        if (b->Session() == session) return b;
    return nullptr;
}

CefRefPtr<BrowserImpl> Engine::FindByTarget(const std::string& target) {
    std::lock_guard<std::mutex> lock(lock_);
    for (auto& b : browsers_)
        if (!target.empty() && b->Target() == target) return b;
    return nullptr;
}

// Runs on the reader thread, so nothing called from here may wait in Connection().Call. Events for
// a session that no listed browser has are dropped.
void Engine::OnEvent(const std::string& method, const json& params, const std::string& session) {
    if (!session.empty()) {
        if (CefRefPtr<BrowserImpl> b = FindBySession(session)) b->OnSessionEvent(method, params);
        return;
    }
    if (method == "Target.targetCreated") {
        OnPopupTarget(params.value("targetInfo", json::object()));
    } else if (method == "Target.targetDestroyed" || method == "Target.targetCrashed") {
        if (CefRefPtr<BrowserImpl> b = FindByTarget(params.value("targetId", std::string()))) b->FinishClose();
    } else if (method == "Target.detachedFromTarget") {
        // This event comes without a session of its own; the one that ended is named in its
        // parameters.
        if (CefRefPtr<BrowserImpl> b = FindBySession(params.value("sessionId", std::string()))) b->FinishClose();
    }
}

// A page of ours opened another: it becomes a top-level browser of the same client.
void Engine::OnPopupTarget(const json& info) {
    if (info.value("type", std::string()) != "page") return;
    CefRefPtr<BrowserImpl> opener = FindByTarget(info.value("openerId", std::string()));
    // Pages whose opener is not one of the listed browsers are left alone, which matters with a
    // shared running browser.
    if (!opener || opener->Closed()) return;
    const std::string target = info.value("targetId", std::string());
    const std::string url = info.value("url", std::string());
    // Moved to the UI thread, as the client's callback and the window creation could block the
    // reader.
    ui_.Post([this, opener, target, url] {
        CefRefPtr<CefClient> client = opener->GetClient();
        CefRefPtr<CefLifeSpanHandler> life = client ? client->GetLifeSpanHandler() : nullptr;
        // True from OnBeforePopup refuses the popup. The browser has already opened the page by
        // now, so refusing means closing its target.
        if (life && life->OnBeforePopup(opener.get(), url)) {
            connection_.Post("Target.closeTarget", {{"targetId", target}});
            return;
        }
        CefRefPtr<BrowserImpl> popup = new BrowserImpl(NextBrowserId(), client, true);
        CefWindowInfo info;
        info.SetAsPopup(nullptr, CefString(url));
        // Windows picks the position; the size is fixed at 800 by 600.
        info.x = info.y = CW_USEDEFAULT;
        info.width = 800;
        info.height = 600;
        if (!popup->CreateHostWindow(info)) {
            connection_.Post("Target.closeTarget", {{"targetId", target}});
            return;
        }
        {
            std::lock_guard<std::mutex> lock(lock_);
            browsers_.push_back(popup);
        }
        // The reverse of CreateBrowser: an existing target is handed over and no address, since
        // the page already has its own.
        popup->Start(target, std::string());
    });
}

// --- shut-down ------------------------------------------------------------------

DWORD WINAPI Engine::ShutdownMain(void* self) {
    static_cast<Engine*>(self)->RunShutdown();
    return 0;
}

// Takes the engine down while the connection still works for the closing browsers, then closes the
// connection, and marks the engine as down at the very end.
void Engine::RunShutdown() {
    std::vector<CefRefPtr<BrowserImpl>> browsers;
    {
        std::lock_guard<std::mutex> lock(lock_);
        // Works on a copy, so that FinishClose runs without lock_. RemoveBrowser takes that lock,
        // and a std::mutex cannot be locked twice by one thread.
        browsers = browsers_;
    }
    for (auto& b : browsers) b->FinishClose();
    // Let the UI thread finish the closing callbacks before it ends.
    HANDLE drained = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (ui_.Post([drained] { SetEvent(drained); })) WaitHandlingSentMessages(drained, 30000);
    CloseHandle(drained);
    renderer_.Stop();
    ui_.Stop();
    // Call is allowed here because this is not the reader thread. It waits up to 5 seconds for the
    // answer.
    if (started_browser_ && connection_.IsOpen()) {
        json r;
        connection_.Call("Browser.close", json::object(), "", &r, 5000);
    }
    connection_.Close();
    if (launched_.process) {
        // A started program gets 5 more seconds to exit before it is ended by force. Without a
        // process handle, Browser.close is the only request it gets.
        if (WaitForSingleObject(launched_.process, 5000) != WAIT_OBJECT_0) TerminateProcess(launched_.process, 1);
        CloseHandle(launched_.process);
        launched_.process = nullptr;
    }
    // Stopped after the connection is closed, when the reader has ended and no further event can
    // arrive.
    decoder_.Stop();
    Gdiplus::GdiplusShutdown(gdiplus_token_);
    {
        std::lock_guard<std::mutex> lock(lock_);
        browsers_.clear();
        app_ = nullptr;
        extensions_.clear();
    }
    // Windows reuses thread ids, so a stale one could make an unrelated thread pass for a layer
    // thread.
    reader_thread_id_ = 0;
    state_ = kDown;
}

// The first caller in the running state starts the shut-down thread; others wait for the same
// thread. Without an earlier start there is no handle and the call returns at once.
void Engine::Shutdown() {
    HANDLE wait = nullptr;
    {
        std::lock_guard<std::mutex> lock(lock_);
        int expected = kRunning;
        if (state_.compare_exchange_strong(expected, kShuttingDown)) {
            DWORD id = 0;
            // Created suspended so that its id is stored before it runs, and IsLayerThread
            // recognises it from the first step.
            shutdown_thread_ = CreateThread(nullptr, 0, &Engine::ShutdownMain, this, CREATE_SUSPENDED, &id);
            shutdown_thread_id_ = id;
            if (shutdown_thread_) ResumeThread(shutdown_thread_);
        }
        // Each caller waits on its own handle, because a later Initialize closes the shared one.
        // SYNCHRONIZE is the only right a wait needs.
        if (shutdown_thread_ && !DuplicateHandle(GetCurrentProcess(), shutdown_thread_, GetCurrentProcess(), &wait,
                                                 SYNCHRONIZE, FALSE, 0))
            wait = nullptr;
    }
    if (wait == nullptr) return;
    // A layer thread returns at once and the shut-down goes on behind it; waiting here would block
    // the very thread that RunShutdown is waiting for.
    if (!IsLayerThread()) {
        // A layer thread waiting in SendMessage for this very thread is let go first.
        if (InSendMessage()) ReplyMessage(0);
        WaitHandlingSentMessages(wait, 120000);
    }
    CloseHandle(wait);
}

}  // namespace qelbrowser

// --- the engine's functions -----------------------------------------------------

using qelbrowser::Engine;

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() { return new qelbrowser::CommandLineImpl; }

int cef_execute_process(const CefMainArgs& args, CefRefPtr<CefApp> application, void* windows_sandbox_info) {
    (void)args;
    (void)application;
    (void)windows_sandbox_info;
    // By the interface's convention, -1 tells the program to carry on as the main process.
    return -1;
}

bool cef_initialize(const CefMainArgs& args, const CefSettings& settings, CefRefPtr<CefApp> application,
                    void* windows_sandbox_info) {
    (void)args;
    (void)settings;
    (void)windows_sandbox_info;
    return Engine::Get().Initialize(application);
}

void cef_shutdown() { Engine::Get().Shutdown(); }

// Does nothing: a program that runs its own message loop has to end it itself.
void cef_quit_message_loop() {}

bool cef_post_task(CefThreadId thread_id, CefRefPtr<CefTask> task) {
    if (!task || !Engine::Get().IsRunning()) return false;
    // Every id other than TID_UI goes to the renderer thread; cef_currently_on uses the same
    // split.
    qelbrowser::TaskThread& thread = thread_id == TID_UI ? Engine::Get().Ui() : Engine::Get().Renderer();
    return thread.Post([task] { task->Execute(); });
}

bool cef_currently_on(CefThreadId thread_id) {
    return thread_id == TID_UI ? Engine::Get().Ui().IsCurrent() : Engine::Get().Renderer().IsCurrent();
}

bool cef_register_extension(const CefString& extension_name, const CefString& javascript_code,
                            CefRefPtr<CefV8Handler> handler) {
    return Engine::Get().RegisterExtension(extension_name, javascript_code, handler);
}

bool cef_browser_host_create_browser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                     const CefString& url, const CefBrowserSettings& settings,
                                     void* request_context) {
    (void)settings;
    (void)request_context;
    return Engine::Get().CreateBrowser(windowInfo, client, url);
}

// The engine: one per process. It owns the connection to the browser program,
// its three threads (UI, renderer, picture decoder), the application object, the
// registered extensions and the list of live browsers.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "browser_launcher.h"
#include "devtools_connection.h"
#include "page_script.h"
#include "qelbrowser/cef_app.h"
#include "task_thread.h"

namespace qelbrowser {

class BrowserImpl;

// A line on the debugger output, as the engine reports its failures.
void Trace(const std::string& text);

class Engine {
public:
    static Engine& Get();

    bool Initialize(CefRefPtr<CefApp> app);
    void Shutdown();
    bool IsRunning() const { return state_.load() == kRunning; }
    bool IsLayerThread() const;

    TaskThread& Ui() { return ui_; }
    TaskThread& Renderer() { return renderer_; }
    TaskThread& Decoder() { return decoder_; }
    DevToolsConnection& Connection() { return connection_; }
    CefRefPtr<CefApp> App();

    bool RegisterExtension(const CefString& name, const CefString& code, CefRefPtr<CefV8Handler> handler);
    // The extension native (extension k, native i).
    bool FindExtensionNative(int k, int i, ExtensionNative* native);
    std::string PageScript();
    const std::string& BindingName() const { return binding_name_; }
    const std::string& ContextPath() const { return context_path_; }

    bool CreateBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client, const CefString& url);
    void RemoveBrowser(BrowserImpl* browser);
    int NextBrowserId() { return ++last_browser_id_; }

private:
    enum State { kDown, kRunning, kShuttingDown };
    Engine() = default;
    void OnEvent(const std::string& method, const json& params, const std::string& session);
    void OnPopupTarget(const json& info);
    CefRefPtr<BrowserImpl> FindBySession(const std::string& session);
    CefRefPtr<BrowserImpl> FindByTarget(const std::string& target);
    static DWORD WINAPI ShutdownMain(void*);
    void RunShutdown();

    std::atomic<int> state_{kDown};
    std::mutex lock_;
    CefRefPtr<CefApp> app_;
    DevToolsConnection connection_;
    TaskThread ui_, renderer_, decoder_;
    LaunchedBrowser launched_;
    bool started_browser_ = false;
    ULONG_PTR gdiplus_token_ = 0;
    HANDLE shutdown_thread_ = nullptr;
    DWORD shutdown_thread_id_ = 0;
    std::atomic<DWORD> reader_thread_id_{0};
    std::vector<Extension> extensions_;
    std::vector<CefRefPtr<BrowserImpl>> browsers_;
    std::string prefix_, binding_name_, context_path_;
    std::atomic<int> last_browser_id_{0};
};

}  // namespace qelbrowser

// One browser: a page target of the browser program, attached through its own
// session, shown in a host window that paints the page's screencast and passes
// the mouse and keys on.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "devtools_connection.h"
#include "page_script.h"
#include "qelbrowser/cef_app.h"

namespace qelbrowser {

class BrowserImpl;

class FrameImpl : public CefFrame {
public:
    FrameImpl(BrowserImpl* browser, const std::string& id) : browser_(browser), id_(id) {}

    void ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) override;
    void LoadURL(const CefString& url) override;
    void LoadString(const CefString& string_val, const CefString& url) override;
    CefString GetURL() override;
    CefString GetName() override;
    bool IsMain() override;
    bool IsValid() override;
    CefString GetIdentifier() override { return id_; }
    CefRefPtr<CefBrowser> GetBrowser() override;

    void SetUrl(const std::string& url, const std::string& name);
    void Invalidate();
    const std::string& Id() const { return id_; }

private:
    CefRefPtr<BrowserImpl> Browser();

    std::mutex lock_;
    BrowserImpl* browser_;  // cleared when the browser closes (the browser owns its frames)
    std::string id_;
    std::string url_;
    std::string name_;
    bool valid_ = true;

    IMPLEMENT_REFCOUNTING(FrameImpl);
};

class BrowserImpl : public CefBrowser, public CefBrowserHost {
public:
    BrowserImpl(int id, CefRefPtr<CefClient> client, bool popup);
    ~BrowserImpl() override;

    // CefBrowser
    CefRefPtr<CefBrowserHost> GetHost() override { return this; }
    CefRefPtr<CefFrame> GetMainFrame() override;
    std::vector<CefString> GetFrameIdentifiers() override;
    CefRefPtr<CefFrame> GetFrame(const CefString& identifier) override;
    bool IsSame(CefRefPtr<CefBrowser> that) override;
    int GetIdentifier() override { return id_; }
    bool IsPopup() override { return popup_; }
    bool IsLoading() override { return loading_; }
    void Reload() override;
    void ReloadIgnoreCache() override;
    void StopLoad() override;
    // CefBrowserHost
    CefRefPtr<CefBrowser> GetBrowser() override { return this; }
    CefRefPtr<CefClient> GetClient() override { return client_; }
    void CloseBrowser(bool force_close) override;
    HWND GetWindowHandle() override { return hwnd_.load(); }

    // Makes the host window on the calling thread.
    bool CreateHostWindow(const CefWindowInfo& info);
    // On the UI thread: makes (or takes, for a pop-up) the page target, prepares
    // its session, tells the client, then loads url.
    void Start(const std::string& targetId, const std::string& url);
    // Events of this browser's session, on the reader thread.
    void OnSessionEvent(const std::string& method, const json& params);
    // The page is gone or the browser closes: closes the target, lets the host
    // window go and calls OnBeforeClose once.
    void FinishClose();

    const std::string& Session() const { return session_; }
    const std::string& Target() const { return target_; }
    bool Closed() const { return closed_.load(); }
    // How many context records the browser holds (for tests).
    size_t ContextRecordCount();
    // Session commands that need no answer (nothing while the page is not ready).
    void Post(const std::string& method, const json& params);
    // The default context of a frame; 0 when none is known.
    int ContextOfFrame(const std::string& frameId);

    // Host window.
    static LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint(HWND hwnd);
    void SetViewport(int width, int height);

private:
    // What a frame's current document was given: its nonce and the values the
    // context-created handler set. One per frame (a frame shows one document at a
    // time), so requests a page makes to the context path replace it rather than
    // pile up; dropped when the frame navigates or goes.
    struct ContextRecord {
        std::string nonce;
        std::string url;
        std::vector<ContextEntry> entries;
        // The renderer has reported the request that made it (a document's
        // request comes after the navigation that brought the document).
        bool reported = false;
    };

    CefRefPtr<FrameImpl> FrameFor(const std::string& frameId, bool create);
    void OnContextRequest(const json& params);
    void OnBindingCalled(const json& params);
    void OnScreencastFrame(const json& params);
    void OnDialog(const json& params);
    void OnDocumentFailed(const std::string& requestId, const std::string& errorText, bool canceled);
    void DecodeFrame();
    void SendMouse(const char* type, LPARAM pos, const char* button, int clickCount, WPARAM keys, int wheel = 0);
    void SendKey(const char* type, WPARAM vk, LPARAM flags, const std::wstring& text);
    template <class Fn>
    void OnUi(Fn fn);

    const int id_;
    CefRefPtr<CefClient> client_;
    const bool popup_;
    std::atomic<HWND> hwnd_{nullptr};
    std::string target_;
    std::string session_;
    std::atomic<bool> ready_{false};
    std::atomic<bool> closing_{false};
    std::atomic<bool> closed_{false};
    std::atomic<bool> loading_{false};

    std::mutex lock_;  // frames, contexts, records, requests
    std::map<std::string, CefRefPtr<FrameImpl>> frames_;
    std::string main_frame_;
    std::map<int, std::string> context_frame_;
    std::map<std::string, int> frame_context_;
    std::map<std::string, ContextRecord> records_;  // by frame id
    std::map<std::string, std::string> reported_;   // frame id -> nonce of its last reported context request
    std::map<std::string, std::pair<std::string, std::string>> document_requests_;  // id -> frame, url
    std::map<std::string, int> document_status_;                                    // frame -> HTTP status

    std::mutex picture_lock_;  // screencast: the newest undecoded frame and the painted one
    std::string pending_png_;
    bool decode_queued_ = false;
    int picture_width_ = 0;
    int picture_height_ = 0;
    std::vector<unsigned char> picture_;  // top-down BGRA
    int viewport_width_ = 0;
    int viewport_height_ = 0;

    IMPLEMENT_REFCOUNTING(BrowserImpl);
};

}  // namespace qelbrowser

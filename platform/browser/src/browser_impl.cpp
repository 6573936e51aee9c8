/*
 * Drives one page of a browser program over its DevTools session and shows it in a native host
 * window. Start attaches to the page, prepares the session and then lets Post send commands.
 * Session events update the frame and context tables and pass work on: client callbacks to the UI
 * queue, context requests and native calls to the renderer queue, pictures to the decoder queue.
 * Window messages travel the other way as input commands. lock_ covers the frame, context and
 * record tables, picture_lock_ the viewport size and the pictures. FinishClose ends the browser
 * once, whether page, window or client goes first.
 */
#include "browser_impl.h"

#include <objidl.h>
#include <shlwapi.h>
#include <gdiplus.h>
#include <windowsx.h>

#include <thread>

#include "browser_window_class.h"
#include "engine.h"
#include "net_errors.h"
#include "v8_impl.h"
#include "websocket_client.h"

namespace qelbrowser {

namespace {

// Posted to a host window so that the thread that owns it destroys it.
const UINT kDestroyHost = WM_APP + 0x52;

// The static's initialiser runs once even when several threads make browsers at the same time;
// later calls return the stored atom.
ATOM RegisterHostClass() {
    static ATOM atom = [] {
        WNDCLASSEXW wc = {sizeof(wc)};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &BrowserImpl::HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kBrowserWindowClass;
        return RegisterClassExW(&wc);
    }();
    return atom;
}

// Builds the DevTools modifier bits: Alt 1, Ctrl 2, Shift 8, so Ctrl+Shift gives 10. GetKeyState
// follows the calling thread's message queue, so this belongs on the host window's thread; a
// negative result means the key is down.
int Modifiers() {
    int m = 0;
    if (GetKeyState(VK_MENU) < 0) m |= 1;
    if (GetKeyState(VK_CONTROL) < 0) m |= 2;
    if (GetKeyState(VK_SHIFT) < 0) m |= 8;
    return m;
}

// Translates the MK_ flags into the DevTools button bits. They do not line up: MK_MBUTTON is 0x10
// but the middle button is 4 there, so left and middle together give 5.
int MouseButtons(WPARAM keys) {
    int b = 0;
    if (keys & MK_LBUTTON) b |= 1;
    if (keys & MK_RBUTTON) b |= 2;
    if (keys & MK_MBUTTON) b |= 4;
    return b;
}

std::string OriginOf(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    size_t end = url.find_first_of("/?#", scheme + 3);
    return url.substr(0, end);
}

}  // namespace

// --- frames -------------------------------------------------------------------

CefRefPtr<BrowserImpl> FrameImpl::Browser() {
    // The browser is handed out as a counted reference and the frame's lock is dropped before the
    // caller uses it. Callers then take the browser's lock_, and Page.frameDetached takes the two
    // locks in the order browser, frame, so holding this one longer could deadlock.
    std::lock_guard<std::mutex> lock(lock_);
    return valid_ ? browser_ : nullptr;
}

void FrameImpl::ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) {
    (void)script_url;
    (void)start_line;
    CefRefPtr<BrowserImpl> b = Browser();
    if (!b) return;
    json params = {{"expression", code.ToString()}, {"userGesture", false}, {"awaitPromise", false}};
    // Without a contextId the script runs in the page's main frame, so another frame has to name
    // its own script context.
    if (!IsMain()) {
        int context = b->ContextOfFrame(id_);
        if (context == 0) return;  // no document to run in
        params["contextId"] = context;
    }
    b->Post("Runtime.evaluate", params);
}

void FrameImpl::LoadURL(const CefString& url) {
    if (CefRefPtr<BrowserImpl> b = Browser()) b->Post("Page.navigate", {{"url", url.ToString()}, {"frameId", id_}});
}

void FrameImpl::LoadString(const CefString& string_val, const CefString& url) {
    (void)url;
    if (CefRefPtr<BrowserImpl> b = Browser())
        b->Post("Page.setDocumentContent", {{"frameId", id_}, {"html", string_val.ToString()}});
}

CefString FrameImpl::GetURL() {
    std::lock_guard<std::mutex> lock(lock_);
    return url_;
}

CefString FrameImpl::GetName() {
    std::lock_guard<std::mutex> lock(lock_);
    return name_;
}

bool FrameImpl::IsMain() {
    CefRefPtr<BrowserImpl> b = Browser();
    // Compares object identity, so an invalidated frame, which has no browser any more, is never
    // the main one.
    return b && b->GetMainFrame().get() == this;
}

bool FrameImpl::IsValid() {
    std::lock_guard<std::mutex> lock(lock_);
    return valid_;
}

CefRefPtr<CefBrowser> FrameImpl::GetBrowser() { return Browser().get(); }

void FrameImpl::SetUrl(const std::string& url, const std::string& name) {
    std::lock_guard<std::mutex> lock(lock_);
    url_ = url;
    // An empty name means not known here: navigation within a document and context requests pass
    // none, and the earlier name has to survive them.
    if (!name.empty()) name_ = name;
}

// Cuts the frame off from its browser. The program may hold the frame for longer; its commands
// then do nothing, while the last URL and name stay readable.
void FrameImpl::Invalidate() {
    std::lock_guard<std::mutex> lock(lock_);
    valid_ = false;
    browser_ = nullptr;
}

// --- browser --------------------------------------------------------------------

BrowserImpl::BrowserImpl(int id, CefRefPtr<CefClient> client, bool popup) : id_(id), client_(client), popup_(popup) {}

// Frames are counted on their own and can outlive the browser, so those still in the table are
// told that it is gone.
BrowserImpl::~BrowserImpl() {
    for (auto& f : frames_) f.second->Invalidate();
}

template <class Fn>
void BrowserImpl::OnUi(Fn fn) {
    // The queued task owns a count, so the browser lives at least until fn has run.
    CefRefPtr<BrowserImpl> self = this;
    Engine::Get().Ui().Post([self, fn] { fn(self.get()); });
}

void BrowserImpl::Post(const std::string& method, const json& params) {
    // Commands are dropped until Start has prepared the session and again after closing. A resize
    // during creation therefore only stores its size, which Start sends later.
    if (!ready_ || closed_) return;
    Engine::Get().Connection().Post(method, params, session_);
}

size_t BrowserImpl::ContextRecordCount() {
    std::lock_guard<std::mutex> lock(lock_);
    return records_.size();
}

int BrowserImpl::ContextOfFrame(const std::string& frameId) {
    std::lock_guard<std::mutex> lock(lock_);
    auto it = frame_context_.find(frameId);
    // 0 stands for a frame that has no script context at the moment.
    return it == frame_context_.end() ? 0 : it->second;
}

// The caller must hold lock_. With create set, an unknown id gets a new frame unless the browser
// is closed, so null stays possible even then.
CefRefPtr<FrameImpl> BrowserImpl::FrameFor(const std::string& frameId, bool create) {
    auto it = frames_.find(frameId);
    if (it != frames_.end()) return it->second;
    if (!create || closed_) return nullptr;
    CefRefPtr<FrameImpl> f = new FrameImpl(this, frameId);
    frames_[frameId] = f;
    return f;
}

CefRefPtr<CefFrame> BrowserImpl::GetMainFrame() {
    std::lock_guard<std::mutex> lock(lock_);
    if (main_frame_.empty()) return nullptr;
    auto it = frames_.find(main_frame_);
    return it == frames_.end() ? nullptr : it->second.get();
}

std::vector<CefString> BrowserImpl::GetFrameIdentifiers() {
    std::lock_guard<std::mutex> lock(lock_);
    std::vector<CefString> ids;
    for (auto& f : frames_) ids.push_back(f.first);
    return ids;
}

CefRefPtr<CefFrame> BrowserImpl::GetFrame(const CefString& identifier) {
    std::lock_guard<std::mutex> lock(lock_);
    auto it = frames_.find(identifier.ToString());
    return it == frames_.end() ? nullptr : it->second.get();
}

// Goes by identifier instead of pointer; a null browser is never the same.
bool BrowserImpl::IsSame(CefRefPtr<CefBrowser> that) { return that && that->GetIdentifier() == id_; }

void BrowserImpl::Reload() { Post("Page.reload", json::object()); }
void BrowserImpl::ReloadIgnoreCache() { Post("Page.reload", {{"ignoreCache", true}}); }
void BrowserImpl::StopLoad() { Post("Page.stopLoading", json::object()); }

bool BrowserImpl::CreateHostWindow(const CefWindowInfo& info) {
    RegisterHostClass();
    // The this pointer travels to HostProc in the creation parameters. WM_NCCREATE is handled
    // before CreateWindowExW returns, so hwnd_ is already set when the call succeeds.
    HWND hwnd = CreateWindowExW(info.ex_style, kBrowserWindowClass, info.window_name.c_str(), info.style, info.x, info.y,
                                info.width, info.height, info.parent_window, info.menu, GetModuleHandleW(nullptr),
                                this);
    if (hwnd == nullptr) return false;
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The client rectangle starts at 0,0, so right and bottom are the width and height. The page
    // does not exist yet; the size waits here for Start.
    viewport_width_ = rc.right;
    viewport_height_ = rc.bottom;
    return true;
}

// Prepares the page step by step, waiting for each answer. When making the page, attaching to it
// or a set-up step fails, it returns with ready_ still false: later Post calls send nothing and
// OnAfterCreated is not called.
void BrowserImpl::Start(const std::string& existingTarget, const std::string& url) {
    Engine& engine = Engine::Get();
    DevToolsConnection& c = engine.Connection();
    json r;
    std::string error;
    target_ = existingTarget;
    if (target_.empty()) {
        // The page starts blank and goes to its URL at the very end, so that the binding, the page
        // script and the request interception are in place before the first real document.
        if (!c.Call("Target.createTarget", {{"url", "about:blank"}}, "", &r, 30000, &error)) {
            Trace("browser: cannot make a page: " + error);
            return;
        }
        target_ = r.value("targetId", std::string());
    }
    // With flatten, the page's messages share the one connection and are told apart by the session
    // id stored below.
    if (!c.Call("Target.attachToTarget", {{"targetId", target_}, {"flatten", true}}, "", &r, 30000, &error)) {
        Trace("browser: cannot attach to the page: " + error);
        return;
    }
    session_ = r.value("sessionId", std::string());
    int width, height;
    {
        std::lock_guard<std::mutex> lock(picture_lock_);
        width = viewport_width_;
        height = viewport_height_;
    }
    // All of this has to be active before the first navigation. The Fetch pattern pauses only the
    // engine's own context requests, so the page's other traffic is not held up. Focus emulation
    // lets the headless page behave as if it had the focus.
    const json steps[][2] = {
        {"Page.enable", json::object()},
        {"Runtime.enable", json::object()},
        {"Network.enable", json::object()},
        {"Fetch.enable",
         {{"patterns", json::array({{{"urlPattern", "*/" + engine.ContextPath() + "?*"}, {"requestStage", "Request"}}})}}},
        {"Runtime.addBinding", {{"name", engine.BindingName()}}},
        {"Page.addScriptToEvaluateOnNewDocument", {{"source", engine.PageScript()}}},
        {"Emulation.setFocusEmulationEnabled", {{"enabled", true}}},
    };
    for (const auto& step : steps) {
        if (!c.Call(step[0].get<std::string>(), step[1], session_, &r, 30000, &error)) {
            Trace("browser: " + step[0].get<std::string>() + " failed: " + error);
            return;
        }
    }
    // The main frame exists before any navigation: a page made blank can be sent
    // somewhere from OnAfterCreated on.
    if (c.Call("Page.getFrameTree", json::object(), session_, &r, 30000, &error)) {
        const json f = r.value("frameTree", json::object()).value("frame", json::object());
        const std::string id = f.value("id", std::string());
        CefRefPtr<FrameImpl> frame;
        {
            std::lock_guard<std::mutex> lock(lock_);
            // A Page.frameNavigated event may have named the main frame in the meantime; that
            // newer answer is kept.
            if (!id.empty() && main_frame_.empty()) {
                main_frame_ = id;
                frame = FrameFor(id, true);
            }
        }
        if (frame) frame->SetUrl(f.value("url", std::string()), f.value("name", std::string()));
    }
    // Has to come before the next two lines, because Post drops whatever is sent while this is
    // false.
    ready_ = true;
    if (width > 0 && height > 0) SetViewport(width, height);
    Post("Page.startScreencast", {{"format", "png"}, {"everyNthFrame", 1}});
    // The browser can be closed while the set-up waits for its answers; the client is then not
    // told of a new browser.
    if (closed_) return;
    if (CefRefPtr<CefLifeSpanHandler> life = client_ ? client_->GetLifeSpanHandler() : nullptr)
        life->OnAfterCreated(this);
    // Navigates after OnAfterCreated, so the client knows the browser before its first real
    // document begins to load.
    if (!url.empty() && url != "about:blank") Post("Page.navigate", {{"url", url}});
}

// Remembers the size even when it is zero, as for a minimised window, but sends only a positive
// one. The scale factor of 1 makes a page pixel a window pixel, which lets mouse positions and
// pictures be used without conversion.
void BrowserImpl::SetViewport(int width, int height) {
    {
        std::lock_guard<std::mutex> lock(picture_lock_);
        viewport_width_ = width;
        viewport_height_ = height;
    }
    if (width > 0 && height > 0)
        Post("Emulation.setDeviceMetricsOverride",
             {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
}

// --- events of the session (reader thread) ---------------------------------------

void BrowserImpl::OnSessionEvent(const std::string& method, const json& p) {
    if (closed_) return;
    if (method == "Page.screencastFrame") {
        OnScreencastFrame(p);
    } else if (method == "Fetch.requestPaused") {
        OnContextRequest(p);
    } else if (method == "Runtime.bindingCalled") {
        // A page can have other bindings; calls under a different name are not the engine's.
        if (p.value("name", std::string()) == Engine::Get().BindingName()) OnBindingCalled(p);
    } else if (method == "Runtime.executionContextCreated") {
        const json& ctx = p.value("context", json::object());
        const json aux = ctx.value("auxData", json::object());
        // Only the document's own context counts, not isolated worlds. Two maps are kept: context
        // to frame to find who made a native call, and frame to context to run scripts in a frame.
        if (aux.value("isDefault", false)) {
            std::lock_guard<std::mutex> lock(lock_);
            const std::string frame = aux.value("frameId", std::string());
            context_frame_[ctx.value("id", 0)] = frame;
            frame_context_[frame] = ctx.value("id", 0);
        }
    } else if (method == "Runtime.executionContextDestroyed") {
        std::lock_guard<std::mutex> lock(lock_);
        auto it = context_frame_.find(p.value("executionContextId", 0));
        if (it != context_frame_.end()) {
            auto fc = frame_context_.find(it->second);
            // The next document's context may be announced before the old one's end. If a frame
            // went from context 5 to 7, the end of 5 must leave the entry for 7 alone.
            if (fc != frame_context_.end() && fc->second == it->first) frame_context_.erase(fc);
            context_frame_.erase(it);
        }
    } else if (method == "Runtime.executionContextsCleared") {
        std::lock_guard<std::mutex> lock(lock_);
        context_frame_.clear();
        frame_context_.clear();
    } else if (method == "Page.frameAttached") {
        std::lock_guard<std::mutex> lock(lock_);
        FrameFor(p.value("frameId", std::string()), true);
    } else if (method == "Page.frameNavigated") {
        const json& f = p.value("frame", json::object());
        const std::string id = f.value("id", std::string());
        CefRefPtr<FrameImpl> frame;
        // Only a frame without a parent is the page's main one; its id can change with a
        // navigation, so it is stored anew each time.
        bool main = !f.contains("parentId");
        {
            std::lock_guard<std::mutex> lock(lock_);
            frame = FrameFor(id, true);
            if (main) main_frame_ = id;
            // The context of the frame's earlier document ends with it. A record
            // whose request the renderer has not reported yet is the new
            // document's: the paused request comes from the browser's network
            // side and can overtake the renderer's events.
            auto r = records_.find(id);
            if (r != records_.end() && r->second.reported) records_.erase(r);
            // A nonce noted so far belongs to the earlier document; the new document's request is
            // reported after this event.
            reported_.erase(id);
        }
        // FrameFor was asked to create, so null means that the browser was closed meanwhile.
        if (!frame) return;
        // DevTools sends the fragment apart from the URL: "page" and "#top" are joined to
        // "page#top".
        frame->SetUrl(f.value("url", std::string()) + f.value("urlFragment", std::string()), f.value("name", std::string()));
        OnUi([frame](BrowserImpl* b) {
            if (CefRefPtr<CefLoadHandler> load = b->client_ ? b->client_->GetLoadHandler() : nullptr)
                load->OnLoadStart(b, frame.get());
        });
    } else if (method == "Page.navigatedWithinDocument") {
        std::lock_guard<std::mutex> lock(lock_);
        // A fragment or history change keeps the document, so its context records stay and no load
        // callback is made.
        if (CefRefPtr<FrameImpl> f = FrameFor(p.value("frameId", std::string()), false)) f->SetUrl(p.value("url", std::string()), "");
    } else if (method == "Page.frameDetached") {
        std::lock_guard<std::mutex> lock(lock_);
        auto it = frames_.find(p.value("frameId", std::string()));
        // With the reason "swap" the frame lives on in another renderer process, so its object and
        // records must stay.
        if (it != frames_.end() && p.value("reason", std::string()) != "swap") {
            it->second->Invalidate();
            records_.erase(it->first);
            reported_.erase(it->first);
            frames_.erase(it);
        }
    } else if (method == "Page.frameStartedLoading" || method == "Page.frameStoppedLoading") {
        const std::string frameId = p.value("frameId", std::string());
        CefRefPtr<FrameImpl> frame;
        int status = 0;
        {
            std::lock_guard<std::mutex> lock(lock_);
            // Sub-frames report only the end of their loading. While the main frame is not known,
            // any frame is treated as the main one.
            if (frameId != main_frame_ && !main_frame_.empty()) {
                if (method == "Page.frameStoppedLoading") frame = FrameFor(frameId, false);
            } else {
                frame = FrameFor(frameId, false);
            }
            auto s = document_status_.find(frameId);
            if (s != document_status_.end()) status = s->second;
        }
        const bool started = method == "Page.frameStartedLoading";
        const bool main = frameId == main_frame_ || main_frame_.empty();
        if (main) loading_ = started;
        OnUi([frame, started, main, status](BrowserImpl* b) {
            CefRefPtr<CefLoadHandler> load = b->client_ ? b->client_->GetLoadHandler() : nullptr;
            if (!load) return;
            if (main) load->OnLoadingStateChange(b, started, false, false);
            // Runs after the loading state change, so for the main frame the client hears that the
            // page stopped loading first and gets OnLoadEnd second.
            if (!started && frame) load->OnLoadEnd(b, frame.get(), status);
        });
    } else if (method == "Network.requestWillBeSent") {
        const std::string url = p.value("request", json::object()).value("url", std::string());
        const std::string frameId = p.value("frameId", std::string());
        // Network.loadingFailed names just the request, so the frame and URL of a document request
        // are remembered here for OnDocumentFailed.
        if (p.value("type", std::string()) == "Document") {
            std::lock_guard<std::mutex> lock(lock_);
            document_requests_[p.value("requestId", std::string())] = {frameId, url};
        } else if (!frameId.empty() && url.find("/" + Engine::Get().ContextPath() + "?") != std::string::npos) {
            // A context request, in the renderer's order: after its document's
            // navigation.
            const std::string nonce = QueryParameter(url, "n");
            std::lock_guard<std::mutex> lock(lock_);
            // This report and the paused request can arrive in either order. If the record exists
            // already it is marked here; if not, the stored nonce lets OnContextRequest mark the
            // record when it makes it.
            if (frames_.count(frameId) != 0) {
                reported_[frameId] = nonce;
                auto r = records_.find(frameId);
                if (r != records_.end() && r->second.nonce == nonce) r->second.reported = true;
            }
        }
    } else if (method == "Network.responseReceived") {
        if (p.value("type", std::string()) == "Document") {
            std::lock_guard<std::mutex> lock(lock_);
            document_status_[p.value("frameId", std::string())] = p.value("response", json::object()).value("status", 0);
        }
    } else if (method == "Network.loadingFinished") {
        std::lock_guard<std::mutex> lock(lock_);
        // A finished request can no longer fail; dropping it keeps the table down to the documents
        // still under way.
        document_requests_.erase(p.value("requestId", std::string()));
    } else if (method == "Network.loadingFailed") {
        OnDocumentFailed(p.value("requestId", std::string()), p.value("errorText", std::string()),
                         p.value("canceled", false));
    } else if (method == "Page.javascriptDialogOpening") {
        OnDialog(p);
    } else if (method == "Inspector.detached" || method == "Inspector.targetCrashed") {
        // The page is gone or can no longer be reached, so the browser ends without asking
        // DoClose.
        FinishClose();
    }
}

void BrowserImpl::OnDocumentFailed(const std::string& requestId, const std::string& errorText, bool canceled) {
    std::pair<std::string, std::string> request;
    CefRefPtr<FrameImpl> frame;
    {
        std::lock_guard<std::mutex> lock(lock_);
        auto it = document_requests_.find(requestId);
        // An id not in the table belongs to something other than a pending document, such as an
        // image, and is not reported to the client.
        if (it == document_requests_.end()) return;
        request = it->second;
        document_requests_.erase(it);
        frame = FrameFor(request.first, false);
    }
    // The frame was detached before its request failed, so there is nobody to report on.
    if (!frame) return;
    const int code = NetErrorCode(errorText, canceled);
    const std::string url = request.second;
    OnUi([frame, code, errorText, url](BrowserImpl* b) {
        if (CefRefPtr<CefLoadHandler> load = b->client_ ? b->client_->GetLoadHandler() : nullptr)
            load->OnLoadError(b, frame.get(), code, errorText, url);
    });
}

// A document asks for its context: the render handler sets the global values on
// the renderer thread, and the answer goes back through the paused request.
void BrowserImpl::OnContextRequest(const json& p) {
    // The values needed are copied out of the event, because the work runs later on the renderer
    // thread, when p may no longer exist.
    const std::string requestId = p.value("requestId", std::string());
    const std::string requestUrl = p.value("request", json::object()).value("url", std::string());
    const std::string frameId = p.value("frameId", std::string());
    const std::string nonce = QueryParameter(requestUrl, "n");
    const std::string url = QueryParameter(requestUrl, "u");
    CefRefPtr<BrowserImpl> self = this;
    Engine::Get().Renderer().Post([self, requestId, frameId, nonce, url] {
        std::vector<ContextEntry> entries;
        CefRefPtr<FrameImpl> frame;
        {
            // Only a frame the browser knows (its document was committed before
            // it asked): a request of a frame that is gone makes no record.
            std::lock_guard<std::mutex> lock(self->lock_);
            frame = self->FrameFor(frameId, false);
        }
        CefRefPtr<CefApp> app = Engine::Get().App();
        CefRefPtr<CefRenderProcessHandler> render = app ? app->GetRenderProcessHandler() : nullptr;
        // Without a known frame, a render handler or a nonce of at least 16 characters, no context
        // is made and the page gets an answer without entries.
        if (frame && render && nonce.size() >= 16 && !self->closed_) {
            frame->SetUrl(url, "");
            CefRefPtr<V8ContextImpl> context = new V8ContextImpl(self.get(), frame.get());
            {
                // lock_ is not held during the handler's call: it may use the frame and browser
                // methods, which take that lock themselves. The scope makes this context the
                // current one for just that call.
                CurrentContextScope scope(context.get());
                render->OnContextCreated(self.get(), frame.get(), context.get());
            }
            // The order matters: a function's place in this list is the id by which the page calls
            // it, so the third property is entries[2] and is called as "2".
            for (const auto& prop : context->Global()->Properties())
                entries.push_back({prop.key, prop.attribute, prop.value});
            std::lock_guard<std::mutex> lock(self->lock_);
            // The frame may have been detached while the handler ran; a record stored now would
            // stay behind without its frame.
            if (self->frames_.count(frameId) != 0) {
                auto reported = self->reported_.find(frameId);
                self->records_[frameId] =
                    ContextRecord{nonce, url, entries, reported != self->reported_.end() && reported->second == nonce};
            }
        }
        const std::string body = BuildContextAnswer(entries);
        // Sent in every case, since the paused request would otherwise wait on. It bypasses Post,
        // which drops commands while ready_ is false, although interception already runs during
        // Start.
        Engine::Get().Connection().Post(
            "Fetch.fulfillRequest",
            {{"requestId", requestId},
             {"responseCode", 200},
             {"responseHeaders", json::array({{{"name", "Content-Type"}, {"value", "application/json"}},
                                              {{"name", "Cache-Control"}, {"value", "no-store"}}})},
             {"body", Base64Encode(body)}},
            self->session_);
    });
}

// A native call from the page: run only what that context bound (or an
// extension's native), as the caller's context, on the renderer thread.
void BrowserImpl::OnBindingCalled(const json& p) {
    BindingCall call;
    // The payload is written by script in the page, so one that cannot be parsed is ignored.
    if (!ParseBindingPayload(p.value("payload", std::string()), &call)) return;
    const int contextId = p.value("executionContextId", 0);
    std::string frameId;
    {
        std::lock_guard<std::mutex> lock(lock_);
        // The context id comes from the browser program's event and not from the payload, so a
        // page cannot name another frame as the caller.
        auto it = context_frame_.find(contextId);
        if (it == context_frame_.end()) return;
        frameId = it->second;
    }
    // Kind 't' reports a title. It counts only from the main frame and only with a string as its
    // first argument.
    if (call.kind == 't') {
        if (frameId != main_frame_ || call.arguments.empty() || !call.arguments[0].is_string()) return;
        const std::string title = call.arguments[0].get<std::string>();
        OnUi([title](BrowserImpl* b) {
            if (CefRefPtr<CefDisplayHandler> display = b->client_ ? b->client_->GetDisplayHandler() : nullptr)
                display->OnTitleChange(b, title);
        });
        return;
    }
    CefRefPtr<BrowserImpl> self = this;
    Engine::Get().Renderer().Post([self, call, frameId] {
        CefString name;
        CefRefPtr<CefV8Handler> handler;
        if (call.kind == 'f') {
            std::lock_guard<std::mutex> lock(self->lock_);
            auto it = self->records_.find(frameId);
            // The nonce ties the call to one document. A late call from the frame's previous
            // document does not match the new record and is dropped.
            if (it == self->records_.end() || it->second.nonce != call.nonce) return;
            // A negative number turns into a huge size_t and fails the range check. An empty id
            // would read as 0 and reach the first entry, so it is refused separately.
            size_t id = (size_t)atoi(call.id.c_str());
            if (call.id.empty() || id >= it->second.entries.size()) return;
            CefRefPtr<CefV8Value> fn = it->second.entries[id].value;
            if (!fn || !fn->IsFunction()) return;
            name = fn->GetFunctionName();
            handler = fn->GetFunctionHandler();
        } else {
            int k = -1, i = -1;
            // An extension's native is named by two numbers, as in "1:0"; both must be there for
            // the lookup.
            if (sscanf(call.id.c_str(), "%d:%d", &k, &i) != 2) return;
            ExtensionNative native;
            if (!Engine::Get().FindExtensionNative(k, i, &native)) return;
            name = native.name;
            handler = native.handler;
        }
        CefRefPtr<FrameImpl> frame;
        {
            // Looked up again on the renderer thread, as the frame may have been detached since
            // the call was queued.
            std::lock_guard<std::mutex> lock(self->lock_);
            frame = self->FrameFor(frameId, false);
        }
        if (!handler || !frame || self->closed_) return;
        CefRefPtr<V8ContextImpl> context = new V8ContextImpl(self.get(), frame.get());
        CefV8ValueList args;
        for (const auto& a : call.arguments) args.push_back(V8ValueImpl::FromJson(a));
        // Execute needs a place for its result and exception, but neither is sent to the page from
        // here.
        CefRefPtr<CefV8Value> retval;
        CefString exception;
        CurrentContextScope scope(context.get());
        // Called without holding lock_, so the native function can use the browser and its frames.
        // Its object argument is the context's global object.
        handler->Execute(name, context->GetGlobal(), args, retval, exception);
    });
}

void BrowserImpl::OnDialog(const json& p) {
    const std::wstring message = CefString::FromUtf8(p.value("message", std::string()));
    const std::string type = p.value("type", std::string());
    const std::wstring caption = L"JavaScript - " + CefString::FromUtf8(OriginOf(p.value("url", std::string())));
    // Keeps the browser alive for the detached thread, however long the message box stays open.
    CefRefPtr<BrowserImpl> self = this;
    // A thread of its own: the page waits for the answer, the engine's threads do not.
    std::thread([self, message, type, caption] {
        // An alert can only be acknowledged; the other dialog types get a Cancel button as well,
        // and Cancel answers with accept false.
        UINT kind = type == "alert" ? MB_OK : MB_OKCANCEL;
        int answer = MessageBoxW(nullptr, message.c_str(), caption.c_str(), kind | MB_TOPMOST | MB_SETFOREGROUND);
        self->Post("Page.handleJavaScriptDialog", {{"accept", answer == IDOK}});
    }).detach();
}

// --- screencast -------------------------------------------------------------------

void BrowserImpl::OnScreencastFrame(const json& p) {
    // Acknowledged at once and not after decoding, because the browser program holds back further
    // frames until it hears this. The sessionId here is the screencast's own number, not the
    // DevTools session.
    Post("Page.screencastFrameAck", {{"sessionId", p.value("sessionId", 0)}});
    bool queue;
    {
        std::lock_guard<std::mutex> lock(picture_lock_);
        pending_png_ = p.value("data", std::string());
        // At most one decoding task waits. If frames A, B and C arrive before it runs, A queues
        // it, B and C just replace the data, and the task decodes C.
        queue = !decode_queued_;
        decode_queued_ = true;
    }
    if (queue) {
        CefRefPtr<BrowserImpl> self = this;
        Engine::Get().Decoder().Post([self] { self->DecodeFrame(); });
    }
}

// Only the newest frame is decoded; older undecoded ones are dropped.
void BrowserImpl::DecodeFrame() {
    std::string base64;
    {
        std::lock_guard<std::mutex> lock(picture_lock_);
        // Taking the data and clearing the flag under one lock means that a frame arriving from
        // now on queues a new task and is not lost.
        base64.swap(pending_png_);
        decode_queued_ = false;
    }
    std::string png;
    if (base64.empty() || !Base64Decode(base64, &png)) return;
    IStream* stream = SHCreateMemStream((const BYTE*)png.data(), (UINT)png.size());
    if (stream == nullptr) return;
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
    {
        // GDI+ may read from the stream for as long as the bitmap exists, so this block ends the
        // bitmap before the stream is released.
        Gdiplus::Bitmap bitmap(stream);
        if (bitmap.GetLastStatus() == Gdiplus::Ok) {
            width = (int)bitmap.GetWidth();
            height = (int)bitmap.GetHeight();
            Gdiplus::Rect rect(0, 0, width, height);
            Gdiplus::BitmapData data;
            if (width > 0 && height > 0 &&
                bitmap.LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) == Gdiplus::Ok) {
                pixels.resize((size_t)width * height * 4);
                // Copied row by row because the bitmap's stride may differ from width * 4. The
                // result is packed: at a width of 100, row 2 starts at byte 800.
                for (int y = 0; y < height; ++y)
                    memcpy(&pixels[(size_t)y * width * 4], (const BYTE*)data.Scan0 + (ptrdiff_t)y * data.Stride,
                           (size_t)width * 4);
                bitmap.UnlockBits(&data);
            }
        }
    }
    stream->Release();
    // Nothing could be decoded, so the previous picture stays on the screen.
    if (pixels.empty()) return;
    {
        std::lock_guard<std::mutex> lock(picture_lock_);
        // Decoding happened outside the lock; only this exchange blocks a Paint in progress, and
        // the old pixels are freed after the lock is gone.
        picture_.swap(pixels);
        picture_width_ = width;
        picture_height_ = height;
    }
    // Only marks the window for WM_PAINT, so this thread never draws. FALSE leaves out the
    // background erase, as Paint fills the whole client area.
    if (HWND hwnd = hwnd_.load()) InvalidateRect(hwnd, nullptr, FALSE);
}

void BrowserImpl::Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    int w = 0, h = 0;
    {
        // Held while drawing, because the decoder thread swaps picture_ under the same lock.
        std::lock_guard<std::mutex> lock(picture_lock_);
        if (!picture_.empty()) {
            w = picture_width_;
            h = picture_height_;
            BITMAPINFO bi = {};
            bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
            bi.bmiHeader.biWidth = w;
            // A negative height tells GDI that the first row is the top one, which is how
            // DecodeFrame stores the picture.
            bi.bmiHeader.biHeight = -h;
            bi.bmiHeader.biPlanes = 1;
            bi.bmiHeader.biBitCount = 32;
            bi.bmiHeader.biCompression = BI_RGB;
            SetDIBitsToDevice(dc, 0, 0, w, h, 0, 0, 0, h, picture_.data(), &bi, DIB_RGB_COLORS);
        }
    }
    // What the page does not cover yet (no frame, or the window just grew).
    HBRUSH white = (HBRUSH)GetStockObject(WHITE_BRUSH);
    // For an 800 by 600 picture in a 1000 by 700 window, right is {800, 0, 1000, 700} and below is
    // {0, 600, 800, 700}, so they do not overlap. Without a picture w and h are 0 and right covers
    // everything.
    RECT right = {w, 0, rc.right, rc.bottom}, below = {0, h, w, rc.bottom};
    if (right.left < right.right) FillRect(dc, &right, white);
    if (below.top < below.bottom) FillRect(dc, &below, white);
    EndPaint(hwnd, &ps);
}

// --- input ----------------------------------------------------------------------

void BrowserImpl::SendMouse(const char* type, LPARAM pos, const char* button, int clickCount, WPARAM keys, int wheel) {
    json params = {{"type", type},       {"x", GET_X_LPARAM(pos)},   {"y", GET_Y_LPARAM(pos)},
                   {"button", button},   {"buttons", MouseButtons(keys)}, {"clickCount", clickCount},
                   {"modifiers", Modifiers()}};
    if (wheel != 0) {
        params["deltaX"] = 0;
        // Windows counts a turn away from the user as positive, while a positive deltaY scrolls
        // the page down: a notch of 120 is sent as -120.
        params["deltaY"] = -wheel;
    }
    Post("Input.dispatchMouseEvent", params);
}

void BrowserImpl::SendKey(const char* type, WPARAM vk, LPARAM flags, const std::wstring& text) {
    json params = {{"type", type}, {"modifiers", Modifiers()}};
    // Text marks a typed character and is sent as UTF-8. Without text the event describes a
    // physical key by its virtual-key code.
    if (!text.empty()) {
        params["text"] = CefString::ToUtf8(text);
        params["unmodifiedText"] = params["text"];
    } else {
        params["windowsVirtualKeyCode"] = (int)vk;
        params["nativeVirtualKeyCode"] = (int)vk;
        // Bits 29 and 30 of a key message's lParam: Alt was held, and the key was already down
        // before this message.
        params["isSystemKey"] = (flags & (1 << 29)) != 0;
        params["autoRepeat"] = (flags & (1 << 30)) != 0;
    }
    Post("Input.dispatchKeyEvent", params);
}

LRESULT CALLBACK BrowserImpl::HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Ties the window to its browser before anything else can use it. The user data set here is
    // what later messages find the browser by.
    if (msg == WM_NCCREATE) {
        auto* b = static_cast<BrowserImpl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)b);
        b->AddRef();  // the window holds the browser until it is destroyed
        b->hwnd_ = hwnd;
    }
    auto* b = reinterpret_cast<BrowserImpl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Windows sends some messages before WM_NCCREATE, when no browser is attached yet; they get
    // the default handling.
    if (b == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
    // Kept from press to release, because the release has to report the same click count as its
    // press.
    static int clickCount = 1;
    switch (msg) {
    case WM_PAINT:
        b->Paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased, which avoids a flash between pictures; Paint covers the
        // whole client area anyway.
        return 1;
    case WM_SIZE:
        b->SetViewport(LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_GETDLGCODE:
        // Asks a dialog's keyboard handling to leave Tab, the arrows and the other keys to the
        // page.
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_MOUSEACTIVATE:
        SetFocus(hwnd);
        return MA_ACTIVATE;
    case WM_MOUSEMOVE:
        b->SendMouse("mouseMoved", lParam, "none", 0, wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        SetFocus(hwnd);
        // With the mouse captured, a drag that leaves the window still delivers its moves and its
        // button release here.
        SetCapture(hwnd);
        const bool dbl = msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
        // CS_DBLCLKS turns the second press into a double-click message, so a double click sends
        // the counts 1, 1, 2, 2 for press, release, press, release.
        clickCount = dbl ? 2 : 1;
        const char* button = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK   ? "left"
                             : msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK ? "right"
                                                                                : "middle";
        b->SendMouse("mousePressed", lParam, button, clickCount, wParam);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        ReleaseCapture();
        const char* button = msg == WM_LBUTTONUP ? "left" : msg == WM_RBUTTONUP ? "right" : "middle";
        b->SendMouse("mouseReleased", lParam, button, clickCount, wParam);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        // Wheel messages carry screen coordinates, unlike the other mouse messages, and must be
        // converted for the page.
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(hwnd, &pt);
        b->SendMouse("mouseWheel", MAKELPARAM(pt.x, pt.y), "none", 0, GET_KEYSTATE_WPARAM(wParam),
                     GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Sent as a raw key without text; the text follows separately when the message loop
        // translates the key into WM_CHAR.
        b->SendKey("rawKeyDown", wParam, lParam, std::wstring());
        // System keys go on to the default procedure as well, so that Alt+F4 and the window menu
        // keep working.
        if (msg == WM_KEYDOWN) return 0;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        b->SendKey("keyUp", wParam, lParam, std::wstring());
        if (msg == WM_KEYUP) return 0;
        break;
    case WM_CHAR:
        // Control characters other than Enter act through their key-down events.
        if (wParam >= 0x20 || wParam == L'\r') b->SendKey("char", wParam, lParam, std::wstring(1, (wchar_t)wParam));
        return 0;
    case WM_SETFOCUS:
        b->OnUi([](BrowserImpl* self) {
            if (CefRefPtr<CefFocusHandler> focus = self->client_ ? self->client_->GetFocusHandler() : nullptr)
                focus->OnGotFocus(self);
        });
        break;
    case WM_CLOSE:
        // The window is not destroyed here: the request goes through CloseBrowser first, so that
        // the client's DoClose can decide.
        b->CloseBrowser(false);
        return 0;
    case kDestroyHost:
        DestroyWindow(hwnd);
        return 0;
    case WM_NCDESTROY:
        // The order matters. hwnd_ is cleared first so that FinishClose posts no destroy message
        // to a window already on its way out. Release gives back the count taken in WM_NCCREATE
        // and may delete the browser, so b must not be used after it.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        b->hwnd_ = nullptr;
        b->FinishClose();
        b->Release();
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// --- closing --------------------------------------------------------------------

void BrowserImpl::CloseBrowser(bool force_close) {
    (void)force_close;
    OnUi([](BrowserImpl* b) {
        // closing_ makes sure that DoClose is asked once, however many close requests come. It
        // stays set after a true answer; the end then comes from the window's destruction through
        // WM_NCDESTROY.
        if (b->closed_ || b->closing_.exchange(true)) return;
        CefRefPtr<CefLifeSpanHandler> life = b->client_ ? b->client_->GetLifeSpanHandler() : nullptr;
        // True: the client closes the window itself, which ends the browser.
        if (life && life->DoClose(b)) return;
        b->FinishClose();
    });
}

void BrowserImpl::FinishClose() {
    // Reached from CloseBrowser, from the window's destruction and from the loss of the page, on
    // different threads; the exchange lets the first one through and turns the others away.
    if (closed_.exchange(true)) return;
    Engine& engine = Engine::Get();
    // Goes straight to the connection, since Post sends nothing once closed_ is set. The target is
    // empty if Start never got a page.
    if (!target_.empty()) engine.Connection().Post("Target.closeTarget", {{"targetId", target_}});
    if (HWND hwnd = hwnd_.load()) PostMessageW(hwnd, kDestroyHost, 0, 0);
    CefRefPtr<BrowserImpl> self = this;
    // OnBeforeClose comes first, while the frames still work. Then the tables are emptied, the
    // frames invalidated, and the engine drops the browser last.
    auto finish = [self] {
        if (CefRefPtr<CefLifeSpanHandler> life = self->client_ ? self->client_->GetLifeSpanHandler() : nullptr)
            life->OnBeforeClose(self.get());
        std::map<std::string, CefRefPtr<FrameImpl>> frames;
        {
            std::lock_guard<std::mutex> lock(self->lock_);
            // Moved out under the lock and invalidated after it, so frame locks are not taken
            // while lock_ is held here.
            frames.swap(self->frames_);
            self->records_.clear();
            self->reported_.clear();
        }
        for (auto& f : frames) f.second->Invalidate();
        Engine::Get().RemoveBrowser(self.get());
    };
    // On the UI thread this runs at once. If the queue no longer takes tasks it runs on the
    // calling thread, so that the client still gets OnBeforeClose and the engine still removes the
    // browser.
    if (engine.Ui().IsCurrent() || !engine.Ui().Post(finish)) finish();
}

}  // namespace qelbrowser

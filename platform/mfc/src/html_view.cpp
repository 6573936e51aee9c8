// CHtmlView over the embedded browser engine: the view's site is the page's
// client; the page's events reach the view on its own thread by messages.
#include "afxhtml.h"

#include <mutex>
#include <string>
#include <vector>

#include "qelbrowser/cef_app.h"

namespace {

// Posted rather than sent, so the engine's thread does not wait for the view. The string belongs
// to the message until OnSiteEvent deletes it.
const UINT WM_HTMLVIEW_SITE = WM_APP + 0x4A1;      // wParam: event kind, lParam: new CString* (URL)
// Sent rather than posted: the pointer leads into the sender's stack and is valid just until the
// handler returns.
const UINT WM_HTMLVIEW_EXTERNAL = WM_APP + 0x4A2;  // wParam: ExternalCall*
enum SiteEvent { kCreated = 1, kNavigated = 2, kCompleted = 3 };

// One scripted call, living on the stack of Execute while the view's thread fills it in. Execute
// initialises result before sending and clears it after use; done tells a method that ran from one
// that was not found or failed.
struct ExternalCall {
    CString name;
    CefV8ValueList arguments;  // after the name
    bool done = false;
    VARIANT result;
};

// The proxy answers any string name with a function that puts this name before the arguments, so
// external.Foo(1, 2) becomes ExternalCall("Foo", 1, 2). Symbols, "then" and "toJSON" stay
// undefined; otherwise promise resolution and JSON.stringify would take the object for one that
// has these methods and call them.
const char kExternalCode[] =
    "(function () {\n"
    "  native function ExternalCall();\n"
    "  var external = new Proxy({}, { get: function (target, name) {\n"
    "    if (typeof name !== 'string' || name === 'then' || name === 'toJSON') return undefined;\n"
    "    return function () { return ExternalCall.apply(null, [name].concat(Array.prototype.slice.call(arguments))); };\n"
    "  } });\n"
    "  try { Object.defineProperty(window, 'external', { value: external, configurable: true, writable: true }); }\n"
    "  catch (e) {}\n"
    "})();\n";

// Ownership of the string passes to the receiver when the post succeeds. With no view, or when the
// post fails, nobody will receive it, so it is freed here.
void PostUrl(HWND view, SiteEvent kind, const CefString& url) {
    CString* text = new CString(url.c_str());
    if (view == nullptr || !::PostMessageW(view, WM_HTMLVIEW_SITE, kind, (LPARAM)text)) delete text;
}

// Turns a method's result into a script value. Types without a case, VT_EMPTY among them, become
// undefined, so a method that returns nothing gives the script undefined.
CefRefPtr<CefV8Value> FromVariant(const VARIANT& v) {
    switch (v.vt) {
    case VT_BOOL: return CefV8Value::CreateBool(v.boolVal != VARIANT_FALSE);
    case VT_I2: return CefV8Value::CreateInt(v.iVal);
    case VT_I4: return CefV8Value::CreateInt(v.lVal);
    case VT_R4: return CefV8Value::CreateDouble(v.fltVal);
    case VT_R8: return CefV8Value::CreateDouble(v.dblVal);
    // A null BSTR stands for an empty string in COM, so it must not reach CreateString as a null
    // pointer.
    case VT_BSTR: return CefV8Value::CreateString(v.bstrVal ? v.bstrVal : L"");
    default: return CefV8Value::CreateUndefined();
    }
}

// Integers are tested before doubles so that whole numbers keep an integer type: 3 becomes VT_I4
// and 3.5 becomes VT_R8. Objects, arrays, null and undefined match no branch and leave VT_EMPTY.
void ToVariant(CefRefPtr<CefV8Value> value, VARIANT* out) {
    VariantInit(out);
    if (value->IsBool()) {
        out->vt = VT_BOOL;
        out->boolVal = value->GetBoolValue() ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (value->IsInt()) {
        out->vt = VT_I4;
        out->lVal = value->GetIntValue();
    } else if (value->IsDouble()) {
        out->vt = VT_R8;
        out->dblVal = value->GetDoubleValue();
    } else if (value->IsString()) {
        out->vt = VT_BSTR;
        // The variant owns this new string; the caller has to release it with VariantClear.
        out->bstrVal = SysAllocString(value->GetStringValue().c_str());
    }
}

}  // namespace

// The page's client: tells the view what happens to its page.
class CHtmlViewSite : public CefClient, public CefLifeSpanHandler, public CefLoadHandler {
public:
    explicit CHtmlViewSite(HWND view) : m_view(view) {}

    // The site is its own handler for both groups of events, so the engine's callbacks arrive on
    // this same object.
    CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
    CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }

    void OnAfterCreated(CefRefPtr<CefBrowser> browser) override {
        {
            // The inner scope ends the lock before View() is called. View() takes the same
            // non-recursive mutex, so holding it here would deadlock.
            std::lock_guard<std::mutex> lock(m_lock);
            // The first browser stays the view's page; a later one reported to the same client
            // does not replace it.
            if (!m_browser) m_browser = browser;
        }
        PostUrl(View(), kCreated, CefString());
    }
    void OnBeforeClose(CefRefPtr<CefBrowser> browser) override {
        std::lock_guard<std::mutex> lock(m_lock);
        // The closing of another browser must not drop the view's own page, hence the comparison.
        if (m_browser && m_browser->IsSame(browser)) m_browser = nullptr;
    }
    void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override {
        (void)browser;
        // Loads in subframes are left out, so the view hears about the page itself and not about
        // its frames.
        if (frame->IsMain()) PostUrl(View(), kNavigated, frame->GetURL());
    }
    void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override {
        (void)browser;
        (void)httpStatusCode;
        if (frame->IsMain()) PostUrl(View(), kCompleted, frame->GetURL());
    }

    // Hands out a counted reference, so the browser stays alive for the caller even if
    // OnBeforeClose clears the member meanwhile.
    CefRefPtr<CefBrowser> Browser() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_browser;
    }
    HWND View() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_view;
    }
    // Cuts the link to the window. From then on PostUrl gets a null view and frees its string, and
    // a scripted call is refused before anything is sent.
    void Detach() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_view = nullptr;
    }

private:
    // Guards m_view and m_browser, which the engine's callbacks and the view's thread both use.
    std::mutex m_lock;
    HWND m_view;
    CefRefPtr<CefBrowser> m_browser;
    // The view holds one reference and the engine can hold others, so the site may outlive the
    // view; that is why Detach exists.
    IMPLEMENT_REFCOUNTING(CHtmlViewSite);
};

namespace {

// window.external's calls, on the engine's renderer thread: handed to the view
// whose page called, on the view's thread, which waits for nothing else.
class ExternalHandler : public CefV8Handler {
public:
    // Returning false tells the engine that the call was not handled. The first argument must be
    // the method's name, as the script in kExternalCode puts it there.
    bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
                 CefRefPtr<CefV8Value>& retval, CefString& exception) override {
        (void)name;
        (void)object;
        (void)exception;
        CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
        CefRefPtr<CefBrowser> browser = context ? context->GetBrowser() : nullptr;
        CefRefPtr<CefClient> client = browser ? browser->GetHost()->GetClient() : nullptr;
        // Another kind of client gives null here, and the call is then refused below.
        CHtmlViewSite* site = dynamic_cast<CHtmlViewSite*>(client.get());
        HWND view = site ? site->View() : nullptr;
        if (view == nullptr || arguments.empty() || !arguments[0]->IsString()) return false;
        ExternalCall call;
        call.name = arguments[0]->GetStringValue().c_str();
        // Drops the name: "Foo", 1, 2 leaves 1, 2 as the method's own arguments.
        call.arguments.assign(arguments.begin() + 1, arguments.end());
        VariantInit(&call.result);
        ::SendMessageW(view, WM_HTMLVIEW_EXTERNAL, (WPARAM)&call, 0);
        if (!call.done) return false;
        // Convert before clearing, since VariantClear frees the string that a VT_BSTR result
        // points to.
        retval = FromVariant(call.result);
        VariantClear(&call.result);
        return true;
    }

private:
    IMPLEMENT_REFCOUNTING(ExternalHandler);
};

}  // namespace

IMPLEMENT_DYNAMIC(CHtmlView, CView)

BEGIN_MESSAGE_MAP(CHtmlView, CView)
    ON_WM_SIZE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_HTMLVIEW_SITE, OnSiteEvent)
    ON_MESSAGE(WM_HTMLVIEW_EXTERNAL, OnExternalCall)
END_MESSAGE_MAP()

CHtmlView::CHtmlView() : m_pSite(nullptr), m_bSilent(FALSE) {}

CHtmlView::~CHtmlView() {
    // Detach comes before Release because the engine may still hold the site and go on reporting
    // events to it.
    if (m_pSite != nullptr) {
        m_pSite->Detach();
        m_pSite->Release();
    }
}

BOOL CHtmlView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID, void* pContext) {
    if (lpszClassName == nullptr) lpszClassName = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
    // WS_CLIPCHILDREN keeps the view's own painting from drawing over the page's child window.
    if (!CView::Create(lpszClassName, lpszWindowName, dwStyle | WS_CLIPCHILDREN, rect, pParentWnd, nID, pContext))
        return FALSE;
    // Registered for the pages made from now on; an engine that has it already says no.
    cef_register_extension(L"qelmfc/external", kExternalCode, new ExternalHandler);
    // The site needs the window handle, so it can be made only after CView::Create has succeeded.
    m_pSite = new CHtmlViewSite(m_hWnd);
    // m_pSite is a plain pointer, so its reference is counted by hand; the destructor gives it
    // back.
    m_pSite->AddRef();
    CRect client;
    GetClientRect(&client);
    CefWindowInfo info;
    info.SetAsChild(m_hWnd, client);
    CefBrowserSettings settings;
    // The page starts blank. Until OnAfterCreated has stored the browser, Navigate2 keeps the
    // wanted URL, and the kCreated event then loads it.
    cef_browser_host_create_browser(info, m_pSite, L"about:blank", settings, nullptr);
    return TRUE;
}

// Takes the view's first child window as the page; the result is null while there is no window or
// no child.
HWND CHtmlView::GetPageWindow() const { return m_hWnd ? ::GetWindow(m_hWnd, GW_CHILD) : nullptr; }

void CHtmlView::Navigate2(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                          LPVOID lpvPostData, DWORD dwPostDataLen) {
    (void)dwFlags;
    (void)lpszTargetFrameName;
    (void)lpszHeaders;
    (void)lpvPostData;
    (void)dwPostDataLen;
    CefRefPtr<CefBrowser> browser = m_pSite ? m_pSite->Browser() : nullptr;
    if (browser && browser->GetMainFrame()) browser->GetMainFrame()->LoadURL(lpszURL);
    else m_strPendingUrl = lpszURL;  // loaded once the page exists
}

void CHtmlView::Refresh2(int nLevel) {
    CefRefPtr<CefBrowser> browser = m_pSite ? m_pSite->Browser() : nullptr;
    if (!browser) return;  // the first load comes fresh anyway
    if (nLevel == REFRESH_COMPLETELY) browser->ReloadIgnoreCache();
    else browser->Reload();
}

void CHtmlView::Refresh() { Refresh2(REFRESH_NORMAL); }

void CHtmlView::Stop() {
    if (CefRefPtr<CefBrowser> browser = m_pSite ? m_pSite->Browser() : nullptr) browser->StopLoad();
}

void CHtmlView::SetSilent(BOOL bSilent) { m_bSilent = bSilent; }

BOOL CHtmlView::GetSilent() const { return m_bSilent; }

// Before the page exists this reports the URL that is waiting to be loaded.
CString CHtmlView::GetLocationURL() const {
    CefRefPtr<CefBrowser> browser = m_pSite ? m_pSite->Browser() : nullptr;
    CefRefPtr<CefFrame> frame = browser ? browser->GetMainFrame() : nullptr;
    return frame ? CString(frame->GetURL().c_str()) : m_strPendingUrl;
}

// The default offers no object, so scripted calls fail. An override must return S_OK with a
// counted reference, which OnExternalCall releases.
HRESULT CHtmlView::OnGetExternal(LPDISPATCH* lppDispatch) {
    *lppDispatch = nullptr;
    return S_FALSE;
}

// Hook for derived classes. Setting the last argument to TRUE makes OnSiteEvent stop the load; the
// flags, frame name, post data and headers arrive as zero, null or empty.
void CHtmlView::OnBeforeNavigate2(LPCTSTR, DWORD, LPCTSTR, CByteArray&, LPCTSTR, BOOL*) {}

void CHtmlView::OnDocumentComplete(LPCTSTR) {}

void CHtmlView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    // The page is a window of its own and does not follow the view's size by itself. WM_SIZE can
    // arrive before that window exists.
    if (HWND page = GetPageWindow()) ::MoveWindow(page, 0, 0, cx, cy, TRUE);
}

int CHtmlView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    return CView::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void CHtmlView::OnDestroy() {
    // Must happen while the handle is still valid, so that no later event is posted to a destroyed
    // window.
    if (m_pSite != nullptr) m_pSite->Detach();
    CView::OnDestroy();
}

LRESULT CHtmlView::OnSiteEvent(WPARAM wParam, LPARAM lParam) {
    CString* url = reinterpret_cast<CString*>(lParam);
    CString text = url ? *url : CString();
    // Copied and freed before any handler runs, so the branches below need not care about the
    // pointer.
    delete url;
    if (wParam == kCreated) {
        if (!m_strPendingUrl.IsEmpty()) {
            // The member is emptied before Navigate2 runs. If the browser has gone again,
            // Navigate2 stores the URL anew, and clearing afterwards would lose it.
            CString pending = m_strPendingUrl;
            m_strPendingUrl.Empty();
            Navigate2(pending);
        }
    } else if (wParam == kNavigated) {
        CByteArray posted;
        BOOL cancel = FALSE;
        OnBeforeNavigate2(text, 0, nullptr, posted, nullptr, &cancel);
        // The event is posted from OnLoadStart, so the load is already under way and is stopped
        // rather than prevented.
        if (cancel) Stop();
    } else if (wParam == kCompleted) {
        OnDocumentComplete(text);
    }
    return 0;
}

// Runs on the view's thread while Execute waits. Any early or failed exit leaves done false, which
// Execute reports as not handled.
LRESULT CHtmlView::OnExternalCall(WPARAM wParam, LPARAM) {
    ExternalCall* call = reinterpret_cast<ExternalCall*>(wParam);
    LPDISPATCH external = nullptr;
    if (OnGetExternal(&external) != S_OK || external == nullptr) return 0;
    BSTR name = SysAllocString(call->name);
    DISPID id = DISPID_UNKNOWN;
    if (SUCCEEDED(external->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id))) {
        // DISPPARAMS take the arguments last first.
        const size_t n = call->arguments.size();
        std::vector<VARIANT> args(n);
        // With three arguments, args[0] receives arguments[2] and args[2] receives arguments[0].
        for (size_t i = 0; i < n; ++i) ToVariant(call->arguments[n - 1 - i], &args[i]);
        DISPPARAMS params = {n ? args.data() : nullptr, nullptr, (UINT)n, 0};
        if (SUCCEEDED(external->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &call->result,
                                       nullptr, nullptr)))
            call->done = true;
        // Frees the strings that ToVariant allocated, whether or not the call succeeded.
        for (VARIANT& v : args) VariantClear(&v);
    }
    SysFreeString(name);
    external->Release();
    return 0;
}

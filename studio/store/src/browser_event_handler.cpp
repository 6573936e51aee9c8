/*
 * Keeps the list of open browsers and answers the engine's events about them: titles go to a
 * window, a failed load gets a page of the studio's own, and the last closing quits the message
 * loop. OnAfterCreated adds a browser and OnBeforeClose removes it. The first one added becomes
 * the main browser, whose window GetBrowserHwnd gives and GetBrowserByHwnd turns back into a
 * browser. The list and the main browser are shared under m_lock, which is not recursive, so
 * nothing that takes it may be called while it is held.
 */
#include "store/browser_event_handler.h"

#include <afxwin.h>

#include "store/page_input.h"

namespace {

// Carries a CloseAllBrowsers call over to the UI thread. Its reference keeps the handler alive
// until the task has run.
class CloseAllTask : public CefTask {
public:
    CloseAllTask(CefRefPtr<CCefBrowserEventHandler> handler, bool force) : m_handler(handler), m_force(force) {}
    void Execute() override { m_handler->CloseAllBrowsers(m_force); }

private:
    CefRefPtr<CCefBrowserEventHandler> m_handler;
    bool m_force;
    IMPLEMENT_REFCOUNTING(CloseAllTask);
};

}  // namespace

CCefBrowserEventHandler::~CCefBrowserEventHandler() {
    m_mainBrowser = nullptr;
    m_browserList.clear();
}

// A browser placed directly in the main window names the main window; one with any other parent,
// such as a pop-up, names its own window.
void CCefBrowserEventHandler::OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) {
    HWND hwnd = browser->GetHost()->GetWindowHandle();
    if (hwnd == nullptr) return;
    CWnd* main = AfxGetMainWnd();
    if (main != nullptr && main->GetSafeHwnd() != nullptr && ::GetParent(hwnd) == main->GetSafeHwnd())
        ::SetWindowTextW(main->GetSafeHwnd(), title.c_str());
    else
        ::SetWindowTextW(hwnd, title.c_str());
}

void CCefBrowserEventHandler::OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                                                   bool canGoForward) {
    (void)browser;
    (void)isLoading;
    (void)canGoBack;
    (void)canGoForward;
}

CString CCefBrowserEventHandler::ErrorPage(const CString& failedUrl, const CString& errorText, int errorCode) {
    // The studio's own words in its own colours; the engine's error stays below
    // in small print for whoever helps the user. Retrying is a plain link, so it
    // works whatever the failed page left behind.
    CString code;
    code.Format(L"%d", errorCode);
    CString page =
        L"<html><head><meta charset=\"utf-8\"><title>无法连接素材商城</title><style>"
        L"body{margin:0;background:#1d1d1d;color:#bdbdbd;font-family:'微软雅黑',sans-serif}"
        L".box{margin:120px auto 0;width:460px;text-align:center}"
        L"h2{color:#ffffff;font-weight:normal;font-size:22px;margin:0 0 14px}p{font-size:15px;margin:0 0 26px}"
        L"#retry{display:inline-block;width:140px;height:36px;line-height:36px;background:#00bfff;color:#1d1d1d;"
        L"text-decoration:none;font-size:16px}"
        L".detail{margin-top:30px;font-size:12px;color:#6a6a6a;word-break:break-all}"
        L"</style></head><body><div class=\"box\"><h2>无法连接素材商城</h2>"
        L"<p>请检查网络连接，然后点击“重试”。</p>";
    // An address that is not http or https gets no link, so a script address cannot become
    // something to click. Escaping keeps a quote in the address from ending the href attribute.
    if (IsWebUrl(failedUrl)) page += L"<a id=\"retry\" href=\"" + HtmlEscape(failedUrl) + L"\">重试</a>";
    page += L"<p class=\"detail\">" + HtmlEscape(errorText) + L" (" + code + L")</p></div></body></html>";
    return page;
}

void CCefBrowserEventHandler::OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                          ErrorCode errorCode, const CefString& errorText,
                                          const CefString& failedUrl) {
    (void)browser;
    // An aborted load is a cancelled one, for example when another navigation takes its place, so
    // the page on show is left alone.
    if (errorCode == ERR_ABORTED || !frame) return;
    // Through UTF-8 and back, as the texts came.
    CString url = CefString(failedUrl.ToString()).c_str(), text = CefString(errorText.ToString()).c_str();
    frame->LoadString(ErrorPage(url, text, errorCode).GetString(), failedUrl);
}

void CCefBrowserEventHandler::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_browserList.push_back(browser);
    // Later browsers are listed without taking this place. Once the main browser has closed, the
    // next one created fills it.
    if (!m_mainBrowser) m_mainBrowser = browser;
}

bool CCefBrowserEventHandler::DoClose(CefRefPtr<CefBrowser> browser) {
    // A store pop-up (a page's window.open) closes alone; the engine, and with it
    // the store tab's browser, goes only with the main browser.
    if (!browser || !browser->IsPopup()) cef_shutdown();
    return false;
}

// Browsers are compared with IsSame because two references to one browser need not be the same
// pointer.
void CCefBrowserEventHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
    bool empty;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_browserList.begin(); it != m_browserList.end(); ++it)
            if ((*it)->IsSame(browser)) {
                m_browserList.erase(it);
                // The erase has made the iterator invalid, so the loop must end here.
                break;
            }
        // A pop-up that closes leaves the store page's browser in place.
        if (m_mainBrowser && m_mainBrowser->IsSame(browser)) m_mainBrowser = nullptr;
        // Noted under the lock but acted on after it is released, so the quit call does not run
        // with m_lock held.
        empty = m_browserList.empty();
    }
    if (empty) cef_quit_message_loop();
}

HWND CCefBrowserEventHandler::GetBrowserHwnd() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_mainBrowser ? m_mainBrowser->GetHost()->GetWindowHandle() : nullptr;
}

CefRefPtr<CefBrowser> CCefBrowserEventHandler::GetBrowserByHwnd(HWND hwnd) {
    // A browser without a window would also give null, and a null argument would then match it.
    if (hwnd == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& b : m_browserList)
        if (b->GetHost()->GetWindowHandle() == hwnd) return b;
    return nullptr;
}

// Called off the UI thread, this posts itself there and returns before anything is closed. On the
// UI thread it asks each browser in turn to close.
void CCefBrowserEventHandler::CloseAllBrowsers(bool force) {
    if (!cef_currently_on(TID_UI)) {
        cef_post_task(TID_UI, new CloseAllTask(this, force));
        return;
    }
    std::list<CefRefPtr<CefBrowser>> browsers;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The loop below walks a copy without the lock: closing a browser can lead to
        // OnBeforeClose, which takes m_lock and erases from m_browserList.
        browsers = m_browserList;
    }
    for (auto& b : browsers) b->GetHost()->CloseBrowser(force);
}

#include "store/browser_event_handler.h"

#include <afxwin.h>

#include "store/page_input.h"

namespace {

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
    CString code;
    code.Format(L"%d", errorCode);
    return L"<html><body bgcolor=\"white\"><h2>Failed to load URL " + HtmlEscape(failedUrl) + L" with error " +
           HtmlEscape(errorText) + L" (" + code + L").</h2></body></html>";
}

void CCefBrowserEventHandler::OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                          ErrorCode errorCode, const CefString& errorText,
                                          const CefString& failedUrl) {
    (void)browser;
    if (errorCode == ERR_ABORTED || !frame) return;
    // Through UTF-8 and back, as the texts came.
    CString url = CefString(failedUrl.ToString()).c_str(), text = CefString(errorText.ToString()).c_str();
    frame->LoadString(ErrorPage(url, text, errorCode).GetString(), failedUrl);
}

void CCefBrowserEventHandler::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_browserList.push_back(browser);
    if (!m_mainBrowser) m_mainBrowser = browser;
}

bool CCefBrowserEventHandler::DoClose(CefRefPtr<CefBrowser> browser) {
    // A store pop-up (a page's window.open) closes alone; the engine, and with it
    // the store tab's browser, goes only with the main browser.
    if (!browser || !browser->IsPopup()) cef_shutdown();
    return false;
}

void CCefBrowserEventHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
    bool empty;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_browserList.begin(); it != m_browserList.end(); ++it)
            if ((*it)->IsSame(browser)) {
                m_browserList.erase(it);
                break;
            }
        // A pop-up that closes leaves the store page's browser in place.
        if (m_mainBrowser && m_mainBrowser->IsSame(browser)) m_mainBrowser = nullptr;
        empty = m_browserList.empty();
    }
    if (empty) cef_quit_message_loop();
}

HWND CCefBrowserEventHandler::GetBrowserHwnd() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_mainBrowser ? m_mainBrowser->GetHost()->GetWindowHandle() : nullptr;
}

CefRefPtr<CefBrowser> CCefBrowserEventHandler::GetBrowserByHwnd(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& b : m_browserList)
        if (b->GetHost()->GetWindowHandle() == hwnd) return b;
    return nullptr;
}

void CCefBrowserEventHandler::CloseAllBrowsers(bool force) {
    if (!cef_currently_on(TID_UI)) {
        cef_post_task(TID_UI, new CloseAllTask(this, force));
        return;
    }
    std::list<CefRefPtr<CefBrowser>> browsers;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        browsers = m_browserList;
    }
    for (auto& b : browsers) b->GetHost()->CloseBrowser(force);
}

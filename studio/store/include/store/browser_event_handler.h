// The client of the store's browser: keeps the list of live browsers and the
// first one (the main browser), sets titles, shows the studio's page for load
// errors and shuts the engine down when the main browser is told to close (a
// pop-up closes alone).
#pragma once

#include <afx.h>

#include <list>
#include <mutex>

#include "qelbrowser/cef_app.h"

class CCefBrowserEventHandler : public CefClient,
                                public CefDisplayHandler,
                                public CefLoadHandler,
                                public CefLifeSpanHandler,
                                public CefFocusHandler {
public:
    CCefBrowserEventHandler() = default;
    ~CCefBrowserEventHandler() override;

    CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
    CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
    CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }

    void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
    void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                              bool canGoForward) override;
    void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                     const CefString& errorText, const CefString& failedUrl) override;
    void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
    bool DoClose(CefRefPtr<CefBrowser> browser) override;
    void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

    // The host window of the main browser; null when there is none.
    HWND GetBrowserHwnd();
    // The first listed browser with this host window; null when none.
    CefRefPtr<CefBrowser> GetBrowserByHwnd(HWND hwnd);
    void CloseAllBrowsers(bool force);

    // The studio's page shown for a failed load: the store cannot be reached, a
    // retry link to the failed address (web addresses only) and the engine's
    // error in small print, every text HTML-escaped.
    static CString ErrorPage(const CString& failedUrl, const CString& errorText, int errorCode);

private:
    // The engine calls in on its UI thread, the store tab on the main thread.
    std::mutex m_lock;
    std::list<CefRefPtr<CefBrowser>> m_browserList;
    CefRefPtr<CefBrowser> m_mainBrowser;

    IMPLEMENT_REFCOUNTING(CCefBrowserEventHandler);
};

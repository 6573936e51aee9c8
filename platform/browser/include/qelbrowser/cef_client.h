// The program's side of a browser: the client and its handlers, called on the
// engine's UI thread.
#pragma once

#include "qelbrowser/cef_browser.h"

class CefDisplayHandler : public virtual CefBase {
public:
    virtual void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) {
        (void)browser;
        (void)title;
    }
};

// Load progress of a browser's frames. The loading state concerns the page as a whole, while
// start, end and error name the frame they belong to.
class CefLoadHandler : public virtual CefBase {
public:
    typedef cef_errorcode_t ErrorCode;
    // BrowserImpl reports this for the main frame and passes false for both canGoBack and
    // canGoForward.
    virtual void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                                      bool canGoForward) {
        (void)browser;
        (void)isLoading;
        (void)canGoBack;
        (void)canGoForward;
    }
    // A frame has committed to a new document.
    virtual void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
        (void)browser;
        (void)frame;
    }
    // httpStatusCode is 0 when no document response has been recorded for the frame.
    virtual void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) {
        (void)browser;
        (void)frame;
        (void)httpStatusCode;
    }
    // Reported for a failed document request, not for a failed image or script; failedUrl is the
    // address that was requested.
    virtual void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                             const CefString& errorText, const CefString& failedUrl) {
        (void)browser;
        (void)frame;
        (void)errorCode;
        (void)errorText;
        (void)failedUrl;
    }
};

class CefLifeSpanHandler : public virtual CefBase {
public:
    // A page opens a pop-up; false lets it open as a top-level browser.
    virtual bool OnBeforePopup(CefRefPtr<CefBrowser> browser, const CefString& target_url) {
        (void)browser;
        (void)target_url;
        return false;
    }
    virtual void OnAfterCreated(CefRefPtr<CefBrowser> browser) { (void)browser; }
    // Return true to take over the closing: the client must then destroy the window itself, and
    // OnBeforeClose follows from that.
    virtual bool DoClose(CefRefPtr<CefBrowser> browser) {
        (void)browser;
        return false;
    }
    // The last callback of a browser; its frames are still valid during the call and are
    // invalidated right after it.
    virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser) { (void)browser; }
};

class CefFocusHandler : public virtual CefBase {
public:
    virtual void OnGotFocus(CefRefPtr<CefBrowser> browser) { (void)browser; }
};

// Hands out the handlers. A null one is allowed, and its callbacks are then skipped.
class CefClient : public virtual CefBase {
public:
    virtual CefRefPtr<CefDisplayHandler> GetDisplayHandler() { return nullptr; }
    virtual CefRefPtr<CefFocusHandler> GetFocusHandler() { return nullptr; }
    virtual CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() { return nullptr; }
    virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
};

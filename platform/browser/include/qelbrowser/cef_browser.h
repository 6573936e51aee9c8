// Browsers, their hosts and frames. A browser is one page of the browser program,
// shown in a host window of its own; its frames are the page's frames.
#pragma once

#include <vector>

#include "qelbrowser/cef_types.h"

class CefBrowser;
class CefClient;

class CefFrame : public virtual CefBase {
public:
    // Runs the script in the frame; the call does not wait for it.
    virtual void ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) = 0;
    virtual void LoadURL(const CefString& url) = 0;
    // Replaces the frame's document with the HTML text.
    virtual void LoadString(const CefString& string_val, const CefString& url) = 0;
    virtual CefString GetURL() = 0;
    virtual CefString GetName() = 0;
    virtual bool IsMain() = 0;
    virtual bool IsValid() = 0;
    virtual CefString GetIdentifier() = 0;
    virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
};

class CefBrowserHost : public virtual CefBase {
public:
    virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
    virtual CefRefPtr<CefClient> GetClient() = 0;
    // Asks the browser to close: the life-span handler's DoClose, then (when it
    // returns false) the page and its window go and OnBeforeClose follows.
    virtual void CloseBrowser(bool force_close) = 0;
    virtual HWND GetWindowHandle() = 0;
};

class CefBrowser : public virtual CefBase {
public:
    virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
    virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
    virtual std::vector<CefString> GetFrameIdentifiers() = 0;
    virtual CefRefPtr<CefFrame> GetFrame(const CefString& identifier) = 0;
    virtual bool IsSame(CefRefPtr<CefBrowser> that) = 0;
    virtual int GetIdentifier() = 0;
    virtual bool IsPopup() = 0;
    virtual bool IsLoading() = 0;
    virtual void Reload() = 0;
    virtual void ReloadIgnoreCache() = 0;
    virtual void StopLoad() = 0;
};

// Makes the host window now, on the calling thread, and the page asynchronously;
// the client's OnAfterCreated follows once the page exists. False when the engine
// is not running. request_context is not used.
bool cef_browser_host_create_browser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                     const CefString& url, const CefBrowserSettings& settings,
                                     void* request_context);

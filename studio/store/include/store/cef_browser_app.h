// The program's browser application object: adds "no-proxy-server" to the
// browser's command line, registers the extension "v8/app" (app.GetId) and binds
// the store page's seven native window functions on the store's origin.
#pragma once

#include "qelbrowser/cef_app.h"
#include "store/v8_handler.h"

class CCefBrowserApp : public CefApp, public CefBrowserProcessHandler, public CefRenderProcessHandler {
public:
    CCefBrowserApp();
    ~CCefBrowserApp() override;

    // The extension's code, exactly as the store page expects it.
    static const char kExtensionCode[];
    // The window functions, in binding order.
    static const wchar_t* const kWindowFunctions[7];

    void OnBeforeCommandLineProcessing(const CefString& process_type, CefRefPtr<CefCommandLine> command_line) override;
    CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }
    CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }
    void OnWebKitInitialized() override;
    // Binds the functions only in frames on the origin of StoreSettings::StoreUrl():
    // any other page (a link, an advertisement, a frame of another site) gets none.
    void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                          CefRefPtr<CefV8Context> context) override;

private:
    CefRefPtr<V8handler> m_handler;

    IMPLEMENT_REFCOUNTING(CCefBrowserApp);
};

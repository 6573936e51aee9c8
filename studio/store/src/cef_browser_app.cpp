/*
 * Ties the scripts of the store page to the native handler. The app.GetId extension is registered
 * when WebKit is ready, and each new script context of a store frame gets the window functions.
 * One V8handler serves them all and tells the calls apart by function name.
 */
#include "store/cef_browser_app.h"

#include "store/page_input.h"
#include "store/store_settings.h"

const char CCefBrowserApp::kExtensionCode[] =
    "var app;if (!app)    app = {};(function() {    app.GetId = function() {        native function GetId();"
    "        return GetId();    };})();";

const wchar_t* const CCefBrowserApp::kWindowFunctions[7] = {
    L"NativeLoadSource", L"NativeDownLoad", L"NativeLoadSuccess", L"Nativeclassfree",
    L"NativePreLoad",    L"LoginSuccess",   L"LoadJump"};

CCefBrowserApp::CCefBrowserApp() : m_handler(new V8handler) {}

CCefBrowserApp::~CCefBrowserApp() { m_handler = nullptr; }

void CCefBrowserApp::OnBeforeCommandLineProcessing(const CefString& process_type,
                                                   CefRefPtr<CefCommandLine> command_line) {
    (void)process_type;
    // Page requests go straight out, whatever proxy the system has set.
    command_line->AppendSwitch(L"no-proxy-server");
}

void CCefBrowserApp::OnWebKitInitialized() {
    OutputDebugStringW(L"ClientAppRenderer::OnWebKitInitialized, create js extensions\r\n");
    cef_register_extension(L"v8/app", kExtensionCode, m_handler.get());
}

void CCefBrowserApp::OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                      CefRefPtr<CefV8Context> context) {
    (void)browser;
    OutputDebugStringW(L"ClientAppRenderer::OnContextCreated, create window binding\r\n");
    const CString store = UrlOrigin(StoreSettings::StoreUrl());
    // Origins are compared, so every path on the store's host qualifies, while the same host under
    // another scheme or port does not. The empty check comes first because two non-web addresses
    // both give an empty origin and would match.
    if (store.IsEmpty() || !frame || UrlOrigin(frame->GetURL().c_str()) != store) return;
    CefRefPtr<CefV8Value> global = context->GetGlobal();
    for (const wchar_t* name : kWindowFunctions)
        global->SetValue(name, cef_v8value_create_function(name, m_handler.get()), V8_PROPERTY_ATTRIBUTE_NONE);
}

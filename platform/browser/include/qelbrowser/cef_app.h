// The program's application object and the engine's start and stop.
//
// The engine drives a headless Chromium over its DevTools protocol. cef_initialize
// reads section [Browser] of ".//SetInfo.ini": Endpoint (host:port of a running
// browser on this machine, never started or ended here), or else Program (default:
// chrome.exe, msedge.exe or chromium.exe from App Paths), started headless with
// the application's switches and Arguments on its own Profile folder.
#pragma once

#include "qelbrowser/cef_browser.h"
#include "qelbrowser/cef_client.h"
#include "qelbrowser/cef_command_line.h"
#include "qelbrowser/cef_task.h"
#include "qelbrowser/cef_v8.h"

class CefBrowserProcessHandler : public virtual CefBase {
public:
    // On the UI thread once the engine runs.
    virtual void OnContextInitialized() {}
};

class CefRenderProcessHandler : public virtual CefBase {
public:
    // On the renderer thread once, before any page: the time to register extensions.
    virtual void OnWebKitInitialized() {}
    // On the renderer thread when a frame's document gets its script context,
    // before the page's own scripts run. Values set on the context's global
    // object here become the page's.
    virtual void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  CefRefPtr<CefV8Context> context) {
        (void)browser;
        (void)frame;
        (void)context;
    }
};

class CefApp : public virtual CefBase {
public:
    // The switches given to the browser program the engine starts.
    virtual void OnBeforeCommandLineProcessing(const CefString& process_type, CefRefPtr<CefCommandLine> command_line) {
        (void)process_type;
        (void)command_line;
    }
    virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() { return nullptr; }
    virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() { return nullptr; }
};

// This process is never one of the engine's sub-processes: always -1.
int cef_execute_process(const CefMainArgs& args, CefRefPtr<CefApp> application, void* windows_sandbox_info);
// Connects to (or starts) the browser program. False, with a line on the debugger
// output, when no browser can be reached.
bool cef_initialize(const CefMainArgs& args, const CefSettings& settings, CefRefPtr<CefApp> application,
                    void* windows_sandbox_info);
// Closes every browser and ends the engine's threads (and the browser program it
// started). Idempotent. On one of the engine's own threads it only starts the
// shut-down; on any other thread it waits for the end, handling sent messages.
void cef_shutdown();
// No engine message loop runs: nothing to quit.
void cef_quit_message_loop();

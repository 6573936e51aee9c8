// The embedded browser engine's start: it starts a browser program and waits
// until it answers, about a second. That runs on a thread of its own while the
// main window builds its video panel; the store page, the first to use the
// engine, waits for it.
#pragma once

#include "qelbrowser/cef_app.h"

// Starts cef_initialize with these arguments on the start's thread.
void StartBrowserEngine(const CefMainArgs& args, const CefSettings& settings, CefRefPtr<CefApp> application);
// Waits for the start to end; its result (true at once when none was started).
bool WaitForBrowserEngine();

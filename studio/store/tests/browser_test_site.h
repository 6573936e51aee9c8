// The browser tests' shared set-up: the loopback site (store pages, packages, the
// user picture, the login page) and the settings that point the engine and the
// store at it.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>

#include "loopback_http_server.h"

namespace BrowserTestSite {

// Starts the site, writes .//SetInfo.ini ([Browser] Endpoint from the runner,
// StoreUrl, LoginSuccessUrl, LoginUrl; [Network] DownloadHost, DownloadAuth) and
// starts the engine. False when no browser can be reached.
bool Start();
void Stop();
LoopbackHttpServer& Server();
std::string Url(const std::string& path, const std::string& host = "127.0.0.1");
// Replaces what the site answers for a path.
void Serve(const std::string& path, std::function<TestHttpReply(const TestHttpRequest&)> answer);
// Requests for the path so far.
int RequestCount(const std::string& path);

// Lets windows and the engine's callbacks run until done() or the time is up.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 30000);
std::wstring WindowText(HWND hwnd);
// Closes a message box with this caption; true when one was found in time.
bool CloseMessageBox(const std::wstring& captionPrefix, std::wstring* text, DWORD timeoutMs = 30000);
// Saves a screen part under build/screenshots.
void SaveScreenshot(HWND window, const wchar_t* name);
COLORREF ScreenPixel(HWND window, int x, int y);

}  // namespace BrowserTestSite

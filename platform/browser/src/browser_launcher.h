// Finding the browser program's debugging endpoint: a configured running browser,
// or a headless one started here on its own profile.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "process/command_line.h"

namespace qelbrowser {

// Section [Browser] of ".//SetInfo.ini" (working directory), as the engine reads it.
struct LaunchSettings {
    std::wstring endpoint;   // "host:port" of a running browser; empty: start Program
    std::wstring program;    // empty: chrome.exe, msedge.exe or chromium.exe from App Paths
    std::wstring arguments;  // appended to the program's command line as they stand
    std::wstring profile;    // empty: "BrowserProfile" in the working directory
};
LaunchSettings ReadLaunchSettings();

// Where the browser-level WebSocket of the debugging protocol lies.
struct DebuggerAddress {
    std::string host;
    int port = 0;
    std::string path;
};

// "ws://host:port/path" with a loopback host; false for anything else.
bool ParseWebSocketUrl(const std::string& url, DebuggerAddress* address);

// Asks http://<endpoint>/json/version for the browser's WebSocket address.
bool ResolveEndpoint(const std::wstring& endpoint, DebuggerAddress* address, std::string* error);

// The browser program this engine started (a process handle only when the system
// gives a usable one: under Wine a host program has none).
struct LaunchedBrowser {
    HANDLE process = nullptr;
    bool hostProgram = false;
};

// Starts the program headless with --remote-debugging-port=0 on the profile and
// reads the port from the profile's "DevToolsActivePort".
bool LaunchBrowser(const LaunchSettings& settings, const std::vector<std::wstring>& switches,
                   LaunchedBrowser* launched, DebuggerAddress* address, std::string* error);

// The first of chrome.exe, msedge.exe, chromium.exe that App Paths names.
std::wstring FindBrowserProgram();
bool RunningUnderWine();
// A Windows path as the host system names it (under Wine); empty when unknown.
std::wstring HostPathOf(const std::wstring& path);
// Quotes one command-line argument by the usual rules.
using qelprocess::QuoteArgument;

}  // namespace qelbrowser

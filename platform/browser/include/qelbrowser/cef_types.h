// Plain set-up values of the embedded browser: main arguments, settings, window
// information and thread ids.
#pragma once

#include "qelbrowser/cef_base.h"

class CefMainArgs {
public:
    CefMainArgs() : instance(nullptr) {}
    explicit CefMainArgs(HINSTANCE hInstance) : instance(hInstance) {}
    HINSTANCE instance;
};

// Engine settings. Cleared, with size set, by the program; this engine runs no
// processes of its own and never sandboxes, so the three flags change nothing.
struct CefSettings {
    size_t size = 0;
    int single_process = 0;
    int no_sandbox = 0;
    int multi_threaded_message_loop = 0;
};

struct CefBrowserSettings {
    size_t size = sizeof(CefBrowserSettings);
};

// Where a browser's host window goes. The host window is made on the thread that
// asks for the browser; `window` receives its handle.
struct CefWindowInfo {
    DWORD ex_style = 0;
    CefString window_name;
    DWORD style = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    HWND parent_window = nullptr;
    HMENU menu = nullptr;
    HWND window = nullptr;

    void SetAsChild(HWND parent, RECT rect) {
        style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE;
        parent_window = parent;
        x = rect.left;
        y = rect.top;
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
    }
    void SetAsPopup(HWND parent, const CefString& name) {
        style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
        parent_window = parent;
        x = y = width = height = CW_USEDEFAULT;
        window_name = name;
    }
};

// The engine's threads that tasks can be posted to: the UI thread (life-span,
// display and load callbacks) and the renderer thread (script contexts and
// native functions).
enum CefThreadId {
    TID_UI = 0,
    TID_RENDERER = 1,
};

// Load error codes are the network stack's (negative) error numbers.
typedef int cef_errorcode_t;
enum {
    ERR_NONE = 0,
    ERR_FAILED = -2,
    ERR_ABORTED = -3,
};

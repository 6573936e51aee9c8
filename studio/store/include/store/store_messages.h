// Private window messages of the store: from the native-function bridge (sent
// from the browser's renderer thread) to the store tab.
#pragma once

#include <windows.h>

enum StoreMessage : UINT {
    // wParam: new ThemeInfoRecord*, freed by the receiver, which answers 1 (else the sender frees it); lParam: class id
    WM_STORE_DOWNLOAD = 21027,
    WM_STORE_LOAD_SOURCE = 21028,  // wParam: const wchar_t* category; lParam: const wchar_t* file name
    WM_STORE_PRELOAD = 21029,      // wParam: const wchar_t* first argument (unused); lParam: the int argument
    WM_STORE_LOGIN = 21030,        // wParam: const wchar_t* user picture URL; lParam: 0
    // The tab's own: the user picture's fetch ended (wParam 1: the picture arrived and was decoded).
    WM_STORE_PICTURE_DONE = WM_APP + 0x31,
    // The tab's own: the current package's unpacking ended (wParam 1: unpacked).
    WM_STORE_UNPACKED = WM_APP + 0x32,
};

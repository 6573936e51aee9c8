// Popup menus without the system's border: a thread-wide WH_CALLWNDPROC hook
// subclasses every popup-menu window ("#32768") as it is created, and the new
// procedure strips the border styles and shrinks the window by the border's size.
#pragma once

#include "afxwin.h"

// Install for the UI thread with SetWindowsHookEx(WH_CALLWNDPROC, MenuHookProc,
// module, thread id); it stays for the life of the process.
LRESULT CALLBACK MenuHookProc(int nCode, WPARAM wParam, LPARAM lParam);

// The procedure of subclassed popup-menu windows.
LRESULT CALLBACK MenuWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

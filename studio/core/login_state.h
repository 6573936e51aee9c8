// Who is logged in to the store, and the main window's login area that shows it.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

// 0: nobody is logged in; 1 or 2: somebody is. Written by the store's login
// handling (on the browser's renderer thread), read by the main window and the
// store tab.
extern std::atomic<int> LoginState;

// The main window registers itself and how to find the left edge of its store
// title button (m_btnRes) in its client coordinates; null unregisters.
void SetLoginAreaOwner(HWND mainWindow, std::function<int()> storeButtonLeft);
// The login area: from 70 pixels left of the store button's left edge up to that
// edge, y 0 to 40. False when no main window is registered.
bool GetLoginArea(HWND* window, RECT* area);
// Invalidates the login area with erasing, so the user picture is drawn again.
void InvalidateLoginArea();

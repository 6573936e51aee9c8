// Who is logged in to the store, shown by the main window's login area.
#pragma once

#include <atomic>

// 0: nobody is logged in; 1 or 2: somebody is. Written by the store's login
// handling, read by the main window.
extern std::atomic<int> LoginState;

// Set while a material download runs: the main window then refuses a
// confirmed close. Written by the store, read by the main window.
extern std::atomic<bool> g_bDownloadPending;

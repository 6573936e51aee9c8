/*
 * Keeps the login flag and the registration of the window that displays it. SetLoginAreaOwner
 * swaps window and callback together under one lock; GetLoginArea turns them into the rectangle
 * that InvalidateLoginArea repaints.
 */
#include "login_state.h"

#include <mutex>

std::atomic<int> LoginState{0};

namespace {
std::mutex g_lock;
HWND g_mainWindow = nullptr;
std::function<int()> g_storeButtonLeft;
}  // namespace

void SetLoginAreaOwner(HWND mainWindow, std::function<int()> storeButtonLeft) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_mainWindow = mainWindow;
    g_storeButtonLeft = mainWindow ? std::move(storeButtonLeft) : nullptr;
}

bool GetLoginArea(HWND* window, RECT* area) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_mainWindow == nullptr || !g_storeButtonLeft) return false;
    // Called with g_lock held, so the callback must not enter these functions again: std::mutex is
    // not recursive.
    const int left = g_storeButtonLeft();
    *window = g_mainWindow;
    *area = RECT{left - 70, 0, left, 40};
    return true;
}

void InvalidateLoginArea() {
    HWND window;
    RECT area;
    if (GetLoginArea(&window, &area)) InvalidateRect(window, &area, TRUE);
}

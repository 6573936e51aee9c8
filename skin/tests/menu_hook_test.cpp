// The menu window hook on a real popup opened by TrackPopupMenu and inspected from
// a timer while it is up.
#include <gtest/gtest.h>

#include "skin/SkinMenuHook.h"
#include "skin/ZDMFC_Menu.h"

namespace {

struct Seen {
    bool found = false, property = false, border = true, layered = false, printedFrame = false;
    BYTE alpha = 0;
    int ticks = 0;
};
Seen g_seen;

void CALLBACK Inspect(HWND, UINT, UINT_PTR id, DWORD) {
    HWND menuWindow = ::FindWindowW(L"#32768", nullptr);
    if ((!menuWindow || !::IsWindowVisible(menuWindow)) && ++g_seen.ticks < 100) return;
    ::KillTimer(nullptr, id);
    if (menuWindow) {
        g_seen.found = true;
        g_seen.property = ::GetPropW(menuWindow, L"OldMenuProc") != nullptr;
        g_seen.border = (::GetWindowLongPtrW(menuWindow, GWL_STYLE) & WS_BORDER) != 0;
        g_seen.layered = (::GetWindowLongPtrW(menuWindow, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
        ::GetLayeredWindowAttributes(menuWindow, nullptr, &g_seen.alpha, nullptr);
        RECT rect;
        ::GetWindowRect(menuWindow, &rect);
        HDC screen = ::GetDC(nullptr);
        HDC memory = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, rect.right - rect.left, rect.bottom - rect.top);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::SendMessageW(menuWindow, WM_PRINT, (WPARAM)memory, PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
        g_seen.printedFrame = ::GetPixel(memory, 10, 0) == 0x5F5519;
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::ReleaseDC(nullptr, screen);
    }
    ::EndMenu();
}

TEST(MenuHookTest, PopupWindowIsSubclassedWhileOpenAndRestoredAfter) {
    ASSERT_NE(nullptr, CSkinMenuHook::HookHandle());
    BYTE oldAlpha = ZDMFC_Menu::SetAlpha(200);
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200,
                               nullptr, nullptr));
    ZDMFC_Menu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendODMenu(L"Open\tCtrl+O", MF_STRING, 100, -1));
    ASSERT_TRUE(menu.AppendODMenu(L"", MF_SEPARATOR, 0, -1));
    ASSERT_TRUE(menu.AppendODMenu(L"Close", MF_STRING, 101, -1));
    g_seen = Seen();
    ::SetTimer(nullptr, 0, 50, Inspect);
    menu.TrackPopupMenu(TPM_LEFTALIGN, 80, 80, &owner);
    EXPECT_TRUE(g_seen.found);
    EXPECT_TRUE(g_seen.property);
    EXPECT_FALSE(g_seen.border);
    EXPECT_TRUE(g_seen.layered);
    EXPECT_EQ(200, g_seen.alpha);
    EXPECT_TRUE(g_seen.printedFrame);
    // Closed: nothing of the window is kept.
    MSG msg;
    for (int i = 0; i < 50 && CSkinMenuHook::Map().GetCount(); ++i) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        ::Sleep(20);
    }
    EXPECT_EQ(0, CSkinMenuHook::Map().GetCount());
    owner.DestroyWindow();
    ZDMFC_Menu::SetAlpha(oldAlpha);
}

}  // namespace

// The menu window hook on real popups opened by TrackPopupMenu and inspected from a
// timer while they are up; one test also saves what a skinned popup looks like
// (build/screenshots/skin_menu.png).
#include <gtest/gtest.h>

#include <functional>

#include "menu_test_res.h"
#include "screenshots.h"
#include "test_windows.h"
#include "skin/SkinMenuHook.h"
#include "skin/ZDMFC_Menu.h"

namespace {

const COLORREF kIconColumn = 0xFBE5C4;
const COLORREF kTextArea = 0xFEF4EA;
const COLORREF kSeparator = 0xF0D7A8;
const COLORREF kCheckFrame = 0xE3AC00;

std::function<void(HWND)> g_whileOpen;
bool g_opened = false;
int g_ticks = 0;

void CALLBACK Inspect(HWND, UINT, UINT_PTR id, DWORD) {
    HWND menuWindow = ::FindWindowW(L"#32768", nullptr);
    if ((!menuWindow || !::IsWindowVisible(menuWindow)) && ++g_ticks < 200) return;
    ::KillTimer(nullptr, id);
    if (menuWindow) {
        g_opened = true;
        // Let the popup finish painting before it is looked at.
        ::UpdateWindow(menuWindow);
        g_whileOpen(menuWindow);
    }
    ::EndMenu();
}

// A shown owner window for the popups.
struct Owner : CWnd {
    Owner() {
        // White, so that the painted shadow has something bright to darken.
        CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)::GetStockObject(WHITE_BRUSH)), L"owner",
                 WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, nullptr, nullptr);
        UpdateWindow();
        // The hook captures the screen under a popup as it opens. The window
        // manager maps the owner a moment after it is shown, so wait until the
        // screen shows it where the popups open.
        EXPECT_TRUE(PumpMessagesUntil(
            [] {
                HDC screen = ::GetDC(nullptr);
                bool white = true;
                for (POINT p : {POINT{60, 60}, POINT{200, 150}, POINT{340, 240}})
                    white = white && ::GetPixel(screen, p.x, p.y) == RGB(255, 255, 255);
                ::ReleaseDC(nullptr, screen);
                return white;
            },
            10000))
            << "the owner window never showed on the screen";
    }
    ~Owner() override { DestroyWindow(); }
};

// Opens the menu at (80, 80), runs check on its window while it is up, closes it and
// waits until the hook has let go of every window.
void WhileOpen(CMenu& menu, CWnd& owner, const std::function<void(HWND)>& check) {
    g_whileOpen = check;
    g_opened = false;
    g_ticks = 0;
    ::SetTimer(nullptr, 0, 50, Inspect);
    menu.TrackPopupMenu(TPM_LEFTALIGN, 80, 80, &owner);
    EXPECT_TRUE(g_opened);
    MSG msg;
    for (int i = 0; i < 250 && CSkinMenuHook::Map().GetCount(); ++i) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        ::Sleep(20);
    }
}

// Sets the menu transparency for one test.
struct AlphaScope {
    explicit AlphaScope(BYTE alpha) : old(ZDMFC_Menu::SetAlpha(alpha)) {}
    ~AlphaScope() { ZDMFC_Menu::SetAlpha(old); }
    BYTE old;
};

// Counts the times it is told that its popup closed.
struct ClosingMenu : ZDMFC_Menu {
    BOOL OnUnInitPopupMenu() override {
        ++closed;
        return ZDMFC_Menu::OnUnInitPopupMenu();
    }
    int closed = 0;
};

int Brightness(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

void FillSkinnedPopup(ZDMFC_Menu& menu) {
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendODMenu(L"Open\tCtrl+O", MF_STRING, 100, -1));
    ASSERT_TRUE(menu.AppendODMenu(L"", MF_SEPARATOR, 0, -1));
    ASSERT_TRUE(menu.AppendODMenu(L"Close", MF_STRING, 101, -1));
}

TEST(MenuHookTest, PopupWindowIsSubclassedWhileOpenAndRestoredAfter) {
    ASSERT_NE(nullptr, CSkinMenuHook::HookHandle());
    AlphaScope alpha(200);
    Owner owner;
    ClosingMenu menu;
    FillSkinnedPopup(menu);
    bool property = false, border = true, layered = false, printedFrame = false;
    BYTE shownAlpha = 0;
    HWND shown = nullptr;
    int closedWhileOpen = -1;
    COLORREF screenPixel = 0, shadowPixel = 0;
    WhileOpen(menu, owner, [&](HWND window) {
        shown = window;
        closedWhileOpen = menu.closed;
        property = ::GetPropW(window, L"OldMenuProc") != nullptr;
        border = (::GetWindowLongPtrW(window, GWL_STYLE) & WS_BORDER) != 0;
        layered = (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
        ::GetLayeredWindowAttributes(window, nullptr, &shownAlpha, nullptr);
        RECT rect;
        ::GetWindowRect(window, &rect);
        HDC screen = ::GetDC(nullptr);
        HDC memory = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, rect.right - rect.left, rect.bottom - rect.top);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::SendMessageW(window, WM_PRINT, (WPARAM)memory, PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
        printedFrame = ::GetPixel(memory, 10, 0) == 0x5F5519;
        // The shadow strip on the right, against the screen the hook captured there
        // before the popup covered it.
        const int x = rect.right - rect.left - 2, y = (rect.bottom - rect.top) / 2;
        shadowPixel = ::GetPixel(memory, x, y);
        if (CSkinMenuHook::CMenuHookData* data = CSkinMenuHook::FindHookData(window)) {
            CDC captured;
            captured.CreateCompatibleDC(nullptr);
            CBitmap* before = captured.SelectObject(&data->m_Screen);
            screenPixel = captured.GetPixel(x, y);
            captured.SelectObject(before);
        }
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::ReleaseDC(nullptr, screen);
    });
    EXPECT_TRUE(property);
    EXPECT_FALSE(border);
    EXPECT_TRUE(layered);
    EXPECT_EQ(200, shownAlpha);
    EXPECT_TRUE(printedFrame);
    EXPECT_GT(Brightness(screenPixel), 3 * 200) << std::hex << screenPixel;
    EXPECT_LT(Brightness(shadowPixel), Brightness(screenPixel) - 3 * 20) << std::hex << shadowPixel;
    EXPECT_LE(GetRValue(shadowPixel), GetRValue(screenPixel));
    EXPECT_LE(GetGValue(shadowPixel), GetGValue(screenPixel));
    EXPECT_LE(GetBValue(shadowPixel), GetBValue(screenPixel));
    // Closed: nothing of the window is kept and the menu was told once.
    EXPECT_EQ(0, CSkinMenuHook::Map().GetCount());
    EXPECT_EQ(nullptr, ::IsWindow(shown) ? ::GetPropW(shown, L"OldMenuProc") : nullptr);
    EXPECT_EQ(0, closedWhileOpen);
    EXPECT_EQ(1, menu.closed);
}

TEST(MenuHookTest, OpaquePopupHasRoundedCornersAndRemembersEscape) {
    AlphaScope alpha(255);
    Owner owner;
    ZDMFC_Menu menu;
    FillSkinnedPopup(menu);
    bool layered = true, corner = true, inside = false, escBefore = true, escAfter = false;
    WhileOpen(menu, owner, [&](HWND window) {
        layered = (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
        RECT rect;
        ::GetWindowRect(window, &rect);
        HRGN region = ::CreateRectRgn(0, 0, 0, 0);
        if (::GetWindowRgn(window, region) != ERROR) {
            corner = ::PtInRegion(region, 0, 0) || ::PtInRegion(region, rect.right - rect.left - 1, 0);
            inside = ::PtInRegion(region, 2, 2) && ::PtInRegion(region, (rect.right - rect.left) / 2, 0);
        }
        ::DeleteObject(region);
        CSkinMenuHook::CMenuHookData* data = CSkinMenuHook::FindHookData(window);
        if (!data) return;
        escBefore = (data->m_dwData & 4) != 0;
        ::SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
        escAfter = (data->m_dwData & 4) != 0;
    });
    EXPECT_FALSE(layered);
    EXPECT_FALSE(corner);
    EXPECT_TRUE(inside);
    EXPECT_FALSE(escBefore);
    EXPECT_TRUE(escAfter);
    EXPECT_EQ(0, CSkinMenuHook::Map().GetCount());
}

TEST(MenuHookTest, PlainMenusAreLeftAlone) {
    Owner owner;
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendMenuW(MF_STRING, 100, L"Plain"));
    bool property = true;
    INT_PTR mapped = -1;
    WhileOpen(menu, owner, [&](HWND window) {
        property = ::GetPropW(window, L"OldMenuProc") != nullptr;
        mapped = CSkinMenuHook::Map().GetCount();
    });
    EXPECT_FALSE(property);
    EXPECT_EQ(0, mapped);
    menu.DestroyMenu();
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// A hidden dialog with a system menu, from a template in memory.
HWND CreatePlainDialog() {
    struct alignas(4) {
        DLGTEMPLATE head;
        WORD menu, windowClass, title;
    } dialogTemplate = {{WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0, 120, 60}, 0, 0, 0};
    return ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), &dialogTemplate.head, nullptr, PlainDialogProc, 0);
}

struct HookOptionsScope {
    explicit HookOptionsScope(BYTE options) { ZDMFC_SetMenuHookOptions(options); }
    ~HookOptionsScope() { ZDMFC_SetMenuHookOptions(0); }
};

// Bit 0 of the options word attaches the temporary handler to new dialogs, bit 1 lets
// it adopt the system menu, which then measures and draws as a skinned menu.
TEST(MenuHookTest, DialogSystemMenusThroughTheOptionsWord) {
    struct Case {
        BYTE options;
        bool handler, adopted;
    } cases[] = {{0, false, false}, {1, true, false}, {3, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        HookOptionsScope options(c.options);
        HWND dialog = CreatePlainDialog();
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(c.handler, ::GetPropW(dialog, L"CSkinMenuTempHandler") != nullptr);
        HMENU system = ::GetSystemMenu(dialog, FALSE);
        ASSERT_NE(nullptr, system);
        CMenu* adopted = CMenu::FromHandlePermanent(system);
        EXPECT_EQ(c.adopted, adopted != nullptr && adopted->IsKindOf(RUNTIME_CLASS(ZDMFC_Menu)));
        if (c.adopted && adopted) {
            // Opening the system menu makes its items owner-drawn; the dialog then
            // measures and draws them in the skinned colours.
            ::SendMessageW(dialog, WM_INITMENUPOPUP, (WPARAM)system, MAKELPARAM(0, TRUE));
            MENUITEMINFOW info = {sizeof(info)};
            info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID;
            ASSERT_TRUE(::GetMenuItemInfoW(system, 0, TRUE, &info));
            EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
            MEASUREITEMSTRUCT measure = {ODT_MENU, 0, info.wID, 0, 0, info.dwItemData};
            EXPECT_TRUE(::SendMessageW(dialog, WM_MEASUREITEM, 0, (LPARAM)&measure));
            EXPECT_GE(measure.itemHeight, (UINT)::GetSystemMetrics(SM_CYMENU));
            EXPECT_GT(measure.itemWidth, 30u);

            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            CBitmap bitmap;
            HDC screen = ::GetDC(nullptr);
            bitmap.Attach(::CreateCompatibleBitmap(screen, measure.itemWidth, measure.itemHeight));
            ::ReleaseDC(nullptr, screen);
            CBitmap* old = dc.SelectObject(&bitmap);
            dc.FillSolidRect(0, 0, measure.itemWidth, measure.itemHeight, RGB(0, 0, 0));
            DRAWITEMSTRUCT draw = {ODT_MENU, 0, info.wID, ODA_DRAWENTIRE, 0, (HWND)system, dc.GetSafeHdc(),
                                   {0, 0, (LONG)measure.itemWidth, (LONG)measure.itemHeight}, info.dwItemData};
            EXPECT_TRUE(::SendMessageW(dialog, WM_DRAWITEM, 0, (LPARAM)&draw));
            EXPECT_EQ(kIconColumn, dc.GetPixel(2, 2));
            EXPECT_EQ(kTextArea, dc.GetPixel(measure.itemWidth - 3, 2));
            dc.SelectObject(old);
        }
        ::DestroyWindow(dialog);
        // The handler goes with the dialog and takes the adopted menu object along.
        EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(system));
    }
}

// Pixels of a screen rectangle for which test holds.
int CountOnScreen(const RECT& area, const std::function<bool(COLORREF)>& test) {
    HDC screen = ::GetDC(nullptr);
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) count += test(::GetPixel(screen, x, y)) ? 1 : 0;
    ::ReleaseDC(nullptr, screen);
    return count;
}

TEST(MenuHookTest, SkinnedPopupAsSeenOnScreen) {
    AlphaScope alpha(255);
    Owner owner;
    ZDMFC_Menu root;
    ASSERT_TRUE(root.LoadMenuW(IDR_MENUMAIN));
    ASSERT_TRUE(root.LoadToolBar(IDR_MENUBAR));
    ZDMFC_Menu* window = (ZDMFC_Menu*)CMenu::FromHandlePermanent(::GetSubMenu(root.m_hMenu, 1));
    ASSERT_NE(nullptr, window);
    // Open (icon, shortcut), separator, File (icon, disabled), Exit (checked).
    ASSERT_TRUE(window->SetMenuText(0, L"&Open\tCtrl+O"));
    window->EnableMenuItem(ID_CMD_SAVE, MF_BYCOMMAND | MF_GRAYED);
    window->CheckMenuItem(ID_CMD_EXIT, MF_BYCOMMAND | MF_CHECKED);
    RECT items[4] = {};
    bool saved = false;
    WhileOpen(*window, owner, [&](HWND menuWindow) {
        // Item rectangles relative to the first item, placed at the client origin (the
        // popup's client area moved when the hook changed its frame).
        POINT origin = {0, 0};
        ::ClientToScreen(menuWindow, &origin);
        RECT first = {};
        ::GetMenuItemRect(owner.m_hWnd, window->m_hMenu, 0, &first);
        for (int i = 0; i < 4; ++i) {
            ::GetMenuItemRect(owner.m_hWnd, window->m_hMenu, i, &items[i]);
            ::OffsetRect(&items[i], origin.x - first.left, origin.y - first.top);
        }
        RECT rect;
        ::GetWindowRect(menuWindow, &rect);
        ::InflateRect(&rect, 8, 8);
        saved = studio_test::SaveScreenshot(L"skin_menu.png", rect);
        // The pixel checks below read the screen while the popup is still up.
        auto column = [](const RECT& item) { return RECT{item.left, item.top, item.left + 26, item.bottom}; };
        auto text = [](const RECT& item) { return RECT{item.left + 30, item.top, item.right - 4, item.bottom}; };
        auto is = [](COLORREF colour) { return [colour](COLORREF c) { return c == colour; }; };
        auto other = [](COLORREF a, COLORREF b) { return [a, b](COLORREF c) { return c != a && c != b; }; };
        const RECT open = items[0], file = items[2], exit = items[3];
        // Icon column and text area in their colours, each item drawing on them; the
        // checked item's column holds the framed check box.
        EXPECT_GT(CountOnScreen(column(open), is(kIconColumn)), 100);
        EXPECT_GT(CountOnScreen(text(open), is(kTextArea)), 500);
        EXPECT_GT(CountOnScreen(column(open), other(kIconColumn, kTextArea)), 20) << "open's icon";
        EXPECT_GT(CountOnScreen(column(file), other(kIconColumn, kTextArea)), 20) << "file's gray icon";
        EXPECT_GT(CountOnScreen(column(exit), is(kCheckFrame)), 20) << "the check box";
        EXPECT_GT(CountOnScreen(rect, is(kSeparator)), 20);
        // The shortcut text stands in the right half of its row.
        const RECT shortcut = {(open.left + open.right) / 2, open.top, open.right - 4, open.bottom};
        EXPECT_GT(CountOnScreen(shortcut, other(kIconColumn, kTextArea)), 10);
    });
    EXPECT_TRUE(saved);
    EXPECT_GT(items[3].bottom, items[0].top);
}

}  // namespace

// The layered companion window over a shown owner: its region (children and a rounded
// hole cut out), its opacity on screen, and closing and focusing passed to the owner.
#include <gtest/gtest.h>

#include "skin/ZDMFC_LayeredWnd.h"

namespace {

void Pump(int rounds = 20) {
    MSG msg;
    for (int i = 0; i < rounds; ++i) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        ::Sleep(10);
    }
}

const CRect kOwnerRect(100, 100, 400, 300);  // a border-less popup: window = client area

// A black owner with two child buttons and a layered window created over its client area.
struct Fixture {
    CWnd owner, first, second;
    ZDMFC_LayeredWnd layered;
    Fixture() {
        owner.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)::GetStockObject(BLACK_BRUSH)), L"owner",
                       WS_POPUP | WS_VISIBLE, kOwnerRect, nullptr, 0);
        first.CreateEx(0, L"BUTTON", L"one", WS_CHILD | WS_VISIBLE, CRect(20, 150, 90, 173), &owner, 1001);
        second.CreateEx(0, L"BUTTON", L"two", WS_CHILD | WS_VISIBLE, CRect(200, 150, 270, 173), &owner, 1002);
        CRect rect = kOwnerRect;
        layered.CreateLayered(&owner, rect);
    }
    ~Fixture() {
        if (layered.GetSafeHwnd()) layered.DestroyWindow();
        owner.DestroyWindow();
    }
    // The window's region, or null when it has none.
    HRGN Region() {
        HRGN region = ::CreateRectRgn(0, 0, 0, 0);
        if (::GetWindowRgn(layered.m_hWnd, region) == ERROR) {
            ::DeleteObject(region);
            return nullptr;
        }
        return region;
    }
};

// A memory DC holding a 32-bit section of one premultiplied colour (0xAARRGGBB).
struct SolidSource {
    CDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    SolidSource(int w, int h, DWORD argb) {
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        for (int i = 0; i < w * h; ++i) ((DWORD*)bits)[i] = argb;
        dc.CreateCompatibleDC(nullptr);
        old = ::SelectObject(dc.m_hDC, bitmap);
    }
    ~SolidSource() {
        ::SelectObject(dc.m_hDC, old);
        dc.DeleteDC();
        ::DeleteObject(bitmap);
    }
};

TEST(LayeredWndTest, CreatedHiddenAndLayeredOnlyWithAnOwnerWindow) {
    Fixture f;
    ASSERT_TRUE(::IsWindow(f.layered.m_hWnd));
    EXPECT_FALSE(f.layered.IsWindowVisible());
    EXPECT_TRUE(f.layered.GetExStyle() & WS_EX_LAYERED);
    EXPECT_EQ(f.owner.m_hWnd, ::GetWindow(f.layered.m_hWnd, GW_OWNER));
    CRect window;
    f.layered.GetWindowRect(&window);
    EXPECT_EQ(kOwnerRect, window);

    ZDMFC_LayeredWnd orphan, unborn;
    CRect rect = kOwnerRect;
    orphan.CreateLayered(nullptr, rect);
    CWnd noWindow;
    unborn.CreateLayered(&noWindow, rect);
    EXPECT_EQ(nullptr, orphan.GetSafeHwnd());
    EXPECT_EQ(nullptr, unborn.GetSafeHwnd());
}

TEST(LayeredWndTest, RegionCutsTheOwnersChildrenAndARoundedHole) {
    Fixture f;
    SolidSource source(300, 200, 0xFFFF0000);
    CRect hole(10, 10, 110, 60);
    CPoint corner(8, 8);
    f.layered.InitLayeredArea(&source.dc, 255, hole, corner, true);
    HRGN region = f.Region();
    ASSERT_NE(nullptr, region);
    const struct {
        int x, y;
        bool inside;
    } cases[] = {
        // The children, in the owner's client coordinates.
        {20, 150, false}, {89, 172, false}, {200, 160, false}, {19, 150, true}, {90, 160, true}, {150, 160, true},
        // The hole, asked for as (10, 10, 111, 61): round-rectangle regions leave out
        // their right and bottom edge, so the cut covers 10..109 by 10..59, corners rounded.
        {60, 35, false}, {10, 35, false}, {109, 35, false}, {60, 10, false}, {60, 59, false},
        {9, 35, true}, {110, 35, true}, {60, 9, true}, {60, 60, true}, {10, 10, true}, {109, 59, true},
        // Everywhere else the window.
        {0, 0, true}, {299, 199, true}, {300, 100, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.inside, (bool)::PtInRegion(region, c.x, c.y)) << c.x << "," << c.y;
    ::DeleteObject(region);
}

TEST(LayeredWndTest, EmptyHoleAndNoChildCutLeaveTheWholeBitmap) {
    Fixture f;
    SolidSource source(300, 200, 0xFFFF0000);
    CRect hole;
    CPoint corner(8, 8);
    f.layered.InitLayeredArea(&source.dc, 255, hole, corner, false);
    HRGN region = f.Region();
    ASSERT_NE(nullptr, region);
    CRect box;
    EXPECT_EQ(SIMPLEREGION, ::GetRgnBox(region, &box));
    EXPECT_EQ(CRect(0, 0, 300, 200), box);
    ::DeleteObject(region);
}

TEST(LayeredWndTest, ImageFormUsesTheImageSizeAndAnEmptyImageChangesNothing) {
    Fixture f;
    ZDST_Image image;
    ASSERT_TRUE(image.Create(120, 80, nullptr));
    CRect hole;
    CPoint corner;
    f.layered.InitLayeredArea(image, 255, hole, corner, false);
    HRGN region = f.Region();
    ASSERT_NE(nullptr, region);
    CRect box;
    ::GetRgnBox(region, &box);
    EXPECT_EQ(CRect(0, 0, 120, 80), box);
    ::DeleteObject(region);

    ZDST_Image empty;
    f.layered.InitLayeredArea(empty, 255, hole, corner, false);
    region = f.Region();
    ASSERT_NE(nullptr, region);
    ::GetRgnBox(region, &box);
    EXPECT_EQ(CRect(0, 0, 120, 80), box);
    ::DeleteObject(region);
}

// Over the black owner an opaque red bitmap at constant alpha 128 shows half red.
TEST(LayeredWndTest, AlphaHalfShowsTheBitmapAtHalfOpacity) {
    Fixture f;
    SolidSource source(300, 200, 0xFFFF0000);
    CRect hole;
    CPoint corner;
    f.layered.InitLayeredArea(&source.dc, 128, hole, corner, false);
    f.layered.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    COLORREF seen = 0;
    for (int i = 0; i < 300; ++i) {  // up to 3 s for the screen to settle
        Pump(1);
        HDC screen = ::GetDC(nullptr);
        seen = ::GetPixel(screen, kOwnerRect.left + 150, kOwnerRect.top + 50);
        ::ReleaseDC(nullptr, screen);
        if (GetRValue(seen) > 0 && GetRValue(seen) < 200) break;
    }
    EXPECT_NEAR(128, GetRValue(seen), 6);
    EXPECT_LE(GetGValue(seen), 6);
    EXPECT_LE(GetBValue(seen), 6);
}

TEST(LayeredWndTest, CloseAndFocusGoToTheOwner) {
    Fixture f;
    MSG msg;
    while (::PeekMessageW(&msg, f.owner.m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {
    }
    f.layered.SendMessageW(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(f.layered.m_hWnd));
    EXPECT_TRUE(::PeekMessageW(&msg, f.owner.m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE)) << "WM_CLOSE posted to the owner";

    f.layered.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetFocus(f.layered.m_hWnd);
    Pump(5);
    EXPECT_EQ(f.owner.m_hWnd, ::GetFocus());
}

}  // namespace

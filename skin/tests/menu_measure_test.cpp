// Measuring skinned menu items and the frame bands of a menu window, drawn into a DIB.
#include <gtest/gtest.h>

#include <algorithm>

#include "menu_test_res.h"
#include "skin/ZDMFC_Menu.h"

namespace {

struct MeasureProbe : ZDMFC_Menu {
    using ZDMFC_Menu::DrawFrame;
    using ZDMFC_Menu::m_MenuItemList;
};

MEASUREITEMSTRUCT Measure(MeasureProbe& menu, int position) {
    ZDMFC_MenuItemData* data = menu.m_MenuItemList[position];
    MEASUREITEMSTRUCT measure = {ODT_MENU, 0, data->m_nID, 0, 0, (ULONG_PTR)data};
    menu.MeasureItem(&measure);
    return measure;
}

TEST(MenuMeasureTest, SeparatorsAndRowHeightsFollowTheIconHeight) {
    MeasureProbe menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendODMenu(L"Open", MF_STRING, 100, -1));
    ASSERT_TRUE(menu.AppendODMenu(L"", MF_SEPARATOR, 0, -1));
    ASSERT_TRUE(menu.AppendODMenu(L"Open\tCtrl+O", MF_STRING, 101, -1));
    MEASUREITEMSTRUCT separator = Measure(menu, 1);
    EXPECT_EQ(3u, separator.itemWidth);
    EXPECT_EQ(3u, separator.itemHeight);

    int menuHeight = ::GetSystemMetrics(SM_CYMENU);
    MEASUREITEMSTRUCT plain = Measure(menu, 0);  // icon height 16
    EXPECT_EQ((UINT)std::max(menuHeight, 16 + 7), plain.itemHeight);
    menu.SetIconSize(18, menuHeight - 9);
    EXPECT_EQ((UINT)menuHeight, Measure(menu, 0).itemHeight);
    // The shortcut widens the item: the tab is measured as "nnn".
    EXPECT_GT(Measure(menu, 2).itemWidth, plain.itemWidth);
    // A window command is as wide as the next real item and one menu row high.
    ASSERT_TRUE(menu.InsertODMenu(0, L"Close", MF_BYPOSITION | MF_STRING, SC_CLOSE, -1));
    MEASUREITEMSTRUCT close = Measure(menu, 0);
    EXPECT_EQ((UINT)menuHeight, close.itemHeight);
    EXPECT_EQ(Measure(menu, 1).itemWidth, close.itemWidth);
    EXPECT_EQ((UINT)SC_CLOSE, close.itemID);
}

TEST(MenuMeasureTest, FrameFillsTheFourBandsAroundTheClientArea) {
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 20, -20, 1, 32, BI_RGB};
    DWORD* pixels = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, (void**)&pixels, nullptr, 0);
    ASSERT_NE(nullptr, bitmap);
    CDC dc;
    dc.Attach(::CreateCompatibleDC(nullptr));
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), bitmap);
    RECT all = {0, 0, 20, 20};
    ::FillRect(dc.GetSafeHdc(), &all, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    MeasureProbe::DrawFrame(&dc, CRect(1, 1, 15, 15), CRect(4, 4, 12, 12), RGB(0, 0, 255));
    ::GdiFlush();
    auto blue = [&](int x, int y) { return pixels[y * 20 + x] == 0x0000FF; };
    EXPECT_TRUE(blue(1, 1));
    EXPECT_TRUE(blue(14, 14));
    EXPECT_TRUE(blue(11, 6));   // the inner right edge moved one pixel left
    EXPECT_FALSE(blue(10, 6));  // client area untouched
    EXPECT_FALSE(blue(4, 4));
    EXPECT_FALSE(blue(0, 0));   // outside the outer rectangle
    EXPECT_FALSE(blue(15, 15));
    ::SelectObject(dc.GetSafeHdc(), old);
    ::DeleteDC(dc.Detach());
    ::DeleteObject(bitmap);
}

}  // namespace

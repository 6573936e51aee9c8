// Painting skinned menu items into a DIB from synthetic draw structures, read back
// pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "menu_test_res.h"
#include "skin/ZDMFC_Menu.h"

namespace {

const COLORREF kIconColumn = 0xFBE5C4;
const COLORREF kTextArea = 0xFEF4EA;
const COLORREF kFrame = 0xE3AC00;
const int kWidth = 200;
const int kHeight = 24;
const int kColumn = 18 + 8;  // default icon width + 8

struct DrawProbe : ZDMFC_Menu {
    using ZDMFC_Menu::m_MenuItemList;
    using ZDMFC_Menu::m_selectCheck;
    using ZDMFC_Menu::m_unselectCheck;
};

// A 32-bit top-down DIB selected into a memory DC, first filled black.
class Canvas {
public:
    Canvas() {
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB};
        m_bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, (void**)&m_pixels, nullptr, 0);
        m_dc = ::CreateCompatibleDC(nullptr);
        m_old = ::SelectObject(m_dc, m_bitmap);
        RECT all = {0, 0, kWidth, kHeight};
        ::FillRect(m_dc, &all, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    }
    ~Canvas() {
        ::SelectObject(m_dc, m_old);
        ::DeleteDC(m_dc);
        ::DeleteObject(m_bitmap);
    }
    HDC dc() const { return m_dc; }
    COLORREF At(int x, int y) const {
        ::GdiFlush();
        DWORD p = m_pixels[y * kWidth + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Pixels of the area for which test holds.
    int Count(RECT area, const std::function<bool(COLORREF)>& test) const {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) count += test(At(x, y)) ? 1 : 0;
        return count;
    }

private:
    HBITMAP m_bitmap = nullptr;
    DWORD* m_pixels = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

bool Near(COLORREF a, COLORREF b, int tolerance = 8) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

bool Dark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 300; }

void Draw(DrawProbe& menu, const Canvas& canvas, int position, UINT state, RECT rect = {0, 0, kWidth, kHeight}) {
    ZDMFC_MenuItemData* data = menu.m_MenuItemList[position];
    DRAWITEMSTRUCT draw = {ODT_MENU, 0, data->m_nID, ODA_DRAWENTIRE, state, (HWND)menu.GetSafeHmenu(),
                           canvas.dc(), rect, (ULONG_PTR)data};
    menu.DrawItem(&draw);
}

// Makes the next drawings see the message position of screen point (x, y).
void SetMessagePosition(int x, int y) {
    ::SetCursorPos(x, y);
    ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TEST(MenuDrawTest, ColumnTextAreaShortcutAndSelection) {
    DrawProbe menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendODMenu(L"Open\tCtrl+O", MF_STRING, 100, -1));
    Canvas plain;
    Draw(menu, plain, 0, 0);
    EXPECT_EQ(kIconColumn, plain.At(2, 2));
    EXPECT_EQ(kIconColumn, plain.At(kColumn - 1, kHeight - 1));  // icon width + 8
    EXPECT_EQ(kTextArea, plain.At(kColumn, 0));
    EXPECT_EQ(kTextArea, plain.At(kWidth - 1, kHeight - 1));
    // The label starts 4 pixels into the text area, the shortcut ends 15 before its end.
    EXPECT_GT(plain.Count({kColumn + 4, 0, kColumn + 40, kHeight}, Dark), 0);
    EXPECT_EQ(0, plain.Count({kColumn, 0, kColumn + 4, kHeight}, Dark));
    EXPECT_GT(plain.Count({kWidth - 15 - 30, 0, kWidth - 15, kHeight}, Dark), 0);
    EXPECT_EQ(0, plain.Count({kWidth - 15, 0, kWidth, kHeight}, Dark));
    EXPECT_EQ(0, plain.Count({kColumn + 70, 0, kWidth - 15 - 60, kHeight}, Dark));  // tab gap

    Canvas selected;
    Draw(menu, selected, 0, ODS_SELECTED);
    EXPECT_TRUE(Near(0xD9983F, selected.At(1, kHeight / 2)));
    EXPECT_TRUE(Near(0xC68630, selected.At(kWidth - 2, kHeight / 2)));
    EXPECT_TRUE(Near(selected.At(kWidth / 2, 1), selected.At(kWidth / 2, kHeight - 2), 2));  // left to right only
}

TEST(MenuDrawTest, SeparatorIsTwoRowsSplitAtTheCentre) {
    DrawProbe menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendODMenu(L"", MF_SEPARATOR, 0, -1));
    Canvas canvas;
    Draw(menu, canvas, 0, 0, {0, 0, kWidth, 3});
    const int y = 1, left = kColumn + 4, centre = (left + kWidth) / 2;
    EXPECT_EQ(kTextArea, canvas.At(left + 5, y));
    EXPECT_EQ(kTextArea, canvas.At(left + 5, y + 1));
    EXPECT_EQ(0xF0D7A8u, canvas.At(centre + 5, y));
    EXPECT_EQ(0xFFFFFFu, canvas.At(centre + 5, y + 1));
    EXPECT_EQ(kIconColumn, canvas.At(2, y));
}

TEST(MenuDrawTest, CheckMarkWithoutImageListAndCheckedIcon) {
    DrawProbe menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendODMenu(L"Wrap", MF_STRING, 100, -1));
    ASSERT_TRUE(menu.AppendODMenu(L"Open", MF_STRING, ID_CMD_OPEN, IDR_MENUBAR));
    // Check-mark ids without their image list: the standard check mark.
    menu.m_selectCheck = menu.m_unselectCheck = 5;
    Canvas check;
    Draw(menu, check, 0, ODS_CHECKED);
    COLORREF fill = check.At(3, 3);
    EXPECT_EQ(kFrame, check.At(1, 1));  // box frame: column less 1 at top and left
    EXPECT_EQ(kFrame, check.At(kColumn - 3, kHeight - 2));  // ... and 2 at the right
    EXPECT_EQ(kIconColumn, check.At(kColumn - 2, 5));
    EXPECT_NE(kIconColumn, fill);
    EXPECT_GT(check.Count({2, 2, kColumn - 3, kHeight - 2}, Dark), 4);  // Marlett check glyph

    Canvas icon;
    Draw(menu, icon, 1, ODS_CHECKED);
    EXPECT_EQ(kFrame, icon.At(1, 1));
    EXPECT_GT(icon.Count({4, 4, 20, 20}, [&](COLORREF c) { return c != fill && c != kFrame; }), 0);
}

// A popup made by a menu shares its check marks; when the menu then fails to load
// new ones and drops its list, the popup still draws its checked items (with the
// standard check mark, as the menu itself now does).
TEST(MenuDrawTest, PopupDrawsCheckedItemsAfterItsParentDroppedTheCheckMarks) {
    DrawProbe root;
    ASSERT_TRUE(root.CreatePopupMenu());
    root.LoadCheckmarkBitmap(IDR_MENUBAR, IDR_MENUBAR);
    auto* popup = static_cast<DrawProbe*>(root.AppendODPopupMenu(L"More"));
    ASSERT_NE(nullptr, popup);
    ASSERT_TRUE(popup->AppendODMenu(L"Wrap", MF_STRING, 100, -1));
    root.LoadCheckmarkBitmap(999, 998);  // no such bitmaps: the root lets its list go
    Canvas check;
    Draw(*popup, check, 0, ODS_CHECKED);
    EXPECT_EQ(kFrame, check.At(1, 1));
    EXPECT_GT(check.Count({2, 2, kColumn - 3, kHeight - 2}, Dark), 4);
}

TEST(MenuDrawTest, RightToLeftItemMirrorsTheLayout) {
    DrawProbe menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendODMenu(L"Open\tCtrl+O", MF_STRING | 0x2000, 100, -1));
    Canvas canvas;
    Draw(menu, canvas, 0, 0);
    EXPECT_EQ(kIconColumn, canvas.At(kWidth - 2, 2));
    EXPECT_EQ(kIconColumn, canvas.At(kWidth - kColumn, 2));
    EXPECT_EQ(kTextArea, canvas.At(kWidth - kColumn - 1, 2));
    EXPECT_EQ(kTextArea, canvas.At(2, 2));
    const int textRight = kWidth - kColumn - 4;
    EXPECT_GT(canvas.Count({textRight - 30, 0, textRight, kHeight}, Dark), 0);  // label at the right
    EXPECT_GT(canvas.Count({15, 0, 15 + 30, kHeight}, Dark), 0);               // shortcut at the left
    EXPECT_EQ(0, canvas.Count({0, 0, 15, kHeight}, Dark));
}

TEST(MenuDrawTest, CloseGlyphPlainSelectedAndGrayed) {
    DrawProbe menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendODMenu(L"Close", MF_STRING, SC_CLOSE, -1));
    RECT column = {0, 0, kColumn, kHeight};
    COLORREF text = ::GetSysColor(COLOR_MENUTEXT), gray = ::GetSysColor(COLOR_GRAYTEXT);
    Canvas plain, selected, grayed;
    Draw(menu, plain, 0, 0);
    Draw(menu, selected, 0, ODS_SELECTED);
    Draw(menu, grayed, 0, ODS_GRAYED);
    auto is = [](COLORREF want) { return [want](COLORREF c) { return c == want; }; };
    EXPECT_GT(plain.Count(column, is(text)), 4);
    EXPECT_EQ(0, plain.Count(column, is(gray)));
    EXPECT_GT(grayed.Count(column, is(gray)), 4);
    EXPECT_EQ(0, grayed.Count(column, is(text)));
    // Raised: the glyph one pixel up-left over a shadow one pixel down-right, on the bar.
    EXPECT_GT(selected.Count(column, is(text)), 4);
    int shadowOnly = 0;
    for (int y = 1; y < kHeight; ++y)
        for (int x = 1; x < kColumn; ++x)
            if (selected.At(x, y) != text && selected.At(x, y) != selected.At(x, 1) && x >= 2 && y >= 2 &&
                selected.At(x - 2, y - 2) == text)
                ++shadowOnly;
    EXPECT_GT(shadowOnly, 0);
    // A command without its own glyph draws nothing in the column.
    ASSERT_TRUE(menu.AppendODMenu(L"Move", MF_STRING, SC_MOVE, -1));
    Canvas move;
    Draw(menu, move, 1, 0);
    EXPECT_EQ(0, move.Count(column, [](COLORREF c) { return c != kIconColumn; }));
}

TEST(MenuDrawTest, GrayedItemUnderTheSelectionIsFramedOnlyWhenDrawnAgainInPlace) {
    BOOL old = ZDMFC_Menu::SetSelectDisableMode(FALSE);
    DrawProbe menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendODMenu(L"Paste", MF_STRING | MF_GRAYED, 100, -1));
    auto framed = [&]() {
        Canvas canvas;
        Draw(menu, canvas, 0, ODS_GRAYED | ODS_SELECTED);
        EXPECT_FALSE(Near(0xD9983F, canvas.At(1, kHeight / 2)));  // drawn unselected
        return canvas.At(kWidth - 1, kHeight / 2) == kFrame && canvas.At(kWidth / 2, 0) == kFrame;
    };
    SetMessagePosition(10, 10);
    framed();
    EXPECT_TRUE(framed());
    SetMessagePosition(40, 30);
    EXPECT_FALSE(framed());
    EXPECT_TRUE(framed());
    ZDMFC_Menu::SetSelectDisableMode(old);
}

TEST(MenuDrawTest, TitleItemInItsOwnColours) {
    DrawProbe menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ZDMFC_MenuItemDataTitle title;
    title.m_nFlags = MF_SEPARATOR;
    title.m_nTitleFlags = 1;
    title.SetString(L"Tools");
    title.m_clrTitle = RGB(255, 255, 0);
    title.m_clrRight = RGB(0, 0, 128);  // background
    Canvas canvas;
    DRAWITEMSTRUCT draw = {ODT_MENU, 0, 0, ODA_DRAWENTIRE, 0, (HWND)menu.GetSafeHmenu(), canvas.dc(),
                           {0, 0, kWidth, kHeight}, (ULONG_PTR)&title};
    menu.DrawItem(&draw);
    EXPECT_EQ(RGB(0, 0, 128), canvas.At(kWidth - 2, 1));
    EXPECT_GT(canvas.Count({0, 0, kWidth / 2, kHeight}, [](COLORREF c) { return c == RGB(255, 255, 0); }), 4);
}

}  // namespace

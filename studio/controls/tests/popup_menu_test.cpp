// Popup menus restyled by the thread's hook (the grid's menu with and without it),
// and the owner-drawn ZDMenu: sizes, colours, separators, the check mark.
#include <gtest/gtest.h>

#include "draw_request.h"
#include "controls/ImageListCtrl.h"
#include "controls/MenuHook.h"
#include "controls/ZDMenu.h"
#include "menu_owner.h"
#include "res_pictures.h"
#include "ui_responder.h"
#include "ui_wait.h"

namespace {

// Installs the restyling hook for this thread for the life of the object.
class ScopedMenuHook {
public:
    // No module handle is needed because the hook procedure lives in this process and the hook
    // covers just the current thread; menus opened by other threads are left alone.
    ScopedMenuHook() : m_hook(::SetWindowsHookEx(WH_CALLWNDPROC, &MenuHookProc, nullptr, ::GetCurrentThreadId())) {}
    ~ScopedMenuHook() { ::UnhookWindowsHookEx(m_hook); }
    bool Installed() const { return m_hook != nullptr; }

private:
    HHOOK m_hook;
};

class PopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Solid green 8 x 8 picture, written before AddItem names it.
        ASSERT_TRUE(WriteFile(L"menu_thumb.bmp", EncodeBmp(Picture(8, 8, Rgba{0, 200, 0, 255}), 24)));
        ASSERT_TRUE(parent.Open(300, 300, 20, 20));
        ASSERT_TRUE(grid.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 300, 300), &parent, 4006));
        grid.AddItem(L"menu_thumb.bmp", L"背景");
        grid.RecalcLayout();
        parent.Watch(WM_IMAGELIST_DELETE);
        ::SetFocus(parent.m_hWnd);
    }
    // Opens the grid's menu on its item; the responder picks the item and says No.
    UiResponder::Menu OpenGridMenu() {
        UiResponder responder;
        responder.AnswerMenu(0);
        responder.AnswerBox(IDNO);
        // WM_CONTEXTMENU carries screen coordinates, so the client point is converted first.
        CPoint p(40, 40);
        grid.ClientToScreen(&p);
        grid.SendMessage(WM_CONTEXTMENU, (WPARAM)grid.m_hWnd, MAKELPARAM(p.x, p.y));
        // The command arrives after the menu closes: the question shows it came.
        EXPECT_TRUE(PumpUntil([&] { return responder.Boxes().size() == 1; }));
        const auto menus = responder.Menus();
        // Indexing an empty vector would be undefined, so a default Menu is returned when none was
        // recorded.
        return menus.empty() ? UiResponder::Menu{} : menus[0];
    }

    RecordingParent parent;
    ImageListCtrl grid;
};

// Opens the same menu twice, first plain and then hooked, and compares what was recorded.
// Answering No both times keeps the item in the grid, so the second menu opens on the same item as
// the first.
TEST_F(PopupMenuTest, HookedMenusLoseTheirBorderAndShrink) {
    const UiResponder::Menu plain = OpenGridMenu();
    UiResponder::Menu hooked;
    {
        // The braces end the hook's life before the comparisons, and the plain menu above was
        // opened before it began.
        ScopedMenuHook hook;
        ASSERT_TRUE(hook.Installed());
        hooked = OpenGridMenu();
    }
    const int plainWidth = plain.rect.right - plain.rect.left, plainHeight = plain.rect.bottom - plain.rect.top;
    ASSERT_GT(plainWidth, 0);
    // Smaller by what the border styles took around the client area (nothing where
    // the system draws the menu's frame inside it, as Wine does).
    RECT withBorder = {0, 0, 0, 0}, without = {0, 0, 0, 0};
    ::AdjustWindowRectEx(&withBorder, (DWORD)plain.style, FALSE, (DWORD)plain.exStyle);
    ::AdjustWindowRectEx(&without, (DWORD)hooked.style, FALSE, (DWORD)hooked.exStyle);
    // Adjusting an empty rectangle leaves just the frame's thickness. If the plain styles add 3 px
    // on each side, withBorder is 6 wide; with no frame on the hooked styles, the hooked menu must
    // be 6 px narrower than the plain one.
    EXPECT_EQ(plainWidth - ((withBorder.right - withBorder.left) - (without.right - without.left)),
              hooked.rect.right - hooked.rect.left);
    EXPECT_EQ(plainHeight - ((withBorder.bottom - withBorder.top) - (without.bottom - without.top)),
              hooked.rect.bottom - hooked.rect.top);
    EXPECT_EQ(0, hooked.style & WS_BORDER);
    EXPECT_EQ(0, hooked.exStyle & (WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
    EXPECT_EQ(0, hooked.icon);
    EXPECT_EQ(std::vector<std::wstring>{L"删除&(D)"}, hooked.items);
    EXPECT_EQ(1, grid.GetItemCount());  // answered No
}

// Looks the item up by position, not by command ID. Zero means the item is not owner-drawn, or the
// lookup failed and left the zeroed structure as it was.
ULONG_PTR ItemData(HMENU menu, int position) {
    MENUITEMINFO info = {};
    // Windows rejects the structure unless its size is filled in before the call.
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA | MIIM_FTYPE;
    ::GetMenuItemInfo(menu, (UINT)position, TRUE, &info);
    return (info.fType & MFT_OWNERDRAW) ? info.dwItemData : 0;
}

TEST(ZDMenuTest, SetColorsMakesPopupItemsOwnerDrawnAndTheyMeasureAndDraw) {
    ZDMenu menu;
    BuildHelpMenu(menu);
    menu.SetColors(RGB(0xC8, 0xC8, 0xC8), RGB(255, 255, 255), RGB(0x5A, 0x5A, 0x5A), RGB(0x41, 0x41, 0x41),
                   RGB(0x33, 0x33, 0x33), RGB(0x1D, 0x1D, 0x1D));
    EXPECT_EQ(0u, ItemData(menu.m_hMenu, 0));  // the top level stays as it is
    HMENU popup = ::GetSubMenu(menu.m_hMenu, 0);
    // The separator among these five needs a record too, since it is measured and drawn by the
    // owner like the rest.
    for (int i = 0; i < 5; ++i) EXPECT_NE(0u, ItemData(popup, i)) << i;

    MenuOwner owner;
    owner.menu = &menu;
    ASSERT_TRUE(owner.Open(200, 100, 20, 20));
    // A popup menu whose owner is not the foreground window may stay open when the user clicks
    // elsewhere.
    owner.SetForegroundWindow();
    UiResponder responder;
    responder.AnswerMenu(0);
    // TPM_RETURNCMD makes the call return the picked command's ID instead of sending WM_COMMAND; 0
    // would mean that nothing was chosen.
    const UINT chosen = (UINT)::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, 60, 60, 0, owner.m_hWnd, nullptr);
    EXPECT_EQ(32991u, chosen);
    ASSERT_EQ(5u, owner.measured.size());
    for (const MEASUREITEMSTRUCT& m : owner.measured) {
        EXPECT_EQ(250u, m.itemWidth);
        // The separator is the item with ID 0: it asks for 5 px, the commands for 20.
        EXPECT_EQ(m.itemID == 0 ? 5u : 20u, m.itemHeight) << m.itemID;
    }
    // A lower bound, unlike the measuring count, because an item is drawn again when its highlight
    // changes.
    ASSERT_GE(owner.drawn.size(), 5u);
    for (const DRAWITEMSTRUCT& d : owner.drawn) {
        const CRect r(d.rcItem);
        EXPECT_EQ(d.itemID == 0 ? 5 : 20, r.Height()) << d.itemID;
        // The system may give an item more than the width it measured, for instance room for a
        // check mark, so 250 is a minimum.
        EXPECT_GE(r.Width(), 250) << d.itemID;
    }
}

// One item drawn into a canvas in the given state.
struct DrawnItem {
    // Magenta is not among the menu colours used here, so a spot that DrawItem leaves unpainted
    // fails the colour checks.
    Canvas canvas{260, 20, RGB(255, 0, 255)};
    DrawnItem(ZDMenu& menu, HMENU popup, int position, UINT state) {
        // For a menu, Windows passes the menu handle in the request's window field, hence the
        // cast.
        DRAWITEMSTRUCT dis = DrawRequest(ODT_MENU, (HWND)popup, canvas);
        // GetMenuItemID gives -1 for an item that opens a submenu; the record then carries 0.
        dis.itemID = ::GetMenuItemID(popup, position) == (UINT)-1 ? 0 : ::GetMenuItemID(popup, position);
        dis.itemState = state;
        dis.itemData = ItemData(popup, position);
        menu.DrawItem(&dis);
    }
    // Counts pixels close to the colour in columns x0 up to but not including x1, over the full 20
    // rows. The tolerance of 24 takes in slightly blended text edges.
    int Ink(COLORREF color, int x0, int x1) const {
        int n = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = x0; x < x1; ++x) n += Near(canvas.At(x, y), color, 24) ? 1 : 0;
        return n;
    }
};

TEST(ZDMenuTest, ItemsInTheirColoursSeparatorLineAndCheckMark) {
    ZDMenu menu;
    BuildHelpMenu(menu);
    const COLORREF text = RGB(0xE0, 0xE0, 0x40), selText = RGB(0x40, 0xE0, 0xE0), offText = RGB(0x90, 0x20, 0x20);
    const COLORREF selBk = RGB(0x10, 0x50, 0x90), itemBk = RGB(0x30, 0x30, 0x30), strip = RGB(0x18, 0x18, 0x18);
    // Six different colours, so a pixel tells which argument it came from. The three text colours
    // are further than Ink's tolerance from the three backgrounds, so a background does not count
    // as text.
    menu.SetColors(text, selText, offText, selBk, itemBk, strip);
    HMENU popup = ::GetSubMenu(menu.m_hMenu, 0);

    const DrawnItem normal(menu, popup, 0, 0);
    EXPECT_EQ(strip, normal.canvas.At(2, 10));
    EXPECT_EQ(itemBk, normal.canvas.At(255, 10));
    EXPECT_GT(normal.Ink(text, 27, 260), 10);
    EXPECT_EQ(0, normal.Ink(text, 0, 25));  // no check mark

    const DrawnItem selected(menu, popup, 0, ODS_SELECTED);
    // Selection paints over the strip as well: columns 2 and 255 now match, where the normal item
    // had two colours.
    EXPECT_EQ(selBk, selected.canvas.At(2, 10));
    EXPECT_EQ(selBk, selected.canvas.At(255, 10));
    EXPECT_GT(selected.Ink(selText, 30, 260), 10);

    const DrawnItem disabled(menu, popup, 4, ODS_GRAYED | ODS_DISABLED);
    EXPECT_GT(disabled.Ink(offText, 27, 260), 10);
    // Grey text must replace the normal text, not be drawn over it.
    EXPECT_EQ(0, disabled.Ink(text, 27, 260));

    const DrawnItem checked(menu, popup, 3, ODS_CHECKED);
    EXPECT_GT(checked.Ink(text, 5, 25), 3);  // "√" in the icon strip

    const DrawnItem separator(menu, popup, 2, 0);
    // The line's grey is none of the six colours passed in. It fills row 0 to the last column,
    // 259, and by row 3 the item background is back.
    EXPECT_EQ(RGB(0x6E, 0x6E, 0x6E), separator.canvas.At(30, 0));
    EXPECT_EQ(RGB(0x6E, 0x6E, 0x6E), separator.canvas.At(259, 0));
    EXPECT_EQ(strip, separator.canvas.At(10, 0));  // the line starts after the strip
    EXPECT_EQ(itemBk, separator.canvas.At(30, 3));
}

TEST(ZDMenuTest, ColoursBeforeSetColorsAreTheDarkLook) {
    ZDMenu menu;
    BuildHelpMenu(menu);
    // Called to make the items owner-drawn and give them records. Its black colours would show up
    // below if drawing took them from this menu instead of from fresh.
    menu.SetColors(0, 0, 0, 0, 0, 0);
    ZDMenu fresh;  // never given colours, drawing the same item record
    HMENU popup = ::GetSubMenu(menu.m_hMenu, 0);
    const DrawnItem item(fresh, popup, 0, 0);
    EXPECT_EQ(RGB(0x1D, 0x1D, 0x1D), item.canvas.At(2, 10));
    EXPECT_EQ(RGB(0x33, 0x33, 0x33), item.canvas.At(255, 10));
    EXPECT_GT(item.Ink(RGB(0xC8, 0xC8, 0xC8), 27, 260), 10);
}

}  // namespace

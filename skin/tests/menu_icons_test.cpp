// Shared menu icon sets: toolbar and bitmap loading, sharing between menus, the
// gloom and gray images and the colour-change refresh.
#include <gtest/gtest.h>

#include "menu_test_res.h"
#include "skin/DrawHelpers.h"
#include "skin/ZDMFC_Menu.h"

namespace {

// Opens the protected look-ups and fields of the menu to the tests.
struct MenuProbe : ZDMFC_Menu {
    using ZDMFC_Menu::GetMenuIcon;
    using ZDMFC_Menu::GetToolbarIcons;
    using ZDMFC_Menu::m_pCheckmarkBitmaps;
};

// A solid-colour bitmap of the given size.
HBITMAP SolidBitmap(int cx, int cy, COLORREF colour) {
    HDC screen = ::GetDC(nullptr);
    // Made against the screen DC on purpose: a new memory DC holds a monochrome bitmap, so a
    // bitmap compatible with it would lose the colour.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, cx, cy);
    HDC dc = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT all = {0, 0, cx, cy};
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &all, brush);
    ::DeleteObject(brush);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // The bitmap is out of the DC by now and belongs to the caller, who either attaches it to a
    // CBitmap or deletes it.
    return bitmap;
}

// The colour of pixel (x, y) of image index as the image list draws it.
COLORREF ImagePixel(ZDMFC_MenuIcons* set, int index, int x, int y) {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // x and y must stay below 32, as GetPixel gives CLR_INVALID outside the canvas. The canvas is
    // not cleared first, so only pixels that the image paints opaquely have a meaningful colour.
    HBITMAP canvas = ::CreateCompatibleBitmap(screen, 32, 32);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, canvas);
    ImageList_Draw(set->m_IconsList.GetSafeHandle(), index, dc, 0, 0, ILD_NORMAL);
    COLORREF c = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteObject(canvas);
    ::DeleteDC(dc);
    return c;
}

// The gloom factor and the list of shared sets are static and outlive a test. Several tests count
// the sets in that list, so each must leave it empty for the next one.
class MenuIconsTest : public ::testing::Test {
protected:
    void TearDown() override {
        ZDMFC_Menu::SetGloomFactor(50);
        // Sets nobody references any more leave the shared list.
        ZDMFC_Menu::SharedIcons* shared = ZDMFC_Menu::SharedMenuIcons();
        // The loop ends only because Release takes the set off the list, which is why the head is
        // fetched anew each time. Zeroing the count first lets one Release do this however many
        // references a test left behind.
        while (!shared->IsEmpty()) {
            ZDMFC_MenuIcons* set = shared->GetHead();
            set->m_dwRefCount = 0;
            set->Release();
        }
    }
};

TEST_F(MenuIconsTest, ToolbarResourceGivesThreeImagesPerButton) {
    ZDMFC_MenuIcons set;
    ASSERT_TRUE(set.LoadToolBar(MAKEINTRESOURCEW(IDR_MENUBAR), nullptr));
    EXPECT_EQ(5, set.m_IDs.GetSize());
    // Five buttons with a normal, a gloom and a gray image each. A command's index is therefore
    // three times its button position: Cut is the third button, 2 * 3 = 6, and Paste the fifth, 4
    // * 3 = 12.
    EXPECT_EQ(15, set.m_IconsList.GetImageCount());
    EXPECT_EQ(CSize(16, 15), set.GetIconSize());
    EXPECT_EQ(16, set.m_nColors);
    EXPECT_EQ(6, set.FindIndex(ID_CMD_CUT));
    EXPECT_EQ(12, set.FindIndex(ID_CMD_PASTE));
    EXPECT_EQ(-1, set.FindIndex(12345));
    // A set is recognised by the arguments it was loaded with, so another id or a resource name in
    // place of the id does not match.
    EXPECT_TRUE(set.DoMatch(MAKEINTRESOURCEW(IDR_MENUBAR), nullptr));
    EXPECT_FALSE(set.DoMatch(MAKEINTRESOURCEW(IDR_MENUBAR + 1), nullptr));
    EXPECT_FALSE(set.DoMatch(L"MENUBAR", nullptr));

    ZDMFC_MenuIcons missing;
    EXPECT_FALSE(missing.LoadToolBar(MAKEINTRESOURCEW(999), nullptr));
}

TEST_F(MenuIconsTest, ToolbarDataAndBitmapFormsMatchTheirOwnArguments) {
    // The layout is bitmap resource id, image width, image height, then the command ids up to a
    // terminating 0.
    WORD data[] = {IDR_MENUBAR, 16, 15, ID_CMD_OPEN, ID_CMD_SAVE, 0};
    ZDMFC_MenuIcons fromData;
    ASSERT_TRUE(fromData.LoadToolBar(data, CLR_NONE));
    // The ids do not limit the images: two commands are listed, yet all five pictures of the strip
    // are loaded in three shades, 5 * 3 = 15.
    EXPECT_EQ(2, fromData.m_IDs.GetSize());
    EXPECT_EQ(15, fromData.m_IconsList.GetImageCount());  // every image of the strip
    EXPECT_TRUE(fromData.DoMatch(data, CLR_NONE));
    EXPECT_FALSE(fromData.DoMatch(data, RGB(255, 0, 255)));
    // Same ids in another order must not match, because the order decides which image a command
    // gets.
    WORD other[] = {IDR_MENUBAR, 16, 15, ID_CMD_SAVE, ID_CMD_OPEN, 0};
    EXPECT_FALSE(fromData.DoMatch(other, CLR_NONE));

    HBITMAP strip = SolidBitmap(32, 16, RGB(10, 20, 30));
    UINT ids[] = {7, 8, 0};
    ZDMFC_MenuIcons fromBitmap;
    ASSERT_TRUE(fromBitmap.LoadToolBar(strip, CSize(16, 16), ids, CLR_NONE));
    // The 32 pixel wide strip holds two 16 pixel images, each in three shades.
    EXPECT_EQ(6, fromBitmap.m_IconsList.GetImageCount());
    EXPECT_TRUE(fromBitmap.DoMatch(strip, CSize(16, 16), ids));
    EXPECT_FALSE(fromBitmap.DoMatch(strip, CSize(16, 15), ids));
    EXPECT_FALSE(fromBitmap.DoMatch(strip, CSize(16, 16), nullptr));
    // The cast picks the bitmap overload; a null bitmap makes the load fail.
    EXPECT_FALSE(ZDMFC_MenuIcons().LoadToolBar((HBITMAP)nullptr, CSize(16, 16), ids, CLR_NONE));
    ::DeleteObject(strip);
}

TEST_F(MenuIconsTest, MenusShareOneToolbarSetUntilTheLastReferenceGoes) {
    MenuProbe first, second;
    ZDMFC_MenuIcons* a = first.GetToolbarIcons(IDR_MENUBAR);
    ZDMFC_MenuIcons* b = second.GetToolbarIcons(IDR_MENUBAR);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(1, ZDMFC_Menu::SharedMenuIcons()->GetCount());
    // The first AddRef returns 1, so GetToolbarIcons itself takes no reference and its caller has
    // to.
    EXPECT_EQ(1, a->AddRef());
    EXPECT_EQ(2, b->AddRef());
    EXPECT_EQ(1, a->Release());
    // Dropping the last reference also removes the set from the shared list; a and b must not be
    // used after this.
    EXPECT_EQ(0, b->Release());
    EXPECT_TRUE(ZDMFC_Menu::SharedMenuIcons()->IsEmpty());
    // A failed load must not leave an empty set behind in the shared list.
    EXPECT_EQ(nullptr, first.GetToolbarIcons(999));
    EXPECT_TRUE(ZDMFC_Menu::SharedMenuIcons()->IsEmpty());
}

TEST_F(MenuIconsTest, BitmapsCollectBySize) {
    MenuProbe menu;
    CBitmap small1, large, small2;
    small1.Attach(SolidBitmap(16, 16, RGB(200, 0, 0)));
    large.Attach(SolidBitmap(20, 20, RGB(0, 200, 0)));
    small2.Attach(SolidBitmap(16, 16, RGB(0, 0, 200)));
    // Starts at a value no call here returns, so the 0 below proves that GetMenuIcon wrote the
    // index.
    int image = -2;
    ZDMFC_MenuBitmaps* s1 = menu.GetMenuIcon(image, &small1);
    EXPECT_EQ(0, image);
    ZDMFC_MenuBitmaps* l = menu.GetMenuIcon(image, &large);
    EXPECT_EQ(0, image);
    ZDMFC_MenuBitmaps* s2 = menu.GetMenuIcon(image, &small2);
    // The second small bitmap joins the first one's set, behind the three shades already there.
    // The large one starts a set of its own, hence index 0 for it and two sets in the list.
    EXPECT_EQ(3, image);
    ASSERT_NE(nullptr, s1);
    EXPECT_NE(s1, l);
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(2, ZDMFC_Menu::SharedMenuIcons()->GetCount());
    EXPECT_EQ(nullptr, menu.GetMenuIcon(image, (CBitmap*)nullptr));
    EXPECT_EQ(-1, image);

    // A bitmap resource already in a set adds nothing.
    ZDMFC_MenuBitmaps strip;
    int index = strip.Add((UINT)IDR_MENUBAR, CLR_NONE);
    EXPECT_EQ(0, index);
    EXPECT_EQ(index, strip.Add((UINT)IDR_MENUBAR, CLR_NONE));
    // Add takes the whole strip as a single image and does not cut it into buttons, so there is
    // one picture in three shades.
    EXPECT_EQ(3, strip.m_IconsList.GetImageCount());
    EXPECT_EQ(-1, strip.Add((UINT)999, CLR_NONE));
    EXPECT_EQ(-1, strip.Add(&small1, CLR_NONE));  // 16 x 16 against 80 x 15
}

TEST_F(MenuIconsTest, IconOfAKnownCommandIsReplacedInPlace) {
    ZDMFC_MenuBitmaps set;
    CImageList source;
    source.Create(16, 16, ILC_COLORDDB | ILC_MASK, 0, 2);
    HBITMAP red = SolidBitmap(16, 16, RGB(255, 0, 0));
    HBITMAP blue = SolidBitmap(16, 16, RGB(0, 0, 255));
    ImageList_AddMasked(source.GetSafeHandle(), red, CLR_NONE);
    ImageList_AddMasked(source.GetSafeHandle(), blue, CLR_NONE);
    // ImageList_GetIcon creates a new icon that the caller must destroy, as happens at the end of
    // the test.
    HICON redIcon = ImageList_GetIcon(source.GetSafeHandle(), 0, ILD_NORMAL);
    HICON blueIcon = ImageList_GetIcon(source.GetSafeHandle(), 1, ILD_NORMAL);
    EXPECT_EQ(0, set.Add(redIcon, 77));
    EXPECT_EQ(3, set.Add(blueIcon, 78));
    // Command 77 already has images at index 0, so they are overwritten there. The count stays at
    // two commands times three shades, and index 3 remains valid for command 78.
    EXPECT_EQ(0, set.Add(blueIcon, 77));
    EXPECT_EQ(6, set.m_IconsList.GetImageCount());
    EXPECT_EQ(RGB(0, 0, 255), ImagePixel(&set, 0, 5, 5));
    EXPECT_EQ(CLR_NONE, set.m_TranspColors[0]);
    ::DestroyIcon(redIcon);
    ::DestroyIcon(blueIcon);
    ::DeleteObject(red);
    ::DeleteObject(blue);
}

TEST_F(MenuIconsTest, GloomAndGrayImagesFollowTheirFormulas) {
    // Three different channel values, so that swapped channels would show up.
    const COLORREF colour = RGB(200, 120, 40);
    CBitmap bitmap;
    bitmap.Attach(SolidBitmap(16, 16, colour));
    // Each channel is scaled by (255 - gloom) / 255 and rounded. For gloom 50, 200 * 205 / 255 =
    // 160.8 gives 161, 120 gives 96 and 40 gives 32.
    struct Case {
        int gloom;
        COLORREF expected;
    } cases[] = {{0, colour}, {255, RGB(0, 0, 0)}, {50, RGB(161, 96, 32)}};
    for (const Case& c : cases) {
        // Has to come before Add, which builds the shades with the factor in force at that moment;
        // a later change leaves existing images as they are until a refresh.
        ZDMFC_Menu::SetGloomFactor(c.gloom);
        ZDMFC_MenuBitmaps set;
        ASSERT_EQ(0, set.Add(&bitmap, CLR_NONE));
        EXPECT_EQ(colour, ImagePixel(&set, 0, 3, 3));
        EXPECT_EQ(c.expected, ImagePixel(&set, 1, 3, 3)) << "gloom " << c.gloom;
    }
    COLORREF tint = CDrawHelpers::LightenColor(115, ::GetSysColor(COLOR_BTNFACE));
    // The gray image mixes the channel average, weight 110, with the tint, weight 145. Here g =
    // 120 * 110 = 13200; a tint channel of 240 would give (13200 + 34800) >> 8 = 187.
    int g = (200 + 120 + 40) / 3 * 110;
    COLORREF gray = RGB((g + 145 * GetRValue(tint)) >> 8, (g + 145 * GetGValue(tint)) >> 8,
                        (g + 145 * GetBValue(tint)) >> 8);
    ZDMFC_MenuBitmaps set;
    set.Add(&bitmap, CLR_NONE);
    EXPECT_EQ(gray, ImagePixel(&set, 2, 8, 8));
}

TEST_F(MenuIconsTest, ColourChangeRebuildsShadesAndIsThrottled) {
    // With factor 0 the gloom images start out equal to the originals, so black ones later can
    // only come from the rebuild.
    ZDMFC_Menu::SetGloomFactor(0);
    // On the heap because TearDown releases it through the shared list; a local set would be
    // destroyed before that.
    ZDMFC_MenuBitmaps* set = new ZDMFC_MenuBitmaps;
    for (int i = 0; i < 4; ++i) {
        CBitmap bitmap;
        bitmap.Attach(SolidBitmap(16, 16, RGB(100 + i * 20, 90, 80)));
        ASSERT_EQ(3 * i, set->Add(&bitmap, CLR_NONE));
    }
    ZDMFC_Menu::SharedMenuIcons()->AddTail(set);
    ZDMFC_Menu::SetGloomFactor(255);
    // The refresh finds its sets through the shared list. The throttle counts from the last
    // refresh, so a test added before this one that triggers it could make this call do nothing.
    ZDMFC_Menu::OnSysColorChange();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(RGB(0, 0, 0), ImagePixel(set, 3 * i + 1, 4, 4)) << i;

    // Within 2000 ms a second change does nothing.
    ZDMFC_Menu::SetGloomFactor(0);
    ZDMFC_Menu::OnSysColorChange();
    // Still black although the factor is 0 again: the second call was skipped. This relies on both
    // calls running within the two seconds.
    EXPECT_EQ(RGB(0, 0, 0), ImagePixel(set, 1, 4, 4));
}

TEST_F(MenuIconsTest, ToolbarButtonsAndCheckmarkImages) {
    MenuProbe menu;
    int image = -1;
    EXPECT_TRUE(menu.LoadFromToolBar(ID_CMD_COPY, IDR_MENUBAR, image));
    EXPECT_EQ(3, image);
    // Reset so that the 3 from the previous call cannot be mistaken for a result of the next one.
    image = -1;
    EXPECT_TRUE(menu.LoadFromToolBar(ID_CMD_OPEN, IDR_MENUBAR, image));
    EXPECT_EQ(-1, image);  // image 0 is not handed out
    EXPECT_FALSE(menu.LoadFromToolBar(12345, IDR_MENUBAR, image));

    // Both arguments must name a loadable bitmap; if either fails, no image list is kept.
    menu.LoadCheckmarkBitmap(0, IDR_MENUBAR);
    EXPECT_EQ(nullptr, menu.m_pCheckmarkBitmaps.get());
    menu.LoadCheckmarkBitmap(IDR_MENUBAR, 999);
    EXPECT_EQ(nullptr, menu.m_pCheckmarkBitmaps.get());
    menu.LoadCheckmarkBitmap(IDR_MENUBAR, IDR_MENUBAR);
    ASSERT_NE(nullptr, menu.m_pCheckmarkBitmaps.get());
    EXPECT_GE(menu.m_pCheckmarkBitmaps->GetImageCount(), 2);

    // The caller owns the returned bitmap and deletes it; an unknown resource gives null.
    HBITMAP mapped = ZDMFC_Menu::LoadSysColorBitmap(IDR_MENUBAR);
    EXPECT_NE(nullptr, mapped);
    ::DeleteObject(mapped);
    EXPECT_EQ(nullptr, ZDMFC_Menu::LoadSysColorBitmap(999));
}

}  // namespace

// Colour rules of the skinned menu look and the menu's background colours.
#include "menu_colours.h"

#include "skin/SystemVersion.h"
#include "skin/ZDMFC_Menu.h"

namespace menu_colours {

namespace {

bool g_highContrast = false;

// The two products are rounded separately, so their sum can pass 255 although the shares add up to
// whole. White mixed with white at 7/10 and 3/10 gives 179 + 77 = 256, which the cast to BYTE
// would turn into 0 without the limit.
BYTE Channel(int a, int aShare, int b, int bShare, int whole) {
    int value = ::MulDiv(a, aShare, whole) + ::MulDiv(b, bShare, whole);
    return (BYTE)(value > 255 ? 255 : value);
}

COLORREF Mix(COLORREF a, COLORREF b, int aShare, int whole) {
    int bShare = whole - aShare;
    return RGB(Channel(GetRValue(a), aShare, GetRValue(b), bShare, whole),
               Channel(GetGValue(a), aShare, GetGValue(b), bShare, whole),
               Channel(GetBValue(a), aShare, GetBValue(b), bShare, whole));
}

}  // namespace

COLORREF MixColors86(COLORREF a, COLORREF b) { return Mix(a, b, 86, 100); }

COLORREF MixColors70(COLORREF a, COLORREF b) { return Mix(a, b, 7, 10); }

// The 55 goes onto blue before the scaling, so the largest blue gives 310 * 7 / 10 = 217 and stays
// in range. A second share of 0 drops the other colour from Channel.
COLORREF DimColor70(COLORREF c) {
    return RGB(Channel(GetRValue(c), 7, 0, 0, 10), Channel(GetGValue(c), 7, 0, 0, 10),
               Channel(GetBValue(c) + 55, 7, 0, 0, 10));
}

int GetColorCount() {
    static int count = 0;
    // A count of 0 doubles as "not read yet", so the screen is asked only until it reports
    // something else.
    if (!count) {
        HDC screen = ::GetDC(nullptr);
        count = ::GetDeviceCaps(screen, NUMCOLORS);
        ::ReleaseDC(nullptr, screen);
        // Left at -1, a screen with many colours would pass the callers' "<= 256" tests as one
        // with few.
        if (count == -1) count = 64000;
    }
    return count;
}

COLORREF GetSelectionColor() {
    if (g_highContrast) return ::GetSysColor(COLOR_HIGHLIGHT);
    if (GetColorCount() <= 256) return ::GetSysColor(COLOR_WINDOW);
    COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    COLORREF window = ::GetSysColor(COLOR_WINDOW);
    // The sum runs from 0 to 765. A highlight of RGB(0, 120, 215) sums to 335 and contributes 30
    // percent; from 385 up the highlight contributes only 14 percent.
    int sum = GetRValue(highlight) + GetGValue(highlight) + GetBValue(highlight);
    return sum < 385 ? MixColors70(window, highlight) : MixColors86(window, highlight);
}

BOOL IsDropShadowOn() {
    BOOL on = FALSE;
    return ::SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &on, 0) ? on : FALSE;
}

bool HighContrast() { return g_highContrast; }

void SetHighContrast(bool on) { g_highContrast = on; }

}  // namespace menu_colours

namespace {

// The colour of the menu's own background brush, when it has one.
bool MenuBrushColour(HMENU menu, COLORREF& colour) {
    if (!menu) return false;
    MENUINFO info = {sizeof(info)};
    info.fMask = MIM_BACKGROUND;
    LOGBRUSH brush;
    // A menu without its own brush leaves hbrBack null, and the callers then fall back to a system
    // colour.
    if (!::GetMenuInfo(menu, &info) || !info.hbrBack ||
        ::GetObjectW(info.hbrBack, sizeof(brush), &brush) != sizeof(brush))
        return false;
    colour = brush.lbColor;
    return true;
}

bool FlatMenusOnXP() {
    BOOL flat = FALSE;
    return SystemVersion()->IsWinXPOrGreater() && ::SystemParametersInfoW(SPI_GETFLATMENU, 0, &flat, 0) && flat;
}

}  // namespace

COLORREF ZDMFC_Menu::GetMenuColor(HMENU menu) {
    COLORREF colour;
    if (MenuBrushColour(menu, colour)) return colour;
    return ::GetSysColor(FlatMenusOnXP() ? COLOR_MENUBAR : COLOR_MENU);
}

// Differs from GetMenuColor only on XP or later without flat menus, where the bar takes the button
// face colour.
COLORREF ZDMFC_Menu::GetMenuBarColor(HMENU menu) {
    COLORREF colour;
    if (MenuBrushColour(menu, colour)) return colour;
    if (FlatMenusOnXP()) return ::GetSysColor(COLOR_MENUBAR);
    return ::GetSysColor(SystemVersion()->IsWinXPOrGreater() ? COLOR_BTNFACE : COLOR_MENU);
}

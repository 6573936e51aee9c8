// The skinned menu's construction, per-menu accessors and class-wide settings.
#include "skin/ZDMFC_Menu.h"

#include "skin/SystemVersion.h"

IMPLEMENT_DYNAMIC(ZDMFC_Menu, CMenu)

namespace {

// The zeroed structure leaves every field not set here at its GDI default. A positive lfHeight
// asks for a cell height of 16, while a negative one would ask for a character height.
LOGFONTW DefaultTitleFont() {
    LOGFONTW font = {};
    font.lfHeight = 16;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = DEFAULT_CHARSET;
    wcscpy(font.lfFaceName, L"\x5B8B\x4F53");  // 宋体
    return font;
}

// Stores the new value and hands back the old one, so a caller can change a setting for a while
// and then restore it. From the initial state SetAlpha(128) returns 255, and SetAlpha(255) later
// undoes it. Both arguments must have exactly the same type, or T cannot be deduced.
template <class T>
T Exchange(T& slot, T value) {
    T previous = slot;
    slot = value;
    return previous;
}

}  // namespace

BOOL ZDMFC_Menu::m_bDrawAccelerators = TRUE;
BYTE ZDMFC_Menu::m_bAlpha = 255;
BOOL ZDMFC_Menu::m_bSelectDisable = TRUE;
BOOL ZDMFC_Menu::m_bEnableXpBlending = TRUE;
int ZDMFC_Menu::m_nGloomFactor = 50;
BOOL ZDMFC_Menu::m_bNewMenuBorderAllMenu = TRUE;
LOGFONTW ZDMFC_Menu::m_MenuTitleFont = DefaultTitleFont();
ZDMFC_Menu::SharedIcons* ZDMFC_Menu::m_pSharedMenuIcons = nullptr;
DWORD ZDMFC_Menu::m_dwLastActiveItem = 0;

// Two members start with marker values. 0xFF000000 means that no bitmap background was chosen, and
// (HACCEL)-1 differs from null, so a null table passed to SetAccelerator can be told from no call
// at all.
ZDMFC_Menu::ZDMFC_Menu(HMENU parent)
    : m_iconX(18),
      m_iconY(16),
      m_hOwnerWnd(nullptr),
      m_bitmapBackground(0xFF000000),
      m_pCheckmarkBitmaps(),
      m_bCheckmarkBitmapShared(FALSE),
      m_selectCheck(-1),
      m_unselectCheck(-1),
      m_hParentMenu(parent),
      m_bIsPopupMenu(TRUE),
      m_LastActiveMenuRect{},
      m_OpenPopups(0),
      m_pData(0),
      m_hAccelToDraw((HACCEL)-1) {}

// The HMENU is destroyed with its object, so code that needs the handle for longer has to detach
// it first.
ZDMFC_Menu::~ZDMFC_Menu() { DestroyMenu(); }

BOOL ZDMFC_Menu::SetPopup(BOOL popup) { return Exchange(m_bIsPopupMenu, popup); }

void ZDMFC_Menu::SetIconSize(int cx, int cy) {
    m_iconX = cx;
    m_iconY = cy;
}

HACCEL ZDMFC_Menu::SetAccelerator(HACCEL accel) { return Exchange(m_hAccelToDraw, accel); }

// Returns the raw stored value, marker included, so passing the result back restores the system
// colour as well.
COLORREF ZDMFC_Menu::SetBitmapBackground(COLORREF colour) { return Exchange(m_bitmapBackground, colour); }

COLORREF ZDMFC_Menu::GetBitmapBackground() const {
    // RGB() leaves the high byte zero, so no ordinary colour can equal the marker. The system
    // colour is read on each call and therefore follows a change of colour scheme.
    return m_bitmapBackground == 0xFF000000 ? ::GetSysColor(COLOR_BTNFACE) : m_bitmapBackground;
}

BOOL ZDMFC_Menu::SetMenuData(ULONG_PTR data) {
    m_pData = data;
    return TRUE;
}

BOOL ZDMFC_Menu::SetMenuDataPtr(void* data) { return SetMenuData((ULONG_PTR)data); }

COLORREF ZDMFC_Menu::GetMenuBarColorXP() {
    return ::GetSysColor(SystemVersion()->IsWinXPOrGreater() ? COLOR_BTNFACE : COLOR_MENU);
}

// These settings are static: a change applies to the whole class, and the returned value is what a
// caller needs to put it back.
BOOL ZDMFC_Menu::SetAcceleratorsDraw(BOOL draw) { return Exchange(m_bDrawAccelerators, draw); }
BOOL ZDMFC_Menu::GetAcceleratorsDraw() { return m_bDrawAccelerators; }
BYTE ZDMFC_Menu::SetAlpha(BYTE alpha) { return Exchange(m_bAlpha, alpha); }
BYTE ZDMFC_Menu::GetAlpha() { return m_bAlpha; }
BOOL ZDMFC_Menu::SetSelectDisableMode(BOOL select) { return Exchange(m_bSelectDisable, select); }
BOOL ZDMFC_Menu::GetSelectDisableMode() { return m_bSelectDisable; }
BOOL ZDMFC_Menu::SetXpBlending(BOOL blending) { return Exchange(m_bEnableXpBlending, blending); }
BOOL ZDMFC_Menu::GetXpBlending() { return m_bEnableXpBlending; }
int ZDMFC_Menu::SetGloomFactor(int factor) { return Exchange(m_nGloomFactor, factor); }
int ZDMFC_Menu::GetGloomFactor() { return m_nGloomFactor; }
BOOL ZDMFC_Menu::SetNewMenuBorderAllMenu(BOOL all) { return Exchange(m_bNewMenuBorderAllMenu, all); }
BOOL ZDMFC_Menu::GetNewMenuBorderAllMenu() { return m_bNewMenuBorderAllMenu; }

void ZDMFC_Menu::SetMenuTitleFont(CFont* font) {
    // GetObjectW copies the font's description, so the CFont may be destroyed afterwards. A null
    // or unattached font leaves the current title font in place.
    if (font && font->GetSafeHandle()) ::GetObjectW(font->GetSafeHandle(), sizeof(m_MenuTitleFont), &m_MenuTitleFont);
}

void ZDMFC_Menu::SetMenuTitleFont(LOGFONTW* font) {
    if (font) m_MenuTitleFont = *font;
}

LOGFONTW ZDMFC_Menu::GetMenuTitleFont() { return m_MenuTitleFont; }

ZDMFC_Menu::SharedIcons* ZDMFC_Menu::SharedMenuIcons() {
    // Created on the first request, so a program that never asks for shared icons never allocates
    // the list.
    if (!m_pSharedMenuIcons) m_pSharedMenuIcons = new SharedIcons(10);
    return m_pSharedMenuIcons;
}

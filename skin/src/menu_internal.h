// Helpers shared by the skinned menu's source files.
#pragma once

#include "skin/ZDMFC_Menu.h"

namespace menu_internal {

// The ZDMFC_Menu attached to the handle, or null: a menu counts as skinned only
// while such an object is attached.
inline ZDMFC_Menu* SkinnedMenu(HMENU menu) {
    CMenu* object = CMenu::FromHandlePermanent(menu);
    return object && object->IsKindOf(RUNTIME_CLASS(ZDMFC_Menu)) ? (ZDMFC_Menu*)object : nullptr;
}

inline CString ItemString(HMENU menu, UINT position) {
    wchar_t text[512] = {};
    ::GetMenuStringW(menu, position, text, 512, MF_BYPOSITION);
    return text;
}

// The system's menu font (lfMenuFont of the non-client metrics).
LOGFONTW SystemMenuFont();

// SC_ commands and their neighbours: the window commands of a system menu.
inline bool IsWindowCommand(UINT command) {
    UINT masked = command & 0xFFF0;
    return masked >= 0xF000 && masked <= 0xF150;
}

// GetMessagePos at the last drawing of a grayed item under the selection; the
// menu window refreshes it on a key press.
DWORD& DisabledSelectionPos();

// The popup that opened last; the menu hook reads and clears it.
void SetLastOpenedMenu(HMENU menu);

// An RT_TOOLBAR resource (module, else AfxFindResourceHandle, else the current
// resource module): version, width, height, count and the ids, the count checked
// against the resource size. Null when missing or too short.
const WORD* FindToolBarResource(LPCWSTR name, HINSTANCE module, HINSTANCE* foundIn = nullptr);

// Fills the rectangle with one colour (a brush made for the call).
void FillSolid(HDC dc, const RECT& rect, COLORREF colour);

}  // namespace menu_internal

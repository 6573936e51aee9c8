// The colour rules of the skinned menu look, shared by measuring, drawing and the
// menu window's border.
#pragma once

#include <windows.h>

namespace menu_colours {

// Fixed colours of the look (0x00BBGGRR).
const COLORREF kTextArea = 0xFEF4EA;
const COLORREF kIconColumn = 0xFBE5C4;
const COLORREF kFrame = 0xE3AC00;
const COLORREF kSelectionStart = 0xD9983F;
const COLORREF kSelectionEnd = 0xC68630;
const COLORREF kSeparatorLight = 0xF0D7A8;
const COLORREF kSeparatorHighlight = 0xFFFFFF;
const COLORREF kWindowFrame = 0x5F5519;

// Each channel 86/100 of a plus 14/100 of b, limited to 255.
COLORREF MixColors86(COLORREF a, COLORREF b);
// Each channel 7/10 of a plus 3/10 of b.
COLORREF MixColors70(COLORREF a, COLORREF b);
// Red and green times 7/10, blue plus 55 times 7/10.
COLORREF DimColor70(COLORREF c);
// NUMCOLORS of the screen, read once; -1 counts as 64000.
int GetColorCount();
COLORREF GetSelectionColor();
BOOL IsDropShadowOn();

// Read when the menu hook is installed.
bool HighContrast();
void SetHighContrast(bool on);

}  // namespace menu_colours

// Readers of skin attribute values: colours "r,g,b", rectangles "x,y,w,h", flags
// (true only for the exact text "true"), numbers and alignment words.
#pragma once

#include "afxwin.h"

namespace skin {

// Three unsigned numbers, each followed by one separator of any kind; each keeps
// its low 8 bits. Missing numbers read as 0.
COLORREF ParseColour(LPCWSTR value);
// Four signed numbers x, y, w, h read the same way: (x, y, x + w, y + h).
CRect ParsePos(LPCWSTR value);
bool ParseFlag(LPCWSTR value);
UINT ParseUnsigned(LPCWSTR value);
int ParseInt(LPCWSTR value);
// Applies "center", "left", "right", "top", "vcenter" and "bottom", searched as
// substrings in this order, to bits 1 (horizontal centre), 2 (right), 4 (vertical
// centre) and 8 (bottom); bits not named keep their value.
UINT ApplyAlignWords(UINT bits, LPCWSTR words);

}  // namespace skin

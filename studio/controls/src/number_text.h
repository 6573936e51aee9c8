// Rules of the number field's text, apart from the window.
#pragma once

#include "afxwin.h"

namespace controls {

// The zero rules after a typed character, applied to the integer part (before "."):
// an integer part reading 0 becomes "0" (a lone "-" stays), and one of two or more
// characters starting with "0" loses that zero. The caret follows the change.
void NormaliseTypedNumber(CString& text, int& caret);

// An optional "-", digits and at most one ".", with at least one digit.
bool IsNumberText(const CString& text);

}  // namespace controls

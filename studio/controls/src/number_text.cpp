/*
 * Tidies the integer part of a typed number while keeping the caret with its text, and checks
 * whether a string is a plain decimal number.
 */
#include "number_text.h"

#include <cwchar>

namespace controls {

void NormaliseTypedNumber(CString& text, int& caret) {
    const int dot = text.Find(L'.');
    const int intEnd = dot < 0 ? text.GetLength() : dot;
    const CString intPart = text.Left(intEnd);
    CString newInt = intPart;
    // An empty part also converts to 0, so ".5" becomes "0.5". "007" loses only one zero per call.
    if (intPart != L"-" && std::wcstol(intPart.GetString(), nullptr, 10) == 0)
        newInt = L"0";
    else if (intPart.GetLength() >= 2 && intPart[0] == L'0')
        newInt = intPart.Mid(1);
    if (newInt == intPart) return;
    text = newInt + text.Mid(intEnd);
    const int delta = newInt.GetLength() - intEnd;
    // With "05" and the caret at 2, delta is -1 and the caret ends at 1 in "5".
    caret += delta;
    if (caret < 0) caret = 0;
    if (caret > text.GetLength()) caret = text.GetLength();
}

bool IsNumberText(const CString& text) {
    int digits = 0, dots = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t ch = text[i];
        if (ch >= L'0' && ch <= L'9')
            ++digits;
        else if (ch == L'.')
            ++dots;
        else if (!(ch == L'-' && i == 0))
            return false;
    }
    return digits > 0 && dots <= 1;
}

}  // namespace controls

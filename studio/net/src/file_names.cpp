/*
 * Tests the part of a file name before its first dot against the reserved Windows device names,
 * and trims the trailing dots and spaces that Windows drops.
 */
#include "net/file_names.h"

bool IsDeviceName(const CString& name) {
    CString base = name;
    const int dot = base.Find(L'.');
    // Cutting at the first dot makes "nul.tar.gz" compare as "NUL".
    if (dot >= 0) base = base.Left(dot);
    base.TrimRight(L' ');
    base.MakeUpper();
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (base == device) return true;
    if (base.GetLength() != 4 || (base.Left(3) != L"COM" && base.Left(3) != L"LPT")) return false;
    // The system takes the superscript digits one, two and three for device digits too.
    const wchar_t digit = base[3];
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

CString ResolvedPathPart(const CString& part) {
    CString resolved = part;
    resolved.TrimRight(L". ");
    return resolved;
}

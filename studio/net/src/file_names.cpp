#include "net/file_names.h"

bool IsDeviceName(const CString& name) {
    CString base = name;
    const int dot = base.Find(L'.');
    if (dot >= 0) base = base.Left(dot);
    base.TrimRight(L' ');
    base.MakeUpper();
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (base == device) return true;
    return base.GetLength() == 4 && (base.Left(3) == L"COM" || base.Left(3) == L"LPT") && base[3] >= L'1' &&
           base[3] <= L'9';
}

CString ResolvedPathPart(const CString& part) {
    CString resolved = part;
    resolved.TrimRight(L". ");
    return resolved;
}

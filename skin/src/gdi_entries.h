// GDI32 entry points that older systems lack, looked up once and cached.
#pragma once

#include <windows.h>

namespace skin {

// A function found with GetProcAddress, as its real type.
template <class T>
T ProcAs(FARPROC proc) {
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(proc));
}

typedef DWORD(WINAPI* PFN_GETLAYOUT)(HDC);
typedef DWORD(WINAPI* PFN_SETLAYOUT)(HDC, DWORD);

// Null when the system's GDI32 has no such function.
PFN_GETLAYOUT GetLayoutEntry();
PFN_SETLAYOUT SetLayoutEntry();

// The system's msimg32 blends are usable: an NT-family system of version 5 or later.
bool SystemBlendsUsable();

}  // namespace skin

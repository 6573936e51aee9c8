/*
 * Finds GDI32 functions at run time in the already loaded module, so a system without them yields
 * null instead of a failed start; that null is kept like a found address.
 */
#include "gdi_entries.h"

#include "skin/SystemVersion.h"

namespace skin {
namespace {

FARPROC Gdi32Entry(const char* name) {
    HMODULE gdi = ::GetModuleHandleA("GDI32.DLL");
    return gdi != nullptr ? ::GetProcAddress(gdi, name) : nullptr;
}

}  // namespace

PFN_GETLAYOUT GetLayoutEntry() {
    static PFN_GETLAYOUT s_entry = ProcAs<PFN_GETLAYOUT>(Gdi32Entry("GetLayout"));
    return s_entry;
}

PFN_SETLAYOUT SetLayoutEntry() {
    static PFN_SETLAYOUT s_entry = ProcAs<PFN_SETLAYOUT>(Gdi32Entry("SetLayout"));
    return s_entry;
}

bool SystemBlendsUsable() {
    return SystemVersion()->IsWin2KOrGreater();
}

}  // namespace skin

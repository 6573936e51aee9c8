#include "kit_library.h"

#include <afxwin.h>

namespace QelmoraExampleSpace {

const wchar_t kKitLibraryPath[] = L"..//media//packs//Qel3DShaderModer.enqel";

bool KitLibrary::Bind() {
    if (module_ != nullptr) return true;
    // A relative name would be searched beside the program first: the kit is
    // the one relative to the working folder.
    wchar_t full[MAX_PATH * 2];
    DWORD n = ::GetFullPathNameW(kKitLibraryPath, MAX_PATH * 2, full, nullptr);
    if (n == 0 || n >= MAX_PATH * 2) return false;
    HMODULE module = AfxLoadLibrary(full);
    if (module == nullptr) return false;
    KitFunctions fn;
    const bool all = BindFacekit(module, fn);
    if (!all) {
        ::FreeLibrary(module);
        return false;
    }
    module_ = module;
    fn_ = fn;
    return true;
}

KitLibrary& Kit() {
    static KitLibrary kit;
    return kit;
}

}  // namespace QelmoraExampleSpace

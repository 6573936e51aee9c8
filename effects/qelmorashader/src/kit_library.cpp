#include "kit_library.h"

#include <afxwin.h>

namespace QelmoraExampleSpace {

const wchar_t kKitLibraryPath[] = L"..//media//packs//Qel3DShaderModer.enqel";

namespace {

template <typename Fn>
bool Resolve(HMODULE module, const char* name, Fn& out) {
    out = reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
    return out != nullptr;
}

}  // namespace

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
    const bool all = Resolve(module, "fuSetup", fn.fuSetup) &&
                     Resolve(module, "fuLoadAnimModel", fn.fuLoadAnimModel) &&
                     Resolve(module, "fuCreateItemFromPackage", fn.fuCreateItemFromPackage) &&
                     Resolve(module, "fuSetExpressionCalibration", fn.fuSetExpressionCalibration) &&
                     Resolve(module, "fuItemSetParamd", fn.fuItemSetParamd) &&
                     Resolve(module, "fuItemSetParams", fn.fuItemSetParams) &&
                     Resolve(module, "fuSetDefaultOrientation", fn.fuSetDefaultOrientation) &&
                     Resolve(module, "fuSetMaxFaces", fn.fuSetMaxFaces) &&
                     Resolve(module, "fuRenderItemsEx2", fn.fuRenderItemsEx2) &&
                     Resolve(module, "fuGetFaceInfo", fn.fuGetFaceInfo) &&
                     Resolve(module, "fuDestroyAllItems", fn.fuDestroyAllItems) &&
                     Resolve(module, "fuOnDeviceLost", fn.fuOnDeviceLost) &&
                     Resolve(module, "fuOnCameraChange", fn.fuOnCameraChange) &&
                     Resolve(module, "fuIsTracking", fn.fuIsTracking);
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

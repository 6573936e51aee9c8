/*
 * Binding the kit's exports by name, for callers that load the kit at run time
 * (LoadLibrary of "Qel3DShaderModer.enqel").
 */
#ifndef FACEKIT_BIND_H
#define FACEKIT_BIND_H

#include <windows.h>

#include "facekit.h"

// One pointer per export, null until BindFacekit fills it. The pointers lead into the loaded
// module, so they must not be called after it is freed; this struct neither holds nor releases the
// module handle.
struct FacekitFunctions {
    fuSetup_fn fuSetup = nullptr;
    fuLoadAnimModel_fn fuLoadAnimModel = nullptr;
    fuCreateItemFromPackage_fn fuCreateItemFromPackage = nullptr;
    fuSetExpressionCalibration_fn fuSetExpressionCalibration = nullptr;
    fuItemSetParamd_fn fuItemSetParamd = nullptr;
    fuItemSetParams_fn fuItemSetParams = nullptr;
    fuSetDefaultOrientation_fn fuSetDefaultOrientation = nullptr;
    fuSetMaxFaces_fn fuSetMaxFaces = nullptr;
    fuRenderItemsEx2_fn fuRenderItemsEx2 = nullptr;
    fuGetFaceInfo_fn fuGetFaceInfo = nullptr;
    fuDestroyAllItems_fn fuDestroyAllItems = nullptr;
    fuOnDeviceLost_fn fuOnDeviceLost = nullptr;
    fuOnCameraChange_fn fuOnCameraChange = nullptr;
    fuIsTracking_fn fuIsTracking = nullptr;
};

namespace facekit_bind_detail {
// Fn is deduced from the member passed in, and the cast accepts any signature. A name paired with
// the wrong member would therefore compile and only go wrong when called.
template <typename Fn>
inline bool Resolve(HMODULE module, const char* name, Fn& out) {
    // Through void (*)(), which converts to any function pointer without a warning.
    out = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
    // The member has been overwritten by now, so a missing export leaves it null.
    return out != nullptr;
}
}  // namespace facekit_bind_detail

/* Binds the fourteen functions of a loaded kit; false when one is missing. */
inline bool BindFacekit(HMODULE module, FacekitFunctions& fn) {
    using facekit_bind_detail::Resolve;
    // The && chain stops at the first missing export, so a false result can leave the table partly
    // filled. If fuSetMaxFaces were missing, the seven members before it would be bound, it would
    // be null and the six after it would keep their earlier values. Use the table only after true.
    // A null module is refused before any member is touched.
    return module != nullptr && Resolve(module, "fuSetup", fn.fuSetup) &&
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
}

#endif /* FACEKIT_BIND_H */

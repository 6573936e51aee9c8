// The face-tracking kit, loaded at run time from the media packs folder and bound
// by name. Loaded once per process and never freed.
#pragma once

#include <windows.h>

#include "facekit_bind.h"

namespace QelmoraExampleSpace {

using KitFunctions = FacekitFunctions;

// The kit's file, relative to the working folder.
extern const wchar_t kKitLibraryPath[];

class KitLibrary {
public:
    // Loads and binds the kit unless that was done; false when the file cannot
    // be loaded or one of the functions is missing (then nothing stays loaded,
    // and a later call tries again).
    bool Bind();
    bool IsBound() const { return module_ != nullptr; }
    const KitFunctions& Functions() const { return fn_; }

private:
    HMODULE module_ = nullptr;
    KitFunctions fn_;
};

// The process's one kit.
KitLibrary& Kit();

}  // namespace QelmoraExampleSpace

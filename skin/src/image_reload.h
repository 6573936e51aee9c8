// The image setters of the skinned controls: the picture is replaced by the one
// loaded, unless the argument is missing (then it stays as it was).
#pragma once

#include "skin/ZDST_Image.h"

inline bool ReloadImage(ZDST_Image& image, LPCWSTR path, BitmapFormat format) {
    if (path == nullptr) return false;
    image.DestroyImage();
    image.LoadFromFile(path, format);
    return true;
}

inline bool ReloadImage(ZDST_Image& image, BYTE* data, DWORD length, BitmapFormat format) {
    if (data == nullptr || length == 0) return false;
    image.DestroyImage();
    image.LoadFromMemory(data, length, format);
    return true;
}

inline bool ReloadImage(ZDST_Image& image, LPCWSTR resourceName, HINSTANCE module, BitmapFormat format) {
    image.DestroyImage();
    image.LoadFromResource(module, resourceName, format);
    return true;
}

/*
 * Keeps encoded test pictures in a res folder relative to the working directory, created on
 * demand.
 */
#include "res_pictures.h"

#include <string>

bool WriteResPicture(const wchar_t* file, const Picture& picture) {
    ::CreateDirectoryW(L"res", nullptr);
    return WriteFile(std::wstring(L"res\\") + file, EncodePng(picture));
}

void RemoveResPicture(const wchar_t* file) {
    ::DeleteFileW((std::wstring(L"res\\") + file).c_str());
}

/*
 * Writes and deletes the registry entries through which COM finds this program: the ProgID leads
 * to the class id, and the class id to the quoted path of the running executable.
 */
#include "registration.h"

#include <string>

#include "slide_server.h"

namespace slides {
namespace {

std::wstring ClassKey() {
    wchar_t clsid[64];
    StringFromGUID2(CLSID_SlideAutomation, clsid, 64);
    return std::wstring(L"CLSID\\") + clsid;
}

bool SetValue(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    // A null name sets the key's default value, and missing keys are created. The byte count
    // includes the terminator: "abc" gives (3 + 1) * 2 = 8.
    return RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, value.c_str(),
                           (DWORD)((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace

bool RegisterServer() {
    wchar_t exe[MAX_PATH * 2];
    DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH * 2);
    // A result equal to the buffer size means the path was cut short.
    if (n == 0 || n >= MAX_PATH * 2) return false;
    wchar_t clsid[64];
    StringFromGUID2(CLSID_SlideAutomation, clsid, 64);
    const std::wstring cls = ClassKey();
    return SetValue(kProgId, nullptr, L"Slide automation") && SetValue(std::wstring(kProgId) + L"\\CLSID", nullptr, clsid) &&
           SetValue(cls, nullptr, L"Slide automation") && SetValue(cls, L"AppID", clsid) &&
           SetValue(cls + L"\\ProgID", nullptr, kProgId) &&
           SetValue(cls + L"\\LocalServer32", nullptr, L"\"" + std::wstring(exe) + L"\"");
}

bool UnregisterServer() {
    LSTATUS a = RegDeleteTreeW(HKEY_CLASSES_ROOT, ClassKey().c_str());
    LSTATUS b = RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgId);
    // A key that is already absent counts as removed, so unregistering twice succeeds.
    return (a == ERROR_SUCCESS || a == ERROR_FILE_NOT_FOUND) && (b == ERROR_SUCCESS || b == ERROR_FILE_NOT_FOUND);
}

}  // namespace slides

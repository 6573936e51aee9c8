/*
 * Works out whether the test devices are on and which files they play, asking the environment
 * first and an INI file second. The overload without a folder looks up the module's own folder and
 * passes it on; the other does the reading and joins relative INI paths to that folder.
 */
#include "test_device_settings.h"

#include <windows.h>

#include <optional>

namespace qcap {

namespace {

const wchar_t kSection[] = L"TestDevices";

std::optional<std::wstring> Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH * 2];
    const DWORD length = GetEnvironmentVariableW(name, value, ARRAYSIZE(value));
    // Unset and empty variables both count as absent. When the buffer is too small the call
    // returns the size needed, which the second test catches.
    if (length == 0 || length >= ARRAYSIZE(value)) return std::nullopt;
    return std::wstring(value, length);
}

// The folder of the module holding this code, with a trailing backslash.
std::wstring ModuleFolder() {
    HMODULE module = nullptr;
    // The address of this function finds the module it lives in, not the program that loaded it,
    // and the unchanged reference count leaves nothing to release.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ModuleFolder), &module))
        return {};
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, ARRAYSIZE(path));
    if (length == 0 || length >= ARRAYSIZE(path)) return {};
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

bool IsRelative(const std::wstring& path) {
    const bool drive = path.size() >= 2 && path[1] == L':';
    const bool rooted = !path.empty() && (path[0] == L'\\' || path[0] == L'/');
    return !path.empty() && !drive && !rooted;
}

std::wstring IniString(const std::wstring& ini, const wchar_t* key) {
    wchar_t value[MAX_PATH * 2] = {};
    GetPrivateProfileStringW(kSection, key, L"", value, ARRAYSIZE(value), ini.c_str());
    return value;
}

}  // namespace

TestDeviceSettings LoadTestDeviceSettings() { return LoadTestDeviceSettings(ModuleFolder()); }

TestDeviceSettings LoadTestDeviceSettings(const std::wstring& folder) {
    const std::wstring ini = folder + L"libqcap.ini";
    const auto from_ini = [&](const wchar_t* key) {
        std::wstring path = IniString(ini, key);
        return IsRelative(path) ? folder + path : path;
    };

    TestDeviceSettings settings;
    const std::optional<std::wstring> enabled = Environment(L"LIBQCAP_TEST_DEVICES");
    // A set variable decides alone: "0" turns the devices off even if the INI file says Enabled=1.
    settings.enabled = enabled ? *enabled == L"1"
                               : GetPrivateProfileIntW(kSection, L"Enabled", 0, ini.c_str()) == 1;
    settings.camera_clip = Environment(L"LIBQCAP_TEST_CAMERA_CLIP").value_or(from_ini(L"CameraClip"));
    settings.microphone_wav = Environment(L"LIBQCAP_TEST_MICROPHONE_WAV").value_or(from_ini(L"MicrophoneWav"));
    return settings;
}

}  // namespace qcap

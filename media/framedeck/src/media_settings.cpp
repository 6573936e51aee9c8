/*
 * Reads the key and iv entries through the Windows profile API and keeps a value only if it has
 * the right shape. The two are judged separately, so one may come from the file and the other from
 * its default.
 */
#include "media_settings.h"

#include <windows.h>

#include <cctype>

namespace vezevaruri {

namespace {

// A bare file name would make the profile API look in the Windows directory instead.
constexpr char kSettingsFile[] = ".\\framedeck.ini";

// The values media encrypted for the studio were made with.
constexpr char kDefaultKey[] = "5a1c9e37b04d62f8a3e1c07b9d4f2618";
constexpr char kDefaultIv[] = "c3872e0f5b19d6a4708e3fb1264c9d05";

bool IsHex128(const std::string& s) {
    if (s.size() != 32) return false;
    for (unsigned char c : s)
        if (!std::isxdigit(c)) return false;
    return true;
}

std::string ReadHex128(const char* section, const char* key, const char* fallback) {
    char value[128] = {};
    GetPrivateProfileStringA(section, key, "", value, sizeof value, kSettingsFile);
    const std::string text(value);
    return IsHex128(text) ? text : std::string(fallback);
}

}  // namespace

EncryptionSettings ReadEncryptionSettings() {
    return {ReadHex128("encrypt", "key", kDefaultKey), ReadHex128("encrypt", "iv", kDefaultIv)};
}

}  // namespace vezevaruri

// The song servers' settings of [Network]: defaults and stored values.
#include <gtest/gtest.h>

#include "net/net_settings.h"
#include "net_test_support.h"

namespace {

// One row stores a value under key, or nothing when stored is null, calls the static getter in
// read and compares its text with expected.
struct SettingCase {
    const wchar_t* key;
    const wchar_t* stored;  // null: not set
    CString (*read)();
    const wchar_t* expected;
};

TEST(NetSettings, SongServerAndPlayerUrls) {
    const SettingCase cases[] = {
        {L"SongServerUrl", nullptr, &NetSettings::SongServerUrl, L"http://127.0.0.1:8081"},
        {L"SongServerUrl", L"http://songs.example.com:8081", &NetSettings::SongServerUrl,
         L"http://songs.example.com:8081"},
        // The paths that follow start with "/": no doubled slash.
        {L"SongServerUrl", L"http://songs.example.com:8081//", &NetSettings::SongServerUrl,
         L"http://songs.example.com:8081"},
        {L"SongPlayerUrl", nullptr, &NetSettings::SongPlayerUrl, L"http://127.0.0.1:8081/c/"},
        {L"SongPlayerUrl", L"http://songs.example.com:8081/c/", &NetSettings::SongPlayerUrl,
         L"http://songs.example.com:8081/c/"},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(CStringA(c.key).GetString());
        // Clearing first keeps a value stored by the previous row from standing in for a default.
        ClearNetSettings();
        if (c.stored != nullptr) SetNetSetting(c.key, c.stored);
        // The CString that read() returns lives until the comparison is done, so the pointer from
        // GetString() stays valid.
        EXPECT_STREQ(c.expected, c.read().GetString());
    }
    // The settings file outlives this test, so the last row's value must go too.
    ClearNetSettings();
}

}  // namespace

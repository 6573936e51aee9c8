// The settings files: defaults, buffer cuts, text-to-number conversion, writes
// that create what is missing, and the stored keying read at start.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "settings_file.h"
#include "stored_keying.h"

namespace {

// Drives the settings functions against real ini files in the working directory, removed before
// and after each test so that every test starts from defaults. Values go in through WriteSetting
// and its number forms, or as raw bytes and direct profile calls, and come back through the
// ReadSetting family. Text is what is stored; numbers are parsed from it on reading.
// ReadStoredKeying sits on top and holds the numbers it reads within fixed ranges.
class SettingsFiles : public ::testing::Test {
protected:
    // Deleting a file that is not there just fails, and the result is ignored.
    void SetUp() override {
        DeleteFileW(L"SetInfo.ini");
        DeleteFileW(L"adminset.ini");
        DeleteFileW(L"Sets.ini");
    }
    void TearDown() override { SetUp(); }
};

TEST_F(SettingsFiles, MissingFileOrKeyGivesTheDefault) {
    // The default belongs to the key, and a curve's is the four letters NULL, not an empty text.
    struct Case {
        SettingKey key;
        const wchar_t* expected;
    } cases[] = {
        {setting::kCamIndex, L""},          {setting::kBlue, L"1"},         {setting::kKeyOn, L"1"},
        {setting::kMaxValue, L"0"},         {setting::kCutBottom, L"3"},    {setting::kCamHorV, L"0"},
        {setting::kBackground, L""},        {CameraPresetKey(3, L"scamk"), L"0"},
        {BeautyKey(L"bigeye"), L"0"},       {CurveKey(L"mpg video", L"BEAUTY"), L"NULL"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.expected, ReadSetting(c.key).GetString()) << c.key.key;

    // A file that exists but lacks the key answers the same.
    ASSERT_TRUE(WriteSetting(setting::kCutTop, L"7"));
    EXPECT_STREQ(L"3", ReadSetting(setting::kCutLeft).GetString());
    EXPECT_EQ(7, ReadSettingInt(setting::kCutTop));
}

TEST_F(SettingsFiles, LongValuesAreCutToTheBufferLessOne) {
    const CString longText(L'x', 400);
    struct Case {
        SettingKey key;
        // Buffers of 260, 256 and 32 characters each lose one to the terminating null, so 400
        // characters come back as 259, 255 or 31.
        int kept;
    } cases[] = {{setting::kCamIndex, 259}, {setting::kBlue, 255}, {CameraPresetKey(1, L"x"), 31}};
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteSetting(c.key, longText));
        EXPECT_EQ(c.kept, ReadSetting(c.key).GetLength()) << c.key.key;
    }
}

TEST_F(SettingsFiles, TextToNumber) {
    // Parsing stops at the first character that does not fit and gives 0 when nothing does. The
    // integer form stops at the point, so 1.5e-3xyz is 1, while the double form reads the exponent
    // too and gives 0.0015.
    struct Case {
        const wchar_t* text;
        int asInt;
        double asDouble;
    } cases[] = {
        {L"abc", 0, 0.0},       {L"1.5e-3xyz", 1, 0.0015}, {L"-42", -42, -42.0},
        {L"  17 apples", 17, 17.0}, {L"", 0, 0.0},         {L"-0.000123457", 0, -0.000123457},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.asInt, SettingTextToInt(c.text)) << c.text;
        EXPECT_DOUBLE_EQ(c.asDouble, SettingTextToDouble(c.text)) << c.text;
    }
}

TEST_F(SettingsFiles, WritesCreateFileSectionAndKeyAndBothPathFormsMeetInOneFile) {
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"SetInfo.ini"));
    ASSERT_TRUE(WriteSettingInt(setting::kMaxValue, -120));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"SetInfo.ini"));
    wchar_t text[64] = {};
    // Read with the plain Windows call and a ./ path, so the setting must have landed in the same
    // file that form reaches.
    GetPrivateProfileStringW(L"SetInfo", L"MaxValue", L"", text, 64, L"./SetInfo.ini");
    EXPECT_STREQ(L"-120", text);

    WritePrivateProfileStringW(L"BK", L"bkpath", L"D:\\bk\\sea.jpg", L"./SetInfo.ini");
    EXPECT_STREQ(L"D:\\bk\\sea.jpg", ReadSetting(setting::kBackground).GetString());

    // A camera preset's "%g" text comes back whole.
    const SettingKey x = CameraPresetKey(2, L"x");
    // %g keeps six significant digits, and this value has just six, 1.23457 times 10 to the -4, so
    // nothing is lost.
    ASSERT_TRUE(WriteSettingDouble(x, -0.000123457));
    EXPECT_STREQ(L"-0.000123457", ReadSetting(x).GetString());
    EXPECT_DOUBLE_EQ(-0.000123457, ReadSettingDouble(x));

    ASSERT_TRUE(WriteSetting(CurveKey(L"first video", L"RED"), L"0-0/255-255"));
    EXPECT_STREQ(L"0-0/255-255", ReadSetting(CurveKey(L"first video", L"RED")).GetString());
    ASSERT_TRUE(WriteSetting(setting::kRecordFolder, L"D:\\rec"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"Sets.ini"));
}

std::string FileBytes(const wchar_t* path) {
    std::string bytes;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
    CloseHandle(file);
    return bytes;
}

void WriteBytes(const wchar_t* path, const std::string& bytes) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// Names outside the ANSI code page (accents, Korean, emoji) come back whole.
TEST_F(SettingsFiles, EveryCharacterSurvivesAWriteAndAnsiFilesStayReadable) {
    const wchar_t* values[] = {L"Obj\\bk\\Mañana.png", L"Obj\\bk\\노래.jpg", L"Obj\\bk\\🎤 live.png",
                               L"Obj\\bk\\海边.png"};
    // A new file.
    for (const wchar_t* value : values) {
        ASSERT_TRUE(WriteSetting(setting::kBackground, value));
        EXPECT_STREQ(value, ReadSetting(setting::kBackground).GetString());
    }
    // rfind at position 0 asks whether the text starts with these bytes. FF FE is the UTF-16
    // little-endian mark, so a new file is UTF-16 from the start.
    EXPECT_EQ(0u, FileBytes(L"SetInfo.ini").rfind("\xFF\xFE", 0));

    // An ANSI file written before (Chinese in the code page, 936 under the runner):
    // read as it is, kept ANSI for what it can hold, turned into UTF-16 with its
    // text kept when a value needs more.
    char ansiPath[64] = {};
    WideCharToMultiByte(CP_ACP, 0, L"D:\\录像", -1, ansiPath, sizeof ansiPath, nullptr, nullptr);
    const std::string ansi = std::string("[SetInfo]\r\nCamIndex=") + ansiPath + "\r\nBlue=0\r\n";
    WriteBytes(L"SetInfo.ini", ansi);
    EXPECT_STREQ(L"D:\\录像", ReadSetting(setting::kCamIndex).GetString());
    ASSERT_TRUE(WriteSetting(setting::kCutTop, L"7"));
    // The file must not start with the mark: 7 fits the code page, so the write leaves the
    // encoding alone.
    EXPECT_NE(0u, FileBytes(L"SetInfo.ini").rfind("\xFF\xFE", 0)) << "an ANSI value needs no conversion";
    for (const wchar_t* value : values) {
        ASSERT_TRUE(WriteSetting(setting::kBackground, value));
        EXPECT_STREQ(value, ReadSetting(setting::kBackground).GetString());
    }
    // The values from the ANSI file, and the 7 written before conversion, must be carried into the
    // UTF-16 file along with the new value.
    EXPECT_STREQ(L"D:\\录像", ReadSetting(setting::kCamIndex).GetString());
    EXPECT_EQ(0, ReadSettingInt(setting::kBlue));
    EXPECT_EQ(7, ReadSettingInt(setting::kCutTop));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"SetInfo.ini.new"));
}

TEST_F(SettingsFiles, StoredKeyingOfAFreshFolderAndClampedValues) {
    const StoredKeying fresh = ReadStoredKeying();
    EXPECT_TRUE(fresh.blue);
    EXPECT_TRUE(fresh.keyOn);
    EXPECT_EQ(0, fresh.maxValue);
    EXPECT_EQ(0, fresh.minValue);
    EXPECT_EQ(0, fresh.bridgeValue);
    EXPECT_EQ(3, fresh.cutLeft);
    EXPECT_EQ(3, fresh.cutRight);
    EXPECT_EQ(3, fresh.cutTop);
    EXPECT_EQ(3, fresh.cutBottom);

    const struct {
        SettingKey key;
        const wchar_t* text;
    } edits[] = {{setting::kBlue, L"0"},         {setting::kKeyOn, L"0"},        {setting::kMaxValue, L"-999"},
                 {setting::kMinValue, L"50"},    {setting::kBridgeValue, L"150"}, {setting::kCutLeft, L"-4"},
                 {setting::kCutRight, L"9999"}, {setting::kCutTop, L"961"},      {setting::kCutBottom, L"abc"}};
    for (const auto& e : edits) ASSERT_TRUE(WriteSetting(e.key, e.text));
    const StoredKeying k = ReadStoredKeying();
    EXPECT_FALSE(k.blue);
    EXPECT_FALSE(k.keyOn);
    // Out-of-range numbers come to the nearest limit: -999 gives -300 and 50 gives 20.
    EXPECT_EQ(-300, k.maxValue);
    EXPECT_EQ(20, k.minValue);
    EXPECT_EQ(150, k.bridgeValue);
    EXPECT_EQ(0, k.cutLeft);
    // This cut stops at 540 while the top one stops at 960, so 961 loses just 1.
    EXPECT_EQ(540, k.cutRight);
    EXPECT_EQ(960, k.cutTop);
    // A key that is present but not a number parses to 0; the default of 3 is only for a missing
    // key.
    EXPECT_EQ(0, k.cutBottom);
}

}  // namespace

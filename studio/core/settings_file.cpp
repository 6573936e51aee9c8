/*
 * Reads and writes INI values through SettingKey descriptors, which carry file, section, key,
 * default and buffer size. The constants and the key functions build the descriptors. The int and
 * double variants only convert text and pass through ReadSetting and WriteSetting, so each kind of
 * value follows the same path to the file.
 */
#include "settings_file.h"

#include <stdlib.h>

#include "ansi_text.h"
#include "unicode_profile.h"

// The profile functions look for a bare file name in the Windows directory; the leading path keeps
// these files in the working directory.
const wchar_t kSetInfoFile[] = L".//SetInfo.ini";
const wchar_t kAdminSetFile[] = L".//adminset.ini";
const wchar_t kSetsFile[] = L".//Sets.ini";

namespace {

constexpr DWORD kPathChars = 260;
constexpr DWORD kValueChars = 256;
// A "%g" text has at most 13 characters; fewer would cut exponents off.
constexpr DWORD kPresetChars = 32;

SettingKey SetInfo(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, DWORD chars = kValueChars) {
    return SettingKey{kSetInfoFile, section, key, defaultValue, chars};
}

}  // namespace

namespace setting {
const SettingKey kCamIndex = SetInfo(L"SetInfo", L"CamIndex", L"", kPathChars);
const SettingKey kCamIndex1 = SetInfo(L"SetInfo", L"CamIndex1", L"", kPathChars);
const SettingKey kBlue = SetInfo(L"SetInfo", L"Blue", L"1");
const SettingKey kKeyOn = SetInfo(L"SetInfo", L"bKey", L"1");
const SettingKey kMaxValue = SetInfo(L"SetInfo", L"MaxValue", L"0");
const SettingKey kMinValue = SetInfo(L"SetInfo", L"MinValue", L"0");
const SettingKey kBridgeValue = SetInfo(L"SetInfo", L"BridgeValue", L"0");
const SettingKey kCutLeft = SetInfo(L"SetInfo", L"CutLeft", L"3");
const SettingKey kCutRight = SetInfo(L"SetInfo", L"CutRight", L"3");
const SettingKey kCutTop = SetInfo(L"SetInfo", L"CutTop", L"3");
const SettingKey kCutBottom = SetInfo(L"SetInfo", L"CutBottom", L"3");
const SettingKey kCamHorV = SetInfo(L"CamHorV", L"hv", L"0");
const SettingKey kBackground = SetInfo(L"BK", L"bkpath", L"");
// Built without SetInfo, which would tie the key to kSetInfoFile.
const SettingKey kRecordFolder{kSetsFile, L"Capture", L"Directory", L"", kPathChars};
}  // namespace setting

// Number 2 gives the section "CamPos2". The descriptor holds the section as a CString, so the
// local may go, but it keeps only the pointer of key: pass a literal or other text that outlives
// the descriptor.
SettingKey CameraPresetKey(int number, LPCWSTR key) {
    CString section;
    section.Format(L"CamPos%d", number);
    return SetInfo(section, key, L"0", kPresetChars);
}

SettingKey BeautyKey(LPCWSTR key) { return SetInfo(L"Beauty", key, L"0"); }

SettingKey CurveKey(LPCWSTR section, LPCWSTR key) {
    // The default is the four-letter text "NULL", not a null pointer, so a reader can tell a
    // missing curve by comparing text.
    return SettingKey{kAdminSetFile, section, key, L"NULL", kPathChars};
}

CString ReadSetting(const SettingKey& key) {
    CString value;
    // GetBuffer adds room for the terminator, while the profile function counts it within
    // bufferChars: 256 returns at most 255 characters.
    wchar_t* text = value.GetBuffer(static_cast<int>(key.bufferChars));
    const DWORD length =
        ::GetPrivateProfileStringW(key.section, key.key, key.defaultValue, text, key.bufferChars, key.file);
    // The returned length leaves out the terminator, as ReleaseBuffer expects.
    value.ReleaseBuffer(static_cast<int>(length));
    return value;
}

int ReadSettingInt(const SettingKey& key) { return SettingTextToInt(ReadSetting(key)); }

double ReadSettingDouble(const SettingKey& key) { return SettingTextToDouble(ReadSetting(key)); }

bool WriteSetting(const SettingKey& key, const CString& value) {
    PrepareSettingsFile(key.file, value);
    return ::WritePrivateProfileStringW(key.section, key.key, value, key.file) != FALSE;
}

bool WriteSettingInt(const SettingKey& key, int value) {
    CString text;
    text.Format(L"%d", value);
    return WriteSetting(key, text);
}

bool WriteSettingDouble(const SettingKey& key, double value) {
    CString text;
    // "%g" keeps six significant digits: 0.12345678 is stored as 0.123457, so a value read back
    // may differ slightly.
    text.Format(L"%g", value);
    return WriteSetting(key, text);
}

int SettingTextToInt(const CString& text) { return _wtoi(text); }

double SettingTextToDouble(const CString& text) { return atof(ToThreadAnsi(text)); }

// The program's user settings: three INI files in the working directory, read
// and written key by key as text. Every read has a default and a buffer size
// (a longer value comes back cut to the buffer less one character); a write
// creates the file, the section and the key when they are missing. There is no
// cache: each read goes to the file.
#pragma once

#include <afx.h>

// ".//SetInfo.ini" and "./SetInfo.ini" name the same file.
extern const wchar_t kSetInfoFile[];   // ".//SetInfo.ini": sources, keying, presets, beauty, background
extern const wchar_t kAdminSetFile[];  // ".//adminset.ini": colour curves
extern const wchar_t kSetsFile[];      // ".//Sets.ini": recording folder (written only)

// One key of a settings file with the default and the buffer its readers use.
struct SettingKey {
    LPCWSTR file;
    CString section;
    LPCWSTR key;
    LPCWSTR defaultValue;
    DWORD bufferChars;
};

// [SetInfo] and the other fixed keys. The curves, presets and beauty values
// come from the functions below.
namespace setting {
extern const SettingKey kCamIndex;     // device path of camera 1, "" (260)
extern const SettingKey kCamIndex1;    // device path of camera 2, "" (260)
extern const SettingKey kBlue;         // "1" keys a blue screen, "0" green
extern const SettingKey kKeyOn;        // bKey: "1" keying on
extern const SettingKey kMaxValue;     // key values, "0"
extern const SettingKey kMinValue;
extern const SettingKey kBridgeValue;
extern const SettingKey kCutLeft;      // cuts, "3"
extern const SettingKey kCutRight;
extern const SettingKey kCutTop;
extern const SettingKey kCutBottom;
extern const SettingKey kCamHorV;      // [CamHorV] hv, "0"
extern const SettingKey kBackground;   // [BK] bkpath, ""
extern const SettingKey kRecordFolder; // Sets.ini [Capture] Directory
}  // namespace setting

// [CamPos1]..[CamPos4]: key "x", "y", "sx", "sy", "scamx", "scamy" or "scamk";
// "0" by default, read through 32 characters so that any "%g" text fits whole.
SettingKey CameraPresetKey(int number, LPCWSTR key);
// [Beauty]: "thinface", "thinchin", "bigeye", "forehead", "skin", "white", "ruddy".
SettingKey BeautyKey(LPCWSTR key);
// adminset.ini: section "first video", "second video" or "mpg video"; key RED,
// GREEN, BLUE or BEAUTY; "NULL" when no curve was stored.
SettingKey CurveKey(LPCWSTR section, LPCWSTR key);

CString ReadSetting(const SettingKey& key);
// _wtoi of the text: text that is no number reads as 0.
int ReadSettingInt(const SettingKey& key);
// atof of the text in the thread's ANSI code page: the number its leading
// characters give.
double ReadSettingDouble(const SettingKey& key);

bool WriteSetting(const SettingKey& key, const CString& value);
bool WriteSettingInt(const SettingKey& key, int value);       // "%d"
bool WriteSettingDouble(const SettingKey& key, double value); // "%g"

// The conversions on their own, for text read elsewhere.
int SettingTextToInt(const CString& text);
double SettingTextToDouble(const CString& text);

#include "video/camera_presets.h"

#include <afx.h>

#include <stdlib.h>

namespace {

const wchar_t kFile[] = L".//SetInfo.ini";
// Holds any "%g" text (at most 13 characters); shorter buffers cut exponents off.
constexpr DWORD kValueChars = 32;

CString Section(int number) {
    CString section;
    section.Format(L"CamPos%d", number);
    return section;
}

CString ReadValue(const CString& section, LPCWSTR key) {
    wchar_t text[kValueChars] = {};
    ::GetPrivateProfileStringW(section, key, L"0", text, kValueChars, kFile);
    return text;
}

void WriteValue(const CString& section, LPCWSTR key, double value) {
    CString text;
    text.Format(L"%g", value);
    ::WritePrivateProfileStringW(section, key, text, kFile);
}

}  // namespace

CameraPreset ReadCameraPreset(int number) {
    const CString section = Section(number);
    CameraPreset preset;
    preset.scaleX = _wtof(ReadValue(section, L"x"));
    preset.scaleY = _wtof(ReadValue(section, L"y"));
    preset.offsetX = _wtof(ReadValue(section, L"sx"));
    preset.offsetY = _wtof(ReadValue(section, L"sy"));
    preset.roleX = _wtoi(ReadValue(section, L"scamx"));
    preset.roleY = _wtoi(ReadValue(section, L"scamy"));
    preset.roleScale = static_cast<float>(_wtof(ReadValue(section, L"scamk")));
    return preset;
}

void WriteCameraPreset(int number, const CameraPreset& preset) {
    const CString section = Section(number);
    WriteValue(section, L"x", preset.scaleX);
    WriteValue(section, L"y", preset.scaleY);
    WriteValue(section, L"sx", preset.offsetX);
    WriteValue(section, L"sy", preset.offsetY);
    WriteValue(section, L"scamx", preset.roleX);
    WriteValue(section, L"scamy", preset.roleY);
    WriteValue(section, L"scamk", preset.roleScale);
}

/*
 * Stores a camera layout under a preset number, one setting for each key in kKeys, and reads it
 * back. Reading first checks that each key holds text, so a preset comes back whole or not at all.
 * The reader, the writer and kKeys have to name the same keys.
 */
#include "video/camera_presets.h"

#include "settings_file.h"

namespace {

const LPCWSTR kKeys[] = {L"x", L"y", L"sx", L"sy", L"scamx", L"scamy", L"scamk"};

bool PresetSaved(int number) {
    for (LPCWSTR key : kKeys) {
        SettingKey stored = CameraPresetKey(number, key);
        stored.defaultValue = L"";  // a saved value is never empty
        if (ReadSetting(stored).IsEmpty()) return false;
    }
    return true;
}

}  // namespace

std::optional<CameraPreset> ReadCameraPreset(int number) {
    if (!PresetSaved(number)) return std::nullopt;
    const auto value = [number](LPCWSTR key) { return ReadSettingDouble(CameraPresetKey(number, key)); };
    CameraPreset preset;
    preset.scaleX = value(L"x");
    preset.scaleY = value(L"y");
    preset.offsetX = value(L"sx");
    preset.offsetY = value(L"sy");
    // The position is written as a double but read as an int, so a fraction does not survive a
    // round trip.
    preset.roleX = ReadSettingInt(CameraPresetKey(number, L"scamx"));
    preset.roleY = ReadSettingInt(CameraPresetKey(number, L"scamy"));
    preset.roleScale = static_cast<float>(value(L"scamk"));
    return preset;
}

void WriteCameraPreset(int number, const CameraPreset& preset) {
    const auto write = [number](LPCWSTR key, double value) { WriteSettingDouble(CameraPresetKey(number, key), value); };
    write(L"x", preset.scaleX);
    write(L"y", preset.scaleY);
    write(L"sx", preset.offsetX);
    write(L"sy", preset.offsetY);
    write(L"scamx", preset.roleX);
    write(L"scamy", preset.roleY);
    write(L"scamk", preset.roleScale);
}

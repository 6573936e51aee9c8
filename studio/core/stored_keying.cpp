/*
 * Reads the stored keying, forces its numbers into range and passes it to the engine: key colour
 * first, then the parameters, then the on/off state.
 */
#include "stored_keying.h"

#include <algorithm>

#include "Vistamat1080.h"
#include "settings_file.h"

namespace {

// With the range 0..20 a stored 35 reads as 20 and -4 as 0.
int ReadClamped(const SettingKey& key, int low, int high) { return std::clamp(ReadSettingInt(key), low, high); }

}  // namespace

StoredKeying ReadStoredKeying() {
    StoredKeying keying;
    keying.blue = ReadSettingInt(setting::kBlue) != 0;
    keying.keyOn = ReadSettingInt(setting::kKeyOn) != 0;
    keying.maxValue = ReadClamped(setting::kMaxValue, -300, 300);
    keying.minValue = ReadClamped(setting::kMinValue, 0, 20);
    keying.bridgeValue = ReadClamped(setting::kBridgeValue, 0, 300);
    keying.cutLeft = ReadClamped(setting::kCutLeft, 0, 540);
    keying.cutRight = ReadClamped(setting::kCutRight, 0, 540);
    keying.cutTop = ReadClamped(setting::kCutTop, 0, 960);
    keying.cutBottom = ReadClamped(setting::kCutBottom, 0, 960);
    return keying;
}

void ApplyStoredKeying() {
    const StoredKeying k = ReadStoredKeying();
    KeyBlueGreen(k.blue ? 1 : 0);
    // Top and bottom go before left and right here; as these are plain ints, swapped arguments
    // would still compile.
    SetKeyPara(k.maxValue, k.minValue, k.bridgeValue, k.cutTop, k.cutBottom, k.cutLeft, k.cutRight);
    setkeystate(k.keyOn ? 1 : 0);
}

// The keying the user left at the last exit, handed to the engine at start:
// [SetInfo] of ".//SetInfo.ini", clamped to the ranges of the camera window's
// sliders so that an edited file cannot push the engine out of them.
#pragma once

struct StoredKeying {
    bool blue = true;   // "Blue": key a blue screen, else green
    bool keyOn = true;  // "bKey"
    int maxValue = 0;   // -300..300
    int minValue = 0;   // 0..20
    int bridgeValue = 0;  // 0..300
    int cutLeft = 3, cutRight = 3;   // 0..540
    int cutTop = 3, cutBottom = 3;   // 0..960
};

StoredKeying ReadStoredKeying();

// KeyBlueGreen, SetKeyPara (Max, Min, Bridge, CutTop, CutBottom, CutLeft,
// CutRight) and setkeystate with the stored values.
void ApplyStoredKeying();

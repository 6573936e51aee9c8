// The seven keying parameters of the camera window: one slider row each, stored
// in [SetInfo] of ".//SetInfo.ini", handed to the engine's SetKeyPara in the
// order Max, Min, Bridge, CutTop, CutBottom, CutLeft, CutRight.
#pragma once

#include <afx.h>

#include "settings_file.h"

constexpr int kKeyRowCount = 7;

struct KeyParameterRow {
    UINT sliderId;
    UINT editId;
    const wchar_t* label;
    int minimum, maximum;
    const SettingKey* key;
};

// Rows 1 to 7 of the window, top to bottom: Max, Min, Bridge, CutLeft,
// CutRight, CutTop, CutBottom.
const KeyParameterRow& KeyRow(int row);
// The row of a slider id, -1 for none.
int KeyRowOfSlider(UINT sliderId);
// The rows in the order of SetKeyPara's arguments.
extern const int kSetKeyParaOrder[kKeyRowCount];

// Window-less skin controls made in code and handed to their manager, for
// windows that lay out their controls themselves (no skin XML).
#pragma once

#include "skin/BitmapFormat.h"
#include "skin/ZDUI_Button.h"
#include "skin/ZDUI_Manager.h"

// A control of the kind with its picture (all states in one strip), owned by the manager.
template <class Control>
Control* AddSkinControl(ZDUI_Manager* manager, UINT id, LPCWSTR name, LPCWSTR picture, BitmapFormat format) {
    auto* control = new Control;
    control->CreateControl(id, name, manager, CRect(), L"", true);
    control->SetImage(picture, format, 0xFFFFFFFF);
    manager->AddControl(control);
    return control;
}

// A button from a PNG strip, without the status picture.
inline ZDUI_Button* AddSkinButton(ZDUI_Manager* manager, UINT id, LPCWSTR name, LPCWSTR picture) {
    auto* button = AddSkinControl<ZDUI_Button>(manager, id, name, picture, BMPFMT_PNG);
    button->SetImageStatus(false);
    return button;
}

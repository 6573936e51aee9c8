// Skin controls the studio's windows make in code from their pictures under
// "res": buttons from a strip of four stacked cells (PNG), check boxes from
// eight cells side by side. The manager owns what it is given.
#pragma once

#include "skin/ZDUI_Button.h"
#include "skin/ZDUI_CheckBox.h"
#include "skin/ZDUI_Manager.h"

ZDUI_Button* AddPictureButton(ZDUI_Manager* manager, UINT id, LPCWSTR name, LPCWSTR picture);
ZDUI_CheckBox* AddPictureCheckBox(ZDUI_Manager* manager, UINT id, LPCWSTR name, LPCWSTR picture);

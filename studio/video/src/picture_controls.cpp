/*
 * Creates a picture button or check box, gives it its picture, adds it to the manager and returns
 * the same pointer. Buttons take PNG pictures, check boxes BMP, and both start with a default
 * rectangle.
 */
#include "video/picture_controls.h"

ZDUI_Button* AddPictureButton(ZDUI_Manager* manager, UINT id, LPCWSTR name, LPCWSTR picture) {
    ZDUI_Button* button = new ZDUI_Button;
    button->CreateControl(id, name, manager, CRect(), L"", true);
    button->SetImageStatus(false);
    button->SetImage(picture, BMPFMT_PNG, 0xFFFFFFFF);
    manager->AddControl(button);
    return button;
}

ZDUI_CheckBox* AddPictureCheckBox(ZDUI_Manager* manager, UINT id, LPCWSTR name, LPCWSTR picture) {
    ZDUI_CheckBox* box = new ZDUI_CheckBox;
    box->CreateControl(id, name, manager, CRect(), L"", true);
    box->SetImage(picture, BMPFMT_BMP, 0xFFFFFFFF);
    manager->AddControl(box);
    return box;
}

/*
 * Builds a window's controls from its element in a skin XML file. Create loads the document, finds
 * the window by name and gives the manager its size and common path. It then makes one control for
 * each child element it recognises, applies the attributes and hands the control to the manager,
 * which destroys it in the end.
 */
#include "skin/ZDUI_DialogBuilder.h"

#include <string.h>

#include "skin/ZDUI_CheckBox.h"
#include "skin/ZDUI_ComboBox.h"
#include "skin/ZDUI_GroupBox.h"
#include "skin/ZDUI_ImageControl.h"
#include "skin/ZDUI_Manager.h"
#include "skin/ZDUI_Progress.h"
#include "skin/ZDUI_RadioBox.h"
#include "skin/ZDUI_Slider.h"
#include "skin/ZDUI_TabButton.h"
#include "skin_xml.h"

namespace {

// Element names must match exactly, including case. Null means an unknown element, which Create
// skips while still building the rest.
ZDUI_Control* CreateForElement(const char* name) {
    if (strcmp(name, "Label") == 0) return new ZDUI_Label;
    if (strcmp(name, "Button") == 0) return new ZDUI_Button;
    if (strcmp(name, "CheckBox") == 0) return new ZDUI_CheckBox;
    if (strcmp(name, "RadioBox") == 0) return new ZDUI_RadioBox;
    if (strcmp(name, "Slider") == 0) return new ZDUI_Slider;
    if (strcmp(name, "Progress") == 0) return new ZDUI_Progress;
    if (strcmp(name, "GroupBox") == 0) return new ZDUI_GroupBox;
    if (strcmp(name, "TabButton") == 0) return new ZDUI_TabButton;
    if (strcmp(name, "ImageControl") == 0) return new ZDUI_ImageControl;
    if (strcmp(name, "Edit") == 0) return new ZDUI_Edit;
    if (strcmp(name, "ComboBox") == 0) return new ZDUI_ComboBox;
    return nullptr;
}

}  // namespace

ZDUI_DialogBuilder::ZDUI_DialogBuilder() : m_pManager(nullptr) {}

// Every failure is found before the manager is changed or a control is made. Once the window
// element exists the result is true, even if some children were skipped.
bool ZDUI_DialogBuilder::Create(LPCWSTR skinFile, LPCWSTR windowName, ZDUI_Manager* manager) {
    if (manager == nullptr || skinFile == nullptr || windowName == nullptr) return false;
    m_pManager = manager;
    TiXmlDocument document;
    if (!skin::LoadSkinDocument(skinFile, document)) return false;
    TiXmlElement* window = skin::FindWindowElement(document, windowName);
    if (window == nullptr) return false;

    if (const char* size = window->Attribute("size")) {
        int cx = 0, cy = 0;
        // Two numbers with one separator of any kind between them.
        char* end = nullptr;
        // For "400,300" strtol stops at the comma, and parsing resumes one character later to give
        // 300. A lone "400" leaves cy at 0.
        cx = (int)strtol(size, &end, 10);
        if (end != nullptr && *end != '\0') cy = (int)strtol(end + 1, nullptr, 10);
        m_pManager->SetWndSize(cx, cy);
    }
    if (const char* common = window->Attribute("CommonPath")) m_pManager->SetCommonPath(skin::FromUtf8(common));

    for (TiXmlElement* element = window->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        ZDUI_Control* control = CreateForElement(element->Value());
        if (control == nullptr) continue;
        // The manager first: names, pictures and radio groups resolve through it.
        control->SetManager(m_pManager);
        for (TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
            control->SetAttribute(skin::FromUtf8(a->Name()), skin::FromUtf8(a->Value()));
        // Added last, so the manager receives a control with its attributes already applied. A
        // "name" attribute has by then gone through SetName and ModifyNameHash.
        m_pManager->AddControl(control);
    }
    return true;
}

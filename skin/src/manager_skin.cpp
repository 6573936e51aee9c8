/*
 * Applies a skin file to controls that already exist. The window's element is found by name, and
 * its child elements are paired with controls by id and class; the attributes of a pair go one by
 * one to the control's UpdateSkinInfo, followed by one repaint. No control is created or removed,
 * and elements without a partner are passed over.
 */
#include <stdlib.h>
#include <string.h>

#include "skin/ZDUI_Control.h"
#include "skin/ZDUI_Manager.h"
#include "skin_xml.h"

namespace {

// The class-name text of the controls an element restyles; null for elements never restyled.
const wchar_t* RestyledClass(const char* element) {
    static const struct {
        const char* element;
        const wchar_t* cls;
    } pairs[] = {
        {"Label", L"DUILabel"},         {"Button", L"DUIButton"},       {"CheckBox", L"DUICheckBox"},
        {"RadioBox", L"DUIRadioBox"},   {"Slider", L"DUISlider"},       {"Progress", L"DUIProgress"},
        {"GroupBox", L"DUIGroupBox"},   {"TabButton", L"DUITabButton"}, {"ImageControl", L"DUIImageControl"},
    };
    for (const auto& p : pairs)
        if (strcmp(p.element, element) == 0) return p.cls;
    return nullptr;
}

}  // namespace

bool ZDUI_Manager::UpdateSkinInfo(LPCWSTR skinFile, LPCWSTR windowName) {
    if (skinFile == nullptr || windowName == nullptr) return false;
    TiXmlDocument document;
    if (!skin::LoadSkinDocument(skinFile, document)) return false;
    TiXmlElement* window = skin::FindWindowElement(document, windowName);
    if (window == nullptr) return false;
    // Set before the walk, so a control that asks for GetResPath during its update gets the new
    // folder. Without the attribute the former path stays.
    if (const char* common = window->Attribute("CommonPath")) SetCommonPath(skin::FromUtf8(common));

    for (TiXmlElement* element = window->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        const wchar_t* cls = RestyledClass(element->Value());
        if (cls == nullptr) continue;
        const char* id = element->Attribute("id");
        // A missing or non-numeric id counts as 0.
        ZDUI_Control* control = GetControlFromID(id != nullptr ? (UINT)strtoul(id, nullptr, 10) : 0);
        // The id alone is not enough: a Button element does not restyle a label that has the same
        // id.
        if (control == nullptr || wcscmp(control->GetClass(), cls) != 0) continue;
        for (TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
            control->UpdateSkinInfo(skin::FromUtf8(a->Name()), skin::FromUtf8(a->Value()));
        control->UpdateControl();
    }
    return true;
}

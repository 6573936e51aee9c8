// The settings panel's objects page (template IDD_OBJECTS_TAB).
#pragma once

#include "settings/dark_page.h"
#include "settings/settings_resource.h"

class CChildSetView_TabDlg_ObjSel : public SettingsDarkPage {
public:
    enum { IDD = IDD_OBJECTS_TAB };
    CChildSetView_TabDlg_ObjSel() : SettingsDarkPage(IDD) {}
};

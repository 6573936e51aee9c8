// The settings panel's beautify page (template IDD_BEAUTIFY_TAB).
#pragma once

#include "settings/dark_page.h"
#include "settings/settings_resource.h"

class CFaceMaskDlg : public SettingsDarkPage {
public:
    enum { IDD = IDD_BEAUTIFY_TAB };
    CFaceMaskDlg() : SettingsDarkPage(IDD) {}
};

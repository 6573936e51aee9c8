// The settings panel's backgrounds page (template IDD_BACKGROUNDS_TAB).
#pragma once

#include "settings/dark_page.h"
#include "settings/settings_resource.h"

class CChlidSetView_TabDlg_VerticalBK : public SettingsDarkPage {
public:
    enum { IDD = IDD_BACKGROUNDS_TAB };
    CChlidSetView_TabDlg_VerticalBK() : SettingsDarkPage(IDD) {}
};

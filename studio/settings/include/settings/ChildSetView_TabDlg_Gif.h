// The settings panel's stickers page (template IDD_STICKERS_TAB).
#pragma once

#include "settings/dark_page.h"
#include "settings/settings_resource.h"

class ChildSetView_TabDlg_Gif : public SettingsDarkPage {
public:
    enum { IDD = IDD_STICKERS_TAB };
    ChildSetView_TabDlg_Gif() : SettingsDarkPage(IDD) {}
};

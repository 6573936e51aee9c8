// Resource ids of the settings panel's dialog templates (settings_panel.rc).
#pragma once

#define IDD_SETTINGS_PANEL 131
#define IDD_BACKGROUNDS_TAB 181
#define IDD_STICKERS_TAB 204
#define IDD_OBJECTS_TAB 207
#define IDD_BEAUTIFY_TAB 211

// Resource ids of the controls' own dialog templates (res/studio_controls.rc).
#pragma once

#define IDD_QELCUSTOM_DIALOG 216
#define IDC_QELCUSTOM_CLOSE 1011

// Resource ids of ZDControls.dll (also read by the resource compiler).
#pragma once

#define IDB_ZDMFC_COMBO_BUTTON 2004

// Default bitmaps of the skinned standard controls.
#define IDB_ZDMFC_BUTTON 2001
#define IDB_ZDMFC_CHECK_BOX 2002
#define IDB_ZDMFC_RADIO_BOX 2003
#define IDB_ZDMFC_SCROLL_BAR 2006

// The default skin of the drawn dialog frame (ZDMFC_Window).
#define IDB_ZDMFC_FRAME_SKIN 2000
#define IDB_ZDMFC_SLIDER 2005
#define IDB_ZDMFC_TAB 2007

// The message box: its dialog template (sized at run time) and window icon.
#define IDD_ZDMFC_MSGBOX 2008
#define IDI_ZDMFC_MSGBOX 2009

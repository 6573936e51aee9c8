// Resource ids of ZDControls.dll (also read by the resource compiler).
#pragma once

#define IDB_ZDMFC_COMBO_BUTTON 2004

// Default bitmaps of the skinned standard controls.
#define IDB_ZDMFC_BUTTON 2001
#define IDB_ZDMFC_CHECK_BOX 2002
#define IDB_ZDMFC_RADIO_BOX 2003
#define IDB_ZDMFC_SCROLL_BAR 2006

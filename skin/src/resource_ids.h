// Resource ids of ZDControls.dll (also read by the resource compiler).
#pragma once

#define IDB_ZDMFC_COMBO_BUTTON 2004

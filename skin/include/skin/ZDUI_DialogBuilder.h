// Builds the window-less controls of one window of a skin XML file into a manager.
#pragma once

#include "afxwin.h"

class ZDUI_Manager;

class AFX_EXT_CLASS ZDUI_DialogBuilder {
public:
    ZDUI_DialogBuilder();

    // True when the window element was found (its controls are then in the manager);
    // false, with nothing changed, for null arguments, a file that does not load or
    // parse, or a missing "skin" or window element.
    bool Create(LPCWSTR skinFile, LPCWSTR windowName, ZDUI_Manager* manager);

private:
    ZDUI_Manager* m_pManager;  // borrowed
};

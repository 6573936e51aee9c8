// A window that hands its menus' measure and draw messages to a ZDMenu, as the
// studio's main window does, and keeps what they carried; and the help menu's shape.
#pragma once

#include <vector>

#include "controls/ZDMenu.h"
#include "recording_parent.h"

class MenuOwner : public RecordingParent {
public:
    ZDMenu* menu = nullptr;
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A top level with one popup: two items, a separator, a checked item and a disabled one.
void BuildHelpMenu(ZDMenu& menu);

// The thumbnail grids' pictures that cannot be read while the studio starts.
// Such a picture is left out of its grid and its name noted here instead of
// raising a box of its own: boxes raised while the panels are made come before
// the window is drawn, unfocused, one per file, and hold the start up. The main
// window tells the names once, after it is drawn.
#pragma once

#include <afx.h>

#include <vector>

class StartupPictureReport {
public:
    // From now on the grids note what they cannot read instead of telling it.
    static void Begin();
    static bool Active();
    static void Note(const CString& name);
    // Stops noting; the names noted, in order. The grids tell each failure
    // themselves again.
    static std::vector<CString> End();
    // The one message for the names: every name (up to a screenful) on its own line.
    static CString MessageFor(const std::vector<CString>& names);
};

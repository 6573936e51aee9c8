// A top-level window that holds the music tab the way the settings panel does:
// the tab created hidden from template 165 as its child, then moved, sized and
// shown.
#pragma once

#include <afxwin.h>

#include <memory>

#include "music/music_tab.h"

namespace musictest {

class TabHost {
public:
    static const int kWidth = 760;
    static const int kHeight = 820;

    // The window at (x, y) of the screen; the tab fills it.
    TabHost(int x = 40, int y = 40);
    ~TabHost();
    TabHost(const TabHost&) = delete;
    TabHost& operator=(const TabHost&) = delete;

    ChlidSetView_Mp3Dlg& Tab() { return *m_tab; }
    HWND Window() const { return m_window; }
    // Destroys the tab (its window, then the object) before the host goes.
    void DestroyTab();

    // A click on the tab's client point (a window-less skin control there).
    void Click(int x, int y);
    // A double-click on the song list's row (its name cell).
    void DoubleClickRow(int row);
    // A double-click on the list below the last row.
    void DoubleClickBesideRows();

private:
    HWND m_window;
    std::unique_ptr<ChlidSetView_Mp3Dlg> m_tab;
};

}  // namespace musictest

// A skinned dialog for the tests: records the skin notifications it gets (with
// the check state the control had at that moment) and paints a dark background.
#pragma once

#include <functional>
#include <vector>

#include "skin/ZDUI_CheckBox.h"
#include "skin/ZDUI_Dialog.h"

class HostDialog : public ZDUI_Dialog {
public:
    struct Notice {
        UINT id;
        ZDUI_Control* control;
        bool checkedBefore;
    };

    HostDialog();
    // Creates the dialog (hidden) from the test template and sizes its client area.
    bool Open(int clientWidth, int clientHeight);

    void DoPaint(CDC* pDC, const CRect& clip) override;
    void DuiMessageHandler(UINT nID, ZDUI_Control* pControl) override;

    // Sends a mouse message at (x, y) in client coordinates.
    LRESULT Mouse(UINT message, int x, int y);
    // Click = press and release at the same point.
    void Click(int x, int y);

    std::vector<Notice> notices;
    std::function<void(UINT, ZDUI_Control*)> onNotice;  // runs inside the handler
    COLORREF background = RGB(0x1D, 0x1D, 0x1D);
};

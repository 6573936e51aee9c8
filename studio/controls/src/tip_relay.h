// Tooltips of the controls see the mouse through the controls' PreTranslateMessage.
#pragma once

#include "afxcmn.h"

namespace controls {

// Passes moves, presses and releases of the left button on to the tooltip.
inline void RelayMouseToTip(CToolTipCtrl& tip, MSG* pMsg) {
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP)
        tip.RelayEvent(pMsg);
}

}  // namespace controls

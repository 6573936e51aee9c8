// The owner-draw request a control or menu gets, aimed at a test's canvas.
#pragma once

#include "canvas.h"

// Drawing item 0 over the whole canvas; the caller sets item, state and data.
inline DRAWITEMSTRUCT DrawRequest(UINT type, HWND item, Canvas& canvas) {
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = type;
    dis.hwndItem = item;
    dis.hDC = canvas->m_hDC;
    dis.rcItem = CRect(0, 0, canvas.width(), canvas.height());
    return dis;
}

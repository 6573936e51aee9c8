// The output window: a borderless 1080 x 1920 pop-up at screen position
// (1920, 0), the portrait monitor right of a 1920-pixel-wide primary monitor.
// The keying engine paints the whole canvas into it; keys pressed while it is
// active do nothing.
#pragma once

#include "afxdialogex.h"

class CFullScreenDlg : public CDialogEx {
public:
    explicit CFullScreenDlg(CWnd* pParent = nullptr);

    // Swallows every WM_KEYDOWN.
    BOOL PreTranslateMessage(MSG* pMsg) override;
};

/*
 * Hosts skin controls in a hidden dialog, feeds them synthetic mouse messages and records the
 * notifications that come back.
 */
#include "host_dialog.h"

#include "host_dialog_res.h"

HostDialog::HostDialog() : ZDUI_Dialog(IDD_SKIN_HOST) {}

bool HostDialog::Open(int clientWidth, int clientHeight) {
    if (!Create(IDD_SKIN_HOST, nullptr)) return false;
    // Grows the wanted client size by the borders and caption of the dialog's actual styles.
    CRect rect(0, 0, clientWidth, clientHeight);
    ::AdjustWindowRectEx(&rect, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void HostDialog::DoPaint(CDC* pDC, const CRect& clip) {
    pDC->FillSolidRect(&clip, background);
}

void HostDialog::DuiMessageHandler(UINT nID, ZDUI_Control* pControl) {
    ZDUI_CheckBox* box = dynamic_cast<ZDUI_CheckBox*>(pControl);
    // Recorded before onNotice runs, so a callback that changes the check state does not alter the
    // entry.
    notices.push_back({nID, pControl, box != nullptr && box->GetCheck()});
    if (onNotice) onNotice(nID, pControl);
}

LRESULT HostDialog::Mouse(UINT message, int x, int y) {
    // SendMessage returns after handling, so notices can be checked at once.
    return SendMessage(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
}

void HostDialog::Click(int x, int y) {
    Mouse(WM_LBUTTONDOWN, x, y);
    Mouse(WM_LBUTTONUP, x, y);
}

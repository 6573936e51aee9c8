#include "settings/dark_page.h"

BEGIN_MESSAGE_MAP(SettingsDarkPage, CDialogEx)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL SettingsDarkPage::PreTranslateMessage(MSG* pMsg) {
    // Esc and Enter would end the dialog and leave a hole in the panel.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) return TRUE;
    return CDialogEx::PreTranslateMessage(pMsg);
}

BOOL SettingsDarkPage::OnEraseBkgnd(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kPageColor);
    return TRUE;
}

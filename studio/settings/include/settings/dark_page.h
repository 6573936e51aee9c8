// The common ground of the panel's own pages: a borderless child dialog on the
// panel's page colour (0x1D1D1D) that ignores Esc and Enter like the panel.
#pragma once

#include <afxdialogex.h>

class SettingsDarkPage : public CDialogEx {
public:
    static constexpr COLORREF kPageColor = RGB(0x1D, 0x1D, 0x1D);

    explicit SettingsDarkPage(UINT templateId) : CDialogEx(templateId) {}
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

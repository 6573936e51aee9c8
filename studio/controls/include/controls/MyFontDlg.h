// CMyFontDlg: the system font dialog shown with our own template,
// "IDD_MYFONTDIALOG", and started from the given LOGFONT.
#pragma once

#include "afxdlgs.h"

class CMyFontDlg : public CFontDialog {
    DECLARE_DYNAMIC(CMyFontDlg)
public:
    explicit CMyFontDlg(LPLOGFONT lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                        CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
    ~CMyFontDlg() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

protected:
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

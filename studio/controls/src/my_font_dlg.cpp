// CMyFontDlg: the system font dialog over our own template.
#include "controls/MyFontDlg.h"

// Shows the common font dialog with a custom template, which DoModal puts into m_cf before the
// base class opens the dialog.
IMPLEMENT_DYNAMIC(CMyFontDlg, CFontDialog)

BEGIN_MESSAGE_MAP(CMyFontDlg, CFontDialog)
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CMyFontDlg::CMyFontDlg(LPLOGFONT lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : CFontDialog(lplfInitial, dwFlags, pdcPrinter, pParentWnd) {}

CMyFontDlg::~CMyFontDlg() = default;

INT_PTR CMyFontDlg::DoModal() {
    // CF_INITTOLOGFONTSTRUCT preselects the font from the LOGFONT; CF_ENABLETEMPLATE makes the
    // dialog read lpTemplateName, so flag and name belong together.
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT | CF_ENABLETEMPLATE;
    m_cf.lpTemplateName = L"IDD_MYFONTDIALOG";
    return CFontDialog::DoModal();
}

BOOL CMyFontDlg::OnInitDialog() {
    CFontDialog::OnInitDialog();
    return TRUE;
}

void CMyFontDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    CFontDialog::OnSysCommand(nID, lParam);
}

// CDialogEx: a dialog with an optional solid background colour.
#pragma once

#include "afxwin.h"

class QELMFC_API CDialogEx : public CDialog {
    DECLARE_DYNAMIC(CDialogEx)
public:
    CDialogEx();
    CDialogEx(UINT nIDTemplate, CWnd* pParent = nullptr);
    CDialogEx(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialogEx() override;

    // Fills the dialog (and the background of its static controls) with the colour.
    void SetBackgroundColor(COLORREF color, BOOL bRepaint = TRUE);

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

protected:
    HBRUSH m_brBkgr;
    COLORREF m_clrBkgr;

    DECLARE_MESSAGE_MAP()
};

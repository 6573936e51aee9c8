// CDialogEx: the background colour.
#include "afx_internal.h"
#include "afxdialogex.h"

// Gives a dialog a solid background by keeping one brush and its colour in step.
// SetBackgroundColor replaces both, and the erase and control colour handlers use them; while no
// brush exists, both handlers defer to CDialog.
IMPLEMENT_DYNAMIC(CDialogEx, CDialog)

BEGIN_MESSAGE_MAP(CDialogEx, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDialogEx::CDialogEx() : m_brBkgr(nullptr), m_clrBkgr(0) {}

CDialogEx::CDialogEx(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_brBkgr(nullptr), m_clrBkgr(0) {}

CDialogEx::CDialogEx(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : CDialog(lpszTemplateName, pParentWnd), m_brBkgr(nullptr), m_clrBkgr(0) {}

CDialogEx::~CDialogEx() {
    // The object owns the brush that it hands out from OnCtlColor, so it is freed here.
    if (m_brBkgr != nullptr) ::DeleteObject(m_brBkgr);
}

void CDialogEx::SetBackgroundColor(COLORREF color, BOOL bRepaint) {
    if (m_brBkgr != nullptr) ::DeleteObject(m_brBkgr);
    m_brBkgr = ::CreateSolidBrush(color);
    m_clrBkgr = color;
    // RDW_ALLCHILDREN is needed because static controls also paint with this brush.
    if (bRepaint && m_hWnd != nullptr) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

BOOL CDialogEx::OnEraseBkgnd(CDC* pDC) {
    if (m_brBkgr == nullptr) return CDialog::OnEraseBkgnd(pDC);
    CRect rc;
    GetClientRect(&rc);
    ::FillRect(pDC->GetSafeHdc(), &rc, m_brBkgr);
    // TRUE tells Windows that the background has been erased.
    return TRUE;
}

HBRUSH CDialogEx::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (m_brBkgr != nullptr && (nCtlColor == CTLCOLOR_DLG || nCtlColor == CTLCOLOR_STATIC)) {
        // A control that colours itself (reflected colour) keeps its own colours.
        LRESULT lResult = 0;
        if (pWnd != nullptr && pWnd->m_hWnd != m_hWnd && ReflectLastMsg(pWnd->m_hWnd, &lResult)) return (HBRUSH)lResult;
        // The text background must match the brush, or the text would stand in boxes of another
        // colour.
        pDC->SetBkColor(m_clrBkgr);
        return m_brBkgr;
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

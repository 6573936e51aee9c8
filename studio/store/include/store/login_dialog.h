// The login dialog: the store's login page in an HTML view. The program offers
// it but never opens it; the login users see runs in the store page.
#pragma once

#include <afxdialogex.h>
#include <afxhtml.h>

// The HTML view of the login page: its dispatch map is the page's window.external.
class CWndHtml : public CHtmlView {
public:
    CWndHtml();

    void OnInitialUpdate() override;
    HRESULT OnGetExternal(LPDISPATCH* lppDispatch) override;
    void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, CByteArray& baPostedData,
                           LPCTSTR lpszHeaders, BOOL* pbCancel) override;

    // window.external.init(): nothing.
    void init();
    // window.external.function01(a, b): TRUE.
    BOOL function01(long a, long b);

    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnSize(UINT nType, int cx, int cy);

protected:
    DECLARE_MESSAGE_MAP()
    DECLARE_DISPATCH_MAP()
};

class CChlidLoginDlg : public CDialogEx {
public:
    enum { IDD = 209 };
    explicit CChlidLoginDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    CWndHtml* GetHtmlView() const { return m_pHtmlView; }

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

protected:
    CWndHtml* m_pHtmlView;  // deletes itself with its window
    RECT m_rcClient;
    bool m_bViewReady;

    DECLARE_MESSAGE_MAP()
};

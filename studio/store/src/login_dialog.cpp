/*
 * Shows the login page in a dialog through an embedded CHtmlView. OnInitDialog creates the view
 * and sends it to the login address, and OnSize keeps it as large as the dialog. Scripts of the
 * page reach init and function01 as window.external, which OnGetExternal answers with the view's
 * own dispatch interface.
 */
#include "store/login_dialog.h"

#include "store/store_settings.h"

// --- the view -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWndHtml, CHtmlView)
    ON_WM_MOUSEACTIVATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CWndHtml, CHtmlView)
    DISP_FUNCTION(CWndHtml, "init", init, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CWndHtml, "function01", function01, VT_BOOL, VTS_I4 VTS_I4)
END_DISPATCH_MAP()

CWndHtml::CWndHtml() { EnableAutomation(); }

void CWndHtml::OnInitialUpdate() {
    AfxEnableControlContainer();
    SetSilent(TRUE);
}

// TRUE adds a reference for the caller to release. The interface exists because the constructor
// called EnableAutomation.
HRESULT CWndHtml::OnGetExternal(LPDISPATCH* lppDispatch) {
    *lppDispatch = GetIDispatch(TRUE);
    return *lppDispatch ? S_OK : S_FALSE;
}

void CWndHtml::OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName,
                                 CByteArray& baPostedData, LPCTSTR lpszHeaders, BOOL* pbCancel) {
    (void)nFlags;
    (void)lpszTargetFrameName;
    (void)baPostedData;
    (void)lpszHeaders;
    // A download link is recognised, but every navigation goes on.
    CString url = lpszURL;
    if (url.Find(L"download?") >= 0) {
    }
    *pbCancel = FALSE;
}

void CWndHtml::init() {}

BOOL CWndHtml::function01(long a, long b) {
    (void)a;
    (void)b;
    return TRUE;
}

// Goes straight to CWnd, past CView's version, which deals with a parent frame and its active
// view; the parent here is a dialog.
int CWndHtml::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void CWndHtml::OnSize(UINT nType, int cx, int cy) { CHtmlView::OnSize(nType, cx, cy); }

// --- the dialog -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CChlidLoginDlg, CDialogEx)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CChlidLoginDlg::CChlidLoginDlg(CWnd* pParent)
    : CDialogEx(IDD, pParent), m_pHtmlView(nullptr), m_rcClient{0, 0, 0, 0}, m_bViewReady(false) {}

BOOL CChlidLoginDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    // Must come from the heap: a CView deletes itself when its window is destroyed, so the dialog
    // has no delete for a view that was created.
    m_pHtmlView = new CWndHtml;
    if (!m_pHtmlView->Create(AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 6060)) {
        delete m_pHtmlView;
        m_pHtmlView = nullptr;
        return TRUE;
    }
    m_pHtmlView->Navigate2(StoreSettings::LoginUrl());
    m_pHtmlView->Refresh2((int)3);
    m_pHtmlView->SetSilent(TRUE);
    // Set last, so a WM_SIZE that arrives earlier does not move a half-made view. The view is
    // created with no size and gets one from the first OnSize after this.
    m_bViewReady = true;
    return TRUE;
}

void CChlidLoginDlg::OnSize(UINT nType, int cx, int cy) {
    CDialogEx::OnSize(nType, cx, cy);
    GetClientRect(&m_rcClient);
    if (m_bViewReady && m_pHtmlView != nullptr) m_pHtmlView->MoveWindow(0, 0, cx, cy, TRUE);
}

// BeginPaint and EndPaint mark the window as painted; without them Windows would keep sending
// WM_PAINT.
void CChlidLoginDlg::OnPaint() {
    PAINTSTRUCT ps;
    BeginPaint(&ps);
    EndPaint(&ps);
}

BOOL CChlidLoginDlg::OnEraseBkgnd(CDC* pDC) {
    (void)pDC;
    // Reports the background as erased, so it does not flash under the view when the dialog is
    // resized.
    return TRUE;
}

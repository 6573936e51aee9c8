// CDialog: dialogs from resource templates, modal (with the layer's modal loop)
// or modeless.
#include "afx_internal.h"

using namespace qelmfc;

// Runs resource-template dialogs in both modal and modeless form on windows created with
// CreateDialogIndirectParam. The Create overloads and DoModal all reach CreateDlgIndirect, which
// ties the new window to the C++ object through the window creation hook. DoModal then supplies
// the modality itself: it disables the owner, runs the layer's message loop until EndDialog stops
// it, and destroys the window. WM_INITDIALOG goes through HandleInitDialog to OnInitDialog, where
// UpdateData moves member values to the controls; OnOK moves them back.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {

// The dialog procedure sees only what the window procedure passes on (Default):
// everything is left to the dialog manager's default processing.
INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM) {
    // FALSE reports the message as not handled, so the dialog manager carries on with its own
    // processing.
    return FALSE;
}

// Writes *phInst only on success, so a caller's preset instance survives a failed lookup. Memory
// from LockResource belongs to the loaded module and is not freed.
LPCDLGTEMPLATE LoadTemplate(LPCTSTR lpszTemplateName, HINSTANCE* phInst) {
    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    HRSRC hRes = ::FindResource(hInst, lpszTemplateName, RT_DIALOG);
    if (hRes == nullptr) return nullptr;
    HGLOBAL hGlobal = ::LoadResource(hInst, hRes);
    if (hGlobal == nullptr) return nullptr;
    *phInst = hInst;
    return (LPCDLGTEMPLATE)::LockResource(hGlobal);
}

}  // namespace

CDialog::CDialog()
    : m_lpszTemplateName(nullptr), m_nIDHelp(0), m_lpDialogTemplate(nullptr), m_pParentWnd(nullptr) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_nIDHelp(0), m_lpDialogTemplate(nullptr), m_pParentWnd(pParentWnd) {
    if (IS_INTRESOURCE(lpszTemplateName)) m_nIDHelp = (UINT)(UINT_PTR)lpszTemplateName;
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDHelp(nIDTemplate), m_lpDialogTemplate(nullptr),
      m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    // The window is destroyed only if the permanent handle map still names this object as its
    // owner.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst) {
    if (lpDialogTemplate == nullptr) return FALSE;
    if (hInst == nullptr) hInst = AfxGetResourceHandle();
    InitCommonControlsOnce();
    // The hook must be in place around the create call, because WM_INITDIALOG is sent before
    // CreateDialogIndirectParam returns and has to reach this object's message map.
    HookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParam(hInst, lpDialogTemplate, pParentWnd->GetSafeHwnd(), &AfxDlgProc, 0);
    bool attached = UnhookWindowCreate();
    if (hWnd == nullptr) return FALSE;
    // A window that did not get attached has no object to run it, so it is destroyed and reported
    // as a failure.
    if (!attached) {
        ::DestroyWindow(hWnd);
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    m_lpszTemplateName = lpszTemplateName;
    // A help ID that is already set is kept; a template named by a string supplies none.
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0) m_nIDHelp = (UINT)(UINT_PTR)lpszTemplateName;
    HINSTANCE hInst = nullptr;
    LPCDLGTEMPLATE tmpl = LoadTemplate(lpszTemplateName, &hInst);
    return CreateIndirect(tmpl, pParentWnd, hInst);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst) {
    if (pParentWnd == nullptr) {
        CWnd* pMain = AfxGetMainWnd();
        // When the dialog is itself the main window, it must not become its own parent.
        if (pMain != this) pParentWnd = pMain;
    }
    m_pParentWnd = pParentWnd;
    return CreateDlgIndirect(lpDialogTemplate, pParentWnd, hInst);
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    return TRUE;
}

HWND CDialog::PreModal() {
    CWnd* pParent = m_pParentWnd;
    if (pParent == nullptr) {
        CWnd* pMain = AfxGetMainWnd();
        if (pMain != this) pParent = pMain;
    }
    HWND hWnd = pParent->GetSafeHwnd();
    // A modal dialog is owned by the top-level window of its parent.
    while (hWnd != nullptr && (::GetWindowLongPtr(hWnd, GWL_STYLE) & WS_CHILD)) hWnd = ::GetParent(hWnd);
    return hWnd;
}

INT_PTR CDialog::DoModal() {
    HINSTANCE hInst = AfxGetResourceHandle();
    LPCDLGTEMPLATE tmpl = m_lpDialogTemplate;
    // A template given to InitModalIndirect takes precedence over the resource name.
    if (tmpl == nullptr && m_lpszTemplateName != nullptr) tmpl = LoadTemplate(m_lpszTemplateName, &hInst);
    if (tmpl == nullptr) return -1;

    HWND hWndParent = PreModal();
    BOOL bEnableParent = FALSE;
    // An owner that was already disabled is left alone, so the end of this dialog does not enable
    // a window that somebody else had disabled.
    if (hWndParent != nullptr && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent)) {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = TRUE;
    }

    // This result stands if the window cannot be created.
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    if (CreateDlgIndirect(tmpl, CWnd::FromHandle(hWndParent), hInst)) {
        // EndDialog may already have been called from OnInitDialog.
        if (m_nFlags & WF_CONTINUEMODAL) RunModalLoop(MLF_SHOWONIDLE);
        if (m_hWnd != nullptr)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    m_nFlags &= ~WF_CONTINUEMODAL;
    // The owner is enabled before the dialog is destroyed; otherwise Windows could not activate it
    // and might bring another application forward.
    if (bEnableParent) ::EnableWindow(hWndParent, TRUE);
    if (hWndParent != nullptr && m_hWnd != nullptr && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndParent);
    if (m_hWnd != nullptr) DestroyWindow();
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
    // A modeless dialog has neither flag set, so there is no loop to end.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
    if (m_hWnd != nullptr) ::EndDialog(m_hWnd, nResult);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    // The dialog manager (and a common dialog's own procedure) initialise first.
    Default();
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // Failed validation leaves the dialog open so that the user can correct the input.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // Keyboard and mouse input for this dialog or its controls goes through the
    // dialog manager: Tab moves the focus, Enter is IDOK, Esc is IDCANCEL.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_MOUSELAST) return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
    return ::IsDialogMessage(m_hWnd, pMsg);
}

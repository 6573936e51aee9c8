/*
 * Runs the updater as one modal MFC dialog and exits when it closes.
 */
#include "updater/updater_app.h"

#include <commctrl.h>

#include "updater/updater_dlg.h"

CQelUpdaterApp theApp;

CQelUpdaterApp::CQelUpdaterApp() {
    m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

BOOL CQelUpdaterApp::InitInstance() {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    AfxEnableControlContainer();

    CQelUpdaterDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    // FALSE makes MFC quit instead of entering the main message loop.
    return FALSE;
}

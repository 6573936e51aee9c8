/*
 * Registers an extension DLL with MFC while it loads and implements its edit and dialog classes
 * and some lookup functions, which answer from the DLL's side about window handles, the
 * application object and string resources.
 */
#include "ext_control.h"

static AFX_EXTENSION_MODULE g_extModule = {};

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(g_extModule, hInstance)) return FALSE;
        // Adds the DLL to MFC's resource search chain, where LoadString can find the greeting.
        new CDynLinkLibrary(g_extModule);
    } else if (dwReason == DLL_PROCESS_DETACH) {
        AfxTermExtensionModule(g_extModule);
    }
    return TRUE;
}

IMPLEMENT_DYNAMIC(CExtEdit, CEdit)
IMPLEMENT_DYNAMIC(CExtPanel, CDialog)

BEGIN_MESSAGE_MAP(CExtEdit, CEdit)
    ON_CONTROL_REFLECT(EN_CHANGE, OnChangeReflect)
END_MESSAGE_MAP()

BOOL CExtEdit::CreateIn(CWnd* pParent, UINT nID) {
    return Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(5, 5, 150, 25), pParent, nID);
}

void CExtEdit::OnChangeReflect() {
    ++m_nChanges;
}

CWnd* ExtLookupPermanent(HWND hWnd) {
    return CWnd::FromHandlePermanent(hWnd);
}

CWinApp* ExtGetApp() {
    return AfxGetApp();
}

CString ExtLoadGreeting() {
    CString s;
    s.LoadString(IDS_EXT_GREETING);
    return s;
}

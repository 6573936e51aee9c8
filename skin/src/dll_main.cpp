// ZDControls.dll: an extension DLL of the application layer.
#include "afxwin.h"

static AFX_EXTENSION_MODULE g_skinModule = {};

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
    if (dwReason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(g_skinModule, hInstance)) return FALSE;
        // Not a leak: the object links this DLL into MFC's resource search, and
        // AfxTermExtensionModule deletes it at detach.
        new CDynLinkLibrary(g_skinModule);
    } else if (dwReason == DLL_PROCESS_DETACH) {
        AfxTermExtensionModule(g_skinModule);
    }
    return TRUE;
}

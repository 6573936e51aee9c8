// A program whose entry point is the layer's WinMain: the application object
// starts, sees its instance and command line, and its ExitInstance code becomes
// the program's exit code (0 when every check held).
#include <stdio.h>

#include "afxwin.h"

namespace {

class CEntryApp : public CWinApp {
public:
    int m_nFailures = 0;
    void Check(bool ok, const char* what) {
        if (!ok) {
            ++m_nFailures;
            printf("failed: %s\n", what);
        }
    }
    BOOL InitInstance() override {
        Check(AfxGetApp() == this, "AfxGetApp is the application object");
        Check(m_hInstance == ::GetModuleHandle(nullptr), "m_hInstance is the program");
        Check(m_lpCmdLine != nullptr && wcscmp(m_lpCmdLine, L"--first \"second arg\"") == 0, "command line without the program");
        Check(wcscmp(m_pszExeName, L"mfc_winmain_test") == 0, "m_pszExeName");
        return FALSE;  // no main window: straight to ExitInstance
    }
    int ExitInstance() override {
        printf("%d passed, %d failed\n", 4 - m_nFailures, m_nFailures);
        return m_nFailures;
    }
};
CEntryApp theApp;

}  // namespace

// The application object of Qelmora-Video.exe: one instance at a time, the
// popup-menu restyling hook, COM and GDI+, then the whole program inside the
// main window's modal loop.
#pragma once

#include <afxwin.h>

class CQelmoraVideoApp : public CWinApp {
public:
    CQelmoraVideoApp();

    BOOL InitInstance() override;
    int ExitInstance() override;
    // Enter and Esc are swallowed for every window of the thread.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    HANDLE m_hMutex;  // marks the running instance
};

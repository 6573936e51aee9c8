// The updater's application object: runs the dialog and ends.
#pragma once

#include <afxwin.h>

class CQelUpdaterApp : public CWinApp {
public:
    CQelUpdaterApp();
    BOOL InitInstance() override;

};

extern CQelUpdaterApp theApp;

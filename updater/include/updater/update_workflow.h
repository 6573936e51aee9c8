// The update: end the main program, download and check every changed file, put
// them in place, and repeat failed attempts.
#pragma once

#include <afxwin.h>

class CQelUpdaterDlg;

// The update worker, started by the button: up to 101 attempts. Exit code 0.
UINT AFX_CDECL UpdateThread(LPVOID dialog);
// One attempt: true when every file has been replaced (WM_UPDATE_FINISHED posted).
bool DownloadAllFiles(CQelUpdaterDlg* dialog);
// Deletes the folder with everything in it (a link or junction in it is removed,
// never what it leads to); always TRUE.
BOOL DeleteDirectoryTree(CString folder);

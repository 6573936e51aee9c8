// Whether an update is due: the version file against the version database, and
// the list of files of all newer versions.
#pragma once

#include <afxwin.h>

class CQelUpdaterDlg;

// The check worker, started when the dialog opens: up to 100 attempts of
// CheckForUpdate, 500 ms apart. Exit code 40.
UINT AFX_CDECL CheckUpdateThread(LPVOID dialog);
// One check attempt: true when it came to a result (no newer version, or a newer
// one shown with the button enabled).
bool CheckForUpdate(CQelUpdaterDlg* dialog);
// Fills the dialog's version, product id, download base URL and file map from
// the database; true when a newer version has at least one file.
bool CollectUpdateFiles(CQelUpdaterDlg* dialog);

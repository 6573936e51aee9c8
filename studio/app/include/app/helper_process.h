// Helper programs the main window starts from its working directory. Each is
// named by its full path in that directory (never searched for on the path)
// and started only when it is there.
#pragma once

#include <afx.h>

// The file's full path in the working directory.
CString WorkingDirectoryFile(LPCWSTR name);

// Runs the batch file through the system folder's cmd.exe, hidden, inside a
// job object; when it still runs after `limitMs` the whole job (the batch and
// every program it started) is ended. Returns false when the file is missing
// or could not be started.
bool RunBatchHidden(const CString& batchPath, DWORD limitMs);

// Starts the program shown (shell verb "open") in its own folder. False when
// it is missing or did not start.
bool OpenProgram(HWND owner, const CString& programPath);

// Runs the program hidden with `parameters` and waits at most `limitMs` for
// its exit code. A program still running then is ended (with everything it
// started) and 0 is returned; so is 0 for a missing program.
DWORD RunProgramForExitCode(const CString& programPath, LPCWSTR parameters, DWORD limitMs);

// One file's HTTP GET into a temporary file, with its size and progress shown in
// the file's row of the dialog's list.
#pragma once

#include <afx.h>

class CQelUpdaterDlg;

// "1023 b", "1 kb", "1.00 mb": the size text of column 1 for an expected length.
CString DownloadSizeText(unsigned int length);
// "Progress 37 %": the progress text of column 2.
CString DownloadProgressText(unsigned long long received, unsigned int length);

// Fetches url into tempPath: 1 when the body has arrived and the file exists, 0 on
// every failure (shown in the status line as an error when the connection fails
// or breaks). httpStatus, when given, receives the response's status code (-1:
// none, or one the server marked as not found). A body longer than maxBytes is
// not taken in full: its first maxBytes + 1 bytes are kept and 1 is returned at
// once, so that the size check refuses the file without the rest being written.
int DownloadFile(const CString& tempPath, const CString& url, CQelUpdaterDlg* dialog, int row,
                 int* httpStatus = nullptr, unsigned long long maxBytes = ~0ull);

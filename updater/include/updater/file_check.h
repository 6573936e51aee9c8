// What the update checks of a downloaded file before it goes in place.
#pragma once

#include <afx.h>

// The file's size in bytes from its file status (low 32 bits); -1 when it has none.
int QueryFileSize(CString path);
// The file's MD5 in lower-case hexadecimal; empty when it cannot be read.
CString FileMD5(const CString& path);

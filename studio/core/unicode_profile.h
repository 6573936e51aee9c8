// Settings files that keep every character. The profile functions create a new
// file in the ANSI code page, where a name such as "🎤.png" comes back as "?";
// a file that starts with the UTF-16 byte-order mark is read and written by
// them in UTF-16 instead.
#pragma once

#include <afx.h>

// Before `value` is written into the file: a missing file is created holding
// only the UTF-16 LE byte-order mark; an ANSI file (no byte-order mark) is
// turned into UTF-16 LE with its text kept when the value has characters the
// ANSI code page lacks. Any other file is left as it is.
void PrepareSettingsFile(LPCWSTR file, const CString& value);

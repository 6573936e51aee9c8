// The version file ".//version" beside the installed program: section "Porject"
// names the main program, the installed version and the product id; section
// "Database" holds the version database's connection settings.
#pragma once

#include <afx.h>

namespace version_file {

// "NO" stands for a missing value in section "Porject".
extern const wchar_t kMissing[];

// A value of section "Porject" ("exeName", "version", "porjectName"), at most 259
// characters; "NO" when missing.
CString ReadProjectValue(const wchar_t* key);
// Writes key "version" of section "Porject".
bool WriteVersion(const CString& version);
// The ODBC connection string of the version database: "Connect" with the
// password of "Password" appended as PWD={...} (none when empty).
CString ConnectString();

}  // namespace version_file

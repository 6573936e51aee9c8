// Paths of the installation: what the version database may name, file names of
// rows, the main program's path.
#pragma once

#include <afx.h>

namespace install_paths {

// Whether a LocalFilePath of the database stays inside the program folder: not
// absolute, no drive or root, no ".." segment ("/" and "\" both separate).
bool IsInsideProgramFolder(const CString& localFilePath);
// The part of a path after its last "/" (the whole path without one).
CString FileNameOf(const CString& path);
// The path with every "/" turned into "\" and doubled separators made single.
CString WindowsPath(const CString& path);
// Whether an update may put a file at folder\relativePath: nothing is there
// yet, or a plain file, and no part of relativePath on the way to it is a
// reparse point. A folder (the user's materials, say) or a reparse point (a
// link or junction leading elsewhere, as the file or as a folder that holds it)
// is never written through or replaced.
bool IsReplaceableDestination(const CString& folder, const CString& relativePath);
// Creates every missing folder on the file's path (not the file itself).
void MakeFoldersFor(const CString& filePath);
// folder + "\" + exeName when exeName is a plain program file name (no
// separator, ending in ".exe"); empty otherwise.
CString MainProgramPath(const CString& folder, const CString& exeName);

}  // namespace install_paths

/*
 * Tests for folders and creates them through Win32 calls, and takes the file name from the end of
 * a path.
 */
#include "net/zip_utility.h"

BOOL FolderExists(CString path) {
    if (path.IsEmpty() || path[path.GetLength() - 1] != L'\\') path += L'\\';
    path += L"*.*";
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path, &found);
    if (search == INVALID_HANDLE_VALUE) return FALSE;
    FindClose(search);
    // An existing folder lists "." first.
    return (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE)) != 0;
}

BOOL CreatePath(const wchar_t* path) {
    CString full(path);
    if (full.IsEmpty()) return FALSE;
    wchar_t last = full[full.GetLength() - 1];
    // The loop below creates a folder only where it meets a separator, so the deepest one needs a
    // separator after it.
    if (last != L'\\' && last != L'/') full += L'\\';
    BOOL made = FALSE;
    // Each folder from the outermost in; the answer is that of the deepest.
    for (int i = 0; i < full.GetLength(); ++i) {
        if (full[i] == L'\\' || full[i] == L'/') made = CreateDirectoryW(full.Left(i), nullptr);
    }
    return made;
}

// ReverseFind gives -1 when there is no backslash, so Mid(0) keeps the whole text.
void GetFileNameFromPath(CString path, CString& name) { name = path.Mid(path.ReverseFind(L'\\') + 1); }

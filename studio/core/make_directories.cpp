/*
 * Creates a folder path level by level and tests a file extension.
 */
#include "media_import.h"

BOOL MakeDirectories(CString path) {
    // For "a\b\c" the loop tries "a\" and "a\b\"; the whole path follows after it.
    int position = path.Find(L'\\');
    while (position >= 0) {
        const CString prefix = path.Left(position + 1);
        if (GetFileAttributesW(prefix) == INVALID_FILE_ATTRIBUTES) CreateDirectoryW(prefix, nullptr);
        position = path.Find(L'\\', position + 1);
    }
    if (!path.IsEmpty() && GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) CreateDirectoryW(path, nullptr);
    return TRUE;
}

// Case counts: ".MPG" gives TRUE.
BOOL IsNotMpgExtension(const CString& extension) { return extension != L".mpg"; }

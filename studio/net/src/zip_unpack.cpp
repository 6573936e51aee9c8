#include "net/zip_utility.h"

#include <minizip/unzip.h>

#include <string.h>
#include <vector>

namespace {

// Entry names hold at most this many bytes, the terminator included.
const unsigned kEntryNameBuffer = 260;
// Entries are copied in pieces of this size, whatever size the archive claims.
const unsigned kCopyChunk = 64 * 1024;

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// A name that could reach outside the target folder: absolute, on a drive (or
// naming a stream), or with a ".." part.
bool IsHostileName(const CString& name) {
    if (name.IsEmpty()) return false;
    if (IsSeparator(name[0]) || name.Find(L':') >= 0) return true;
    int start = 0;
    for (int i = 0; i <= name.GetLength(); ++i) {
        if (i == name.GetLength() || IsSeparator(name[i])) {
            if (name.Mid(start, i - start) == L"..") return true;
            start = i + 1;
        }
    }
    return false;
}

CString FullPath(const CString& path) {
    wchar_t buf[MAX_PATH * 2];
    DWORD n = GetFullPathNameW(path, MAX_PATH * 2, buf, nullptr);
    if (n == 0 || n >= MAX_PATH * 2) return CString();
    return CString(buf, (int)n);
}

// The resolved output lies below the resolved folder (folder ends with "\").
bool IsInside(const CString& folder, const CString& output) {
    CString base = FullPath(folder);
    CString target = FullPath(output);
    if (base.IsEmpty() || target.IsEmpty()) return false;
    if (!IsSeparator(base[base.GetLength() - 1])) base += L'\\';
    return target.GetLength() > base.GetLength() && target.Left(base.GetLength()).CompareNoCase(base) == 0;
}

// Copies the open entry into a new file at output and closes the entry. The bytes
// go through a temporary file, so that a failed read or a CRC mismatch (seen when
// the entry is closed) leaves neither a cut file nor a damaged earlier one.
void CopyEntry(unzFile zip, const CString& output) {
    CString temp = output + L".unzip";
    HANDLE file = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        unzCloseCurrentFile(zip);
        return;
    }
    std::vector<char> chunk(kCopyChunk);
    bool ok = true;
    for (;;) {
        int n = unzReadCurrentFile(zip, chunk.data(), kCopyChunk);
        if (n == 0) break;
        DWORD written = 0;
        if (n < 0 || !WriteFile(file, chunk.data(), (DWORD)n, &written, nullptr) || written != (DWORD)n) {
            ok = false;
            break;
        }
    }
    ok = CloseHandle(file) && ok;
    ok = unzCloseCurrentFile(zip) == UNZ_OK && ok;
    if (ok) ok = MoveFileExW(temp, output, MOVEFILE_REPLACE_EXISTING) != FALSE;
    if (!ok) DeleteFileW(temp);
}

// Unpacks the archive's current entry.
void UnpackEntry(unzFile zip, const CString& folder, const CString& filter, bool keepTree) {
    char rawName[kEntryNameBuffer];
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, rawName, kEntryNameBuffer, nullptr, 0, nullptr, 0) != UNZ_OK) return;
    // A name that does not fit with its terminator is refused, never cut.
    if (info.size_filename >= kEntryNameBuffer) return;
    rawName[info.size_filename] = 0;
    CString name(rawName, (int)info.size_filename);
    if (IsHostileName(name)) return;

    CString output;
    if (keepTree) {
        CString relative = name;
        relative.Replace(L'/', L'\\');
        output = folder + relative;
        if (!relative.IsEmpty() && relative[relative.GetLength() - 1] == L'\\') {
            DWORD attributes = GetFileAttributesW(output);
            if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
                CreatePath(output);
            return;
        }
    } else {
        int cut = name.GetLength() - 1;
        while (cut >= 0 && !IsSeparator(name[cut])) --cut;
        CString leaf = name.Mid(cut + 1);
        if (leaf.IsEmpty() || leaf == L".") return;  // a folder entry
        output = folder + leaf;
    }

    if (!filter.IsEmpty()) {
        int dot = name.ReverseFind(L'.');
        CString extension = dot >= 0 ? name.Mid(dot) : CString();
        extension.MakeLower();
        if (extension != filter) return;
    }
    if (!IsInside(folder, output)) return;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return;
    CopyEntry(zip, output);
}

// An archive of no entries is only its end record, which minizip does not find
// at the very start of a file.
bool IsEmptyArchive(const CString& zipPath) {
    HANDLE file = CreateFileW(zipPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    unsigned char record[22];
    DWORD n = 0;
    bool empty = ReadFile(file, record, sizeof(record), &n, nullptr) && n == sizeof(record) &&
                 memcmp(record, "PK\x05\x06", 4) == 0 && record[8] == 0 && record[9] == 0 && record[10] == 0 &&
                 record[11] == 0;
    LARGE_INTEGER size;
    empty = empty && GetFileSizeEx(file, &size) && size.QuadPart == 22 + (record[20] | (record[21] << 8));
    CloseHandle(file);
    return empty;
}

BOOL Unzip(const CString& zipPath, CString folder, CString extension, bool keepTree) {
    DWORD attributes = GetFileAttributesW(zipPath);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return FALSE;
    if (!FolderExists(folder) && !CreatePath(folder)) return FALSE;
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != L'\\') folder += L'\\';
    CStringA ansiPath(zipPath);
    unzFile zip = unzOpen64(ansiPath.GetString());
    if (zip == nullptr) return IsEmptyArchive(zipPath);
    extension.MakeLower();
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip))
        UnpackEntry(zip, folder, extension, keepTree);
    unzClose(zip);
    return TRUE;
}

}  // namespace

BOOL UnzipToFolder(CString zipPath, CString folder, CString extension) {
    return Unzip(zipPath, folder, extension, false);
}

BOOL UnzipToFolderTree(CString zipPath, CString folder, CString extension) {
    return Unzip(zipPath, folder, extension, true);
}

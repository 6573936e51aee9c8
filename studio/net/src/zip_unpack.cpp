#include "net/zip_utility.h"

#include <minizip/unzip.h>

#include "net/file_names.h"
#include "net/net_settings.h"

#include <string.h>
#include <vector>

namespace {

// Entry names hold at most this many bytes, the terminator included.
const unsigned kEntryNameBuffer = 260;
// Entries are copied in pieces of this size, whatever size the archive claims.
const unsigned kCopyChunk = 64 * 1024;

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// The entry name as the system will resolve it below the target folder: its
// parts with trailing dots and spaces dropped and "." parts left out, joined by
// backslashes. False for a name that could reach outside the folder or open a
// device: absolute, on a drive or naming a stream, with a part made only of dots
// and spaces (other than "."), or with a device name as a part.
bool ResolveEntryName(const CString& name, CString* relative, bool* folderEntry) {
    relative->Empty();
    *folderEntry = !name.IsEmpty() && IsSeparator(name[name.GetLength() - 1]);
    if (name.IsEmpty()) return true;
    if (IsSeparator(name[0]) || name.Find(L':') >= 0) return false;
    int start = 0;
    for (int i = 0; i <= name.GetLength(); ++i) {
        if (i < name.GetLength() && !IsSeparator(name[i])) continue;
        const CString part = name.Mid(start, i - start);
        start = i + 1;
        if (part.IsEmpty() || part == L".") continue;
        const CString resolved = ResolvedPathPart(part);
        if (resolved.IsEmpty() || IsDeviceName(resolved)) return false;
        if (!relative->IsEmpty()) *relative += L'\\';
        *relative += resolved;
    }
    return true;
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

// One unpacking into a folder. Each entry is copied into a temporary file beside
// its target and takes its name only when the whole archive is through, so that
// an archive that passes the limit on the bytes written leaves nothing behind
// (and replaces no earlier file); a failed read or a CRC mismatch (seen when
// the entry is closed) leaves neither a cut file nor a damaged earlier one.
class Unpacking {
public:
    Unpacking(const CString& folder, const CString& filter, bool keepTree, long long limit,
              const std::function<bool()>& stop)
        : m_folder(folder), m_filter(filter), m_keepTree(keepTree), m_left(limit), m_stop(stop) {}

    // Makes the folders of path that are missing (CreatePath) and notes them.
    bool MakeFolders(const CString& path) {
        std::vector<CString> missing;
        for (int i = 0; i <= path.GetLength(); ++i) {
            if (i < path.GetLength() && !IsSeparator(path[i])) continue;
            const CString level = path.Left(i);
            if (!level.IsEmpty() && !IsSeparator(level[level.GetLength() - 1]) && level[level.GetLength() - 1] != L':' &&
                GetFileAttributesW(level) == INVALID_FILE_ATTRIBUTES)
                missing.push_back(level);
        }
        CreatePath(path);
        for (const CString& level : missing)
            if (GetFileAttributesW(level) != INVALID_FILE_ATTRIBUTES) m_madeFolders.push_back(level);
        const DWORD attributes = GetFileAttributesW(path);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    // Unpacks the archive's current entry; false once the limit is passed or
    // the unpacking is to stop.
    bool Entry(unzFile zip) {
        if (Stopped()) return false;
        char rawName[kEntryNameBuffer];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, rawName, kEntryNameBuffer, nullptr, 0, nullptr, 0) != UNZ_OK)
            return true;
        // A name that does not fit with its terminator is refused, never cut.
        if (info.size_filename >= kEntryNameBuffer) return true;
        CString relative;
        bool folderEntry = false;
        if (!ResolveEntryName(CString(rawName, (int)info.size_filename), &relative, &folderEntry)) return true;
        if (relative.IsEmpty()) return true;

        CString output;
        if (m_keepTree) {
            output = m_folder + relative;
            if (folderEntry) {
                DWORD attributes = GetFileAttributesW(output);
                if (IsInside(m_folder, output + L"\\") &&
                    (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)))
                    MakeFolders(output + L"\\");
                return true;
            }
        } else {
            if (folderEntry) return true;  // a folder entry
            output = m_folder + relative.Mid(relative.ReverseFind(L'\\') + 1);
        }

        if (!m_filter.IsEmpty()) {
            int dot = relative.ReverseFind(L'.');
            CString extension = dot >= 0 ? relative.Mid(dot) : CString();
            extension.MakeLower();
            if (extension != m_filter) return true;
        }
        if (!IsInside(m_folder, output)) return true;
        if (unzOpenCurrentFile(zip) != UNZ_OK) return true;
        CString temp;
        temp.Format(L"%s.%u.unzip", output.GetString(), (unsigned)m_pending.size());
        switch (CopyEntry(zip, temp)) {
        case Copy::kDone: m_pending.push_back({temp, output}); return true;
        case Copy::kFailed: return true;
        default: return false;
        }
    }

    // The copied entries take their names, in archive order (a later entry of
    // the same name wins).
    void Commit() {
        for (const Pending& p : m_pending)
            if (!MoveFileExW(p.temp, p.output, MOVEFILE_REPLACE_EXISTING)) DeleteFileW(p.temp);
        m_pending.clear();
    }

    // Removes what this unpacking wrote and the folders it made (those that are
    // empty again).
    void Undo() {
        for (const Pending& p : m_pending) DeleteFileW(p.temp);
        m_pending.clear();
        for (auto it = m_madeFolders.rbegin(); it != m_madeFolders.rend(); ++it) RemoveDirectoryW(*it);
        m_madeFolders.clear();
    }

    bool Stopped() const { return m_stop && m_stop(); }

private:
    enum class Copy { kDone, kFailed, kOverLimit };
    struct Pending {
        CString temp, output;
    };

    // Copies the open entry into a new file at temp and closes the entry.
    Copy CopyEntry(unzFile zip, const CString& temp) {
        HANDLE file = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            unzCloseCurrentFile(zip);
            return Copy::kFailed;
        }
        std::vector<char> chunk(kCopyChunk);
        Copy result = Copy::kDone;
        for (;;) {
            int n = unzReadCurrentFile(zip, chunk.data(), kCopyChunk);
            if (n == 0) break;
            if ((n > 0 && n > m_left) || Stopped()) {
                result = Copy::kOverLimit;
                break;
            }
            DWORD written = 0;
            if (n < 0 || !WriteFile(file, chunk.data(), (DWORD)n, &written, nullptr) || written != (DWORD)n) {
                result = Copy::kFailed;
                break;
            }
            m_left -= n;
        }
        if (!CloseHandle(file) && result == Copy::kDone) result = Copy::kFailed;
        if (unzCloseCurrentFile(zip) != UNZ_OK && result == Copy::kDone) result = Copy::kFailed;
        if (result != Copy::kDone) DeleteFileW(temp);
        return result;
    }

    CString m_folder;  // ends with "\"
    CString m_filter;  // lower case; empty: every entry
    bool m_keepTree;
    long long m_left;  // bytes the entries may still add
    std::function<bool()> m_stop;
    std::vector<Pending> m_pending;
    std::vector<CString> m_madeFolders;
};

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

// Whether the archive's end record names more entries than allowed. minizip
// walks as many as it names (all it finds when a plain record names 65535).
bool HasTooManyEntries(unzFile zip, long long allowed) {
    unz_global_info64 info;
    return unzGetGlobalInfo64(zip, &info) != UNZ_OK || (long long)info.number_entry > allowed;
}

BOOL Unzip(const CString& zipPath, CString folder, CString extension, bool keepTree, long long maxBytes,
           const std::function<bool()>& stop) {
    DWORD attributes = GetFileAttributesW(zipPath);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return FALSE;
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != L'\\') folder += L'\\';
    extension.MakeLower();
    Unpacking unpacking(folder, extension, keepTree, maxBytes < 0 ? NetSettings::UnpackMaxBytes() : maxBytes, stop);
    CStringA ansiPath(zipPath);
    unzFile zip = unzOpen64(ansiPath.GetString());
    const long long allowedEntries = NetSettings::UnpackMaxEntries();
    // Counted before anything is made: each entry would be a file, a record and a rename.
    if (zip != nullptr && HasTooManyEntries(zip, allowedEntries)) {
        unzClose(zip);
        return FALSE;
    }
    if (!FolderExists(folder) && !unpacking.MakeFolders(folder)) {
        if (zip != nullptr) unzClose(zip);
        return FALSE;
    }
    if (zip == nullptr) return IsEmptyArchive(zipPath);
    bool withinLimit = true;
    long long entries = 0;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK && withinLimit; rc = unzGoToNextFile(zip))
        withinLimit = ++entries <= allowedEntries && unpacking.Entry(zip);
    unzClose(zip);
    if (!withinLimit) {
        unpacking.Undo();
        return FALSE;
    }
    unpacking.Commit();
    return TRUE;
}

}  // namespace

BOOL UnzipToFolder(CString zipPath, CString folder, CString extension, long long maxBytes,
                   const std::function<bool()>& stop) {
    return Unzip(zipPath, folder, extension, false, maxBytes, stop);
}

BOOL UnzipToFolderTree(CString zipPath, CString folder, CString extension, long long maxBytes,
                       const std::function<bool()>& stop) {
    return Unzip(zipPath, folder, extension, true, maxBytes, stop);
}

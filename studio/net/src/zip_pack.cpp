/*
 * Packs files into zip archives through minizip: either the files directly in one folder into a
 * new archive, or a single file into an archive that already exists. Both public functions open
 * the archive, pass the handle to one shared helper for each file, and finish with zipClose, which
 * writes the central directory that readers need to find the entries. The helper returns nothing,
 * so a skipped file does not show in the caller's result.
 */
#include "net/zip_utility.h"

#include <minizip/zip.h>

#include <vector>

namespace {

const DWORD kCopyChunk = 64 * 1024;

bool Exists(const CString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// DOS date (high word) and time (low word) of the file's last access.
uLong LastAccessDosTime(HANDLE file) {
    FILETIME access, local;
    WORD date = 0, time = 0;
    if (GetFileTime(file, nullptr, &access, nullptr) && FileTimeToLocalFileTime(&access, &local))
        FileTimeToDosDateTime(&local, &date, &time);
    // Stays 0 when the access time cannot be read or converted. Otherwise 2 January 2024, 10:30:00
    // gives date 0x5822 and time 0x53C0, packed as 0x582253C0.
    return ((uLong)date << 16) | time;
}

// Adds the file as an entry named after it (deflate, default level, Zip64 allowed),
// copied in pieces. A file that cannot be opened is skipped.
void AddFileToZip(zipFile zip, const CString& filePath) {
    HANDLE file = CreateFileW(filePath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    CString name;
    GetFileNameFromPath(filePath, name);
    name.Replace(L'\\', L'/');
    CStringA entryName(name);
    zip_fileinfo info = {};
    info.dosDate = LastAccessDosTime(file);
    if (zipOpenNewFileInZip4_64(zip, entryName.GetString(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0,
                                1) == ZIP_OK) {
        std::vector<char> chunk(kCopyChunk);
        DWORD n = 0;
        // At the end of the file ReadFile succeeds with n at 0, which ends the loop. A file of
        // 150000 bytes arrives as 65536, 65536 and 18928.
        while (ReadFile(file, chunk.data(), kCopyChunk, &n, nullptr) && n > 0)
            if (zipWriteInFileInZip(zip, chunk.data(), n) != ZIP_OK) break;
        zipCloseFileInZip(zip);
    }
    CloseHandle(file);
}

}  // namespace

BOOL ZipFolderFiles(CString folder, CString zipPath) {
    if (folder.IsEmpty() || zipPath.IsEmpty() || !FolderExists(folder)) return FALSE;
    int slash = zipPath.ReverseFind(L'\\');
    if (slash >= 0) {
        CString zipFolder = zipPath.Left(slash + 1);
        if (!FolderExists(zipFolder)) CreatePath(zipFolder);
    }
    CStringA ansiPath(zipPath);
    zipFile zip = zipOpen64(ansiPath.GetString(), APPEND_STATUS_CREATE);
    if (zip == nullptr) return FALSE;
    // The search pattern and each file's path are both built by appending to folder. The IsEmpty
    // check above keeps this index valid.
    if (folder[folder.GetLength() - 1] != L'\\') folder += L'\\';
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(folder + L"*.*", &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Files directly in the folder; sub-folders are not entered.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) AddFileToZip(zip, folder + found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    zipClose(zip, nullptr);
    return Exists(zipPath);
}

void ZipAddFile(CString zipPath, CString filePath) {
    if (zipPath.IsEmpty() || filePath.IsEmpty() || !Exists(zipPath) || !Exists(filePath)) return;
    CStringA ansiPath(zipPath);
    // Keeps the entries already there and adds behind them; a second entry of the same name does
    // not replace the first.
    zipFile zip = zipOpen64(ansiPath.GetString(), APPEND_STATUS_ADDINZIP);
    if (zip == nullptr) return;
    AddFileToZip(zip, filePath);
    zipClose(zip, nullptr);
}

/*
 * Swaps downloaded files into the program folder by moves, keeping each old file in a backup
 * folder so that the whole set can be undone. Replace handles one file and records it in m_done;
 * RestoreAll walks that record backwards when a later file fails.
 */
#include "updater/file_replacer.h"

#include "updater/install_paths.h"

namespace {

// Replacing lets a move overwrite a backup left by an earlier attempt.
const DWORD kMoveFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

bool Move(const CString& from, const CString& to) { return ::MoveFileExW(from, to, kMoveFlags) != FALSE; }

}  // namespace

FileReplacer::FileReplacer(const CString& programFolder, const CString& backupFolder)
    : m_programFolder(programFolder), m_backupFolder(backupFolder) {}

// Refused comes before anything is touched, so a retry is pointless; after Blocked the old file
// has been moved back if it was moved at all, and the caller may try again.
FileReplacer::Result FileReplacer::Replace(const CString& newFile, const CString& relativePath) {
    // Moving a folder aside would take everything in it with the backup; a link
    // on either way would take the file elsewhere.
    const CString backupPath = m_backupFolder + L"\\" + relativePath;
    if (!install_paths::IsReplaceableDestination(m_programFolder, relativePath) ||
        !install_paths::IsReplaceableDestination(m_programFolder, backupPath))
        return Result::Refused;
    const CString destination = install_paths::WindowsPath(m_programFolder + L"\\" + relativePath);
    install_paths::MakeFoldersFor(destination);
    Replaced entry = {newFile, destination, CString(), INVALID_FILE_ATTRIBUTES};
    CFileStatus status;
    if (CFile::GetStatus(destination, status)) {
        // Taken before the change below, so that an undo can set them again.
        entry.attributes = ::GetFileAttributesW(destination);
        // A status that cannot be written back is left: the move reports the file.
        try {
            // Drops the read-only bit, among others: 0x21 becomes 0x20.
            status.m_attribute &= 0x3E;
            CFile::SetStatus(destination, status);
        } catch (CFileException* e) {
            e->Delete();
        }
        entry.backup = install_paths::WindowsPath(m_programFolder + L"\\" + backupPath);
        install_paths::MakeFoldersFor(entry.backup);
        if (!Move(destination, entry.backup)) {
            ::SetFileAttributesW(destination, entry.attributes);
            return Result::Blocked;
        }
    }
    if (!Move(newFile, destination)) {
        // An empty backup means there was no old file, hence nothing to put back.
        if (!entry.backup.IsEmpty()) {
            Move(entry.backup, destination);
            ::SetFileAttributesW(destination, entry.attributes);
        }
        return Result::Blocked;
    }
    m_done.push_back(entry);
    return Result::Replaced;
}

void FileReplacer::RestoreAll() {
    for (auto it = m_done.rbegin(); it != m_done.rend(); ++it) {
        // The new file returns to its download place, where the next attempt finds it without
        // downloading again.
        Move(it->destination, it->newFile);
        if (!it->backup.IsEmpty()) {
            Move(it->backup, it->destination);
            ::SetFileAttributesW(it->destination, it->attributes);
        }
    }
    m_done.clear();
}

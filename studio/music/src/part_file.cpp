/*
 * Writes a file under a temporary name and moves it into place at the end. Create, Write and
 * Commit are called in that order, and a false from one of them leaves the destructor to delete
 * the part file.
 */
#include "part_file.h"

namespace {

// Creates every missing folder above the file (a fresh machine has no "D:/audio/C").
void MakeParentFolders(const CString& path) {
    for (int i = 0; i < path.GetLength(); ++i) {
        if (path[i] != L'/' && path[i] != L'\\') continue;
        // For "D:/audio/C/12.xm" this gives "D:", which is skipped, then "D:/audio" and
        // "D:/audio/C". A folder that already exists just makes the call fail, which does no harm.
        const CString folder = path.Left(i);
        if (folder.IsEmpty() || folder[folder.GetLength() - 1] == L':') continue;  // root or drive
        ::CreateDirectoryW(folder.GetString(), nullptr);
    }
}

}  // namespace

PartFile::PartFile(const CString& path) : m_path(path), m_partPath(path + L".part") {}

PartFile::~PartFile() {
    if (!m_committed) Discard();
}

bool PartFile::Create() {
    MakeParentFolders(m_path);
    m_file = ::CreateFileW(m_partPath.GetString(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return m_file != INVALID_HANDLE_VALUE;
}

bool PartFile::Write(const char* bytes, DWORD count) {
    while (count > 0) {
        DWORD written = 0;
        // A write of zero bytes counts as failure, or the loop would never end.
        if (!::WriteFile(m_file, bytes, count, &written, nullptr) || written == 0) return false;
        bytes += written;
        count -= written;
    }
    return true;
}

bool PartFile::Commit() {
    if (m_file == INVALID_HANDLE_VALUE) return false;
    const bool closed = ::CloseHandle(m_file) != FALSE;
    // Reset even after a failed close, so that Discard does not close the handle twice.
    m_file = INVALID_HANDLE_VALUE;
    if (!closed || !::MoveFileExW(m_partPath.GetString(), m_path.GetString(), MOVEFILE_REPLACE_EXISTING)) return false;
    m_committed = true;
    return true;
}

void PartFile::Discard() {
    if (m_file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
    }
    ::DeleteFileW(m_partPath.GetString());
}

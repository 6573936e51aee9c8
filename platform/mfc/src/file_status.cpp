// CFile::GetStatus and CFile::SetStatus: a file's times, size and attributes.
#include "afx_internal.h"

namespace {

// Reads and writes file metadata through CFileStatus. Both GetStatus forms, by path and by open
// handle, clear the result and bring their data into one Win32 structure, which FillFrom copies
// across. SetStatus works in the other direction, times first and then attributes, and a zero time
// means that this time is to stay as it is.
bool IsZero(const FILETIME& t) { return t.dwLowDateTime == 0 && t.dwHighDateTime == 0; }

void FillFrom(const WIN32_FILE_ATTRIBUTE_DATA& data, CFileStatus& status) {
    status.m_ctime = data.ftCreationTime;
    status.m_mtime = data.ftLastWriteTime;
    status.m_atime = data.ftLastAccessTime;
    // The size comes in two 32-bit halves: high 1 and low 0 give 4294967296 bytes.
    status.m_size = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    // Only the low eight attribute bits fit, so higher ones such as compressed or encrypted are
    // dropped.
    status.m_attribute = (BYTE)data.dwFileAttributes;
    status.m_padding = 0;
}

}  // namespace

BOOL PASCAL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
    memset(&rStatus, 0, sizeof(rStatus));
    if (lpszFileName == nullptr || *lpszFileName == 0) return FALSE;
    DWORD n = ::GetFullPathNameW(lpszFileName, MAX_PATH, rStatus.m_szFullName, nullptr);
    // A result of MAX_PATH or more means that the path did not fit, so the name is cleared.
    if (n == 0 || n >= MAX_PATH) {
        rStatus.m_szFullName[0] = 0;
        return FALSE;
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(lpszFileName, GetFileExInfoStandard, &data)) {
        rStatus.m_szFullName[0] = 0;
        return FALSE;
    }
    FillFrom(data, rStatus);
    return TRUE;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
    memset(&rStatus, 0, sizeof(rStatus));
    BY_HANDLE_FILE_INFORMATION info;
    if (m_hFile == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(m_hFile, &info)) return FALSE;
    // The initialisers follow the field order of the structure: creation, last access, last write.
    WIN32_FILE_ATTRIBUTE_DATA data = {info.dwFileAttributes, info.ftCreationTime, info.ftLastAccessTime,
                                      info.ftLastWriteTime, info.nFileSizeHigh, info.nFileSizeLow};
    FillFrom(data, rStatus);
    lstrcpynW(rStatus.m_szFullName, m_strFileName, MAX_PATH);
    return TRUE;
}

void PASCAL CFile::SetStatus(LPCTSTR lpszFileName, const CFileStatus& status) {
    const bool times = !IsZero(status.m_ctime) || !IsZero(status.m_mtime) || !IsZero(status.m_atime);
    if (times) {
        // FILE_FLAG_BACKUP_SEMANTICS is what allows a directory to be opened here as well.
        HANDLE h = ::CreateFileW(lpszFileName, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        BOOL ok = h != INVALID_HANDLE_VALUE &&
                  ::SetFileTime(h, IsZero(status.m_ctime) ? nullptr : &status.m_ctime,
                                IsZero(status.m_atime) ? nullptr : &status.m_atime,
                                IsZero(status.m_mtime) ? nullptr : &status.m_mtime);
        // The error is taken before CloseHandle, which could replace it.
        LONG err = ok ? 0 : (LONG)::GetLastError();
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
        // Throwing here leaves the attributes untouched when the times could not be set.
        if (!ok) AfxThrowFileException(CFileException::OsErrorToException(err), err, lpszFileName);
    }
    // Only the settable bits; none of them set is FILE_ATTRIBUTE_NORMAL.
    DWORD attributes = status.m_attribute & (readOnly | hidden | system | archive);
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileAttributesW(lpszFileName, attributes)) {
        LONG err = (LONG)::GetLastError();
        AfxThrowFileException(CFileException::OsErrorToException(err), err, lpszFileName);
    }
}

// CFile (a Win32 file handle) and CMemFile (a growable buffer).
#include "afx_internal.h"

// Offers one file interface over two stores: a Win32 handle in CFile and a heap or caller-supplied
// buffer in CMemFile. In CFile, failed Win32 calls are turned into CFileException throws, while
// Open reports its own failure to open through its return value and an optional exception object.
// Each class keeps an ownership flag, m_bCloseOnDelete for the handle and m_bAutoDelete for the
// buffer, which decides what the destructor releases. CMemFile tracks capacity, logical length and
// position separately, so the position may lie beyond the data.
IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

[[noreturn]] void ThrowLastError(LPCTSTR name) {
    // The error code is read first, before another call can overwrite it.
    LONG err = (LONG)::GetLastError();
    AfxThrowFileException(CFileException::OsErrorToException(err), err, name);
}

}  // namespace

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {}

// Wraps a handle without taking it over: the destructor leaves it open, though an explicit Close
// still closes it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {
    OpenOrThrow(lpszFileName, nOpenFlags);
}

// Lets the constructor report failure, since it has no return value: the details that Open
// collects are thrown again.
void CFile::OpenOrThrow(LPCTSTR lpszFileName, UINT nOpenFlags) {
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile() {
    if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete) Close();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    // Opening again closes the current handle first, and a failure of that close is thrown rather
    // than returned.
    if (m_hFile != INVALID_HANDLE_VALUE) Close();
    m_strFileName = lpszFileName;

    DWORD access = 0;
    switch (nOpenFlags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    case modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default: access = GENERIC_READ; break;
    }
    DWORD share = 0;
    switch (nOpenFlags & 0x70) {
    case shareCompat:
    // A share mode of 0 keeps others from opening the file until this handle is closed.
    case shareExclusive: share = 0; break;
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: break;
    }
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, (nOpenFlags & modeNoInherit) == 0};
    DWORD creation;
    // modeCreate alone empties an existing file; with modeNoTruncate its contents are kept.
    // Without modeCreate the file must already exist.
    if (nOpenFlags & modeCreate)
        creation = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    else
        creation = OPEN_EXISTING;
    DWORD attrs = FILE_ATTRIBUTE_NORMAL;
    if (nOpenFlags & osNoBuffer) attrs |= FILE_FLAG_NO_BUFFERING;
    if (nOpenFlags & osWriteThrough) attrs |= FILE_FLAG_WRITE_THROUGH;
    if (nOpenFlags & osRandomAccess) attrs |= FILE_FLAG_RANDOM_ACCESS;
    if (nOpenFlags & osSequentialScan) attrs |= FILE_FLAG_SEQUENTIAL_SCAN;

    HANDLE h = ::CreateFile(lpszFileName, access, share, &sa, creation, attrs, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (pError != nullptr) {
            pError->m_lOsError = (LONG)::GetLastError();
            pError->m_cause = CFileException::OsErrorToException(pError->m_lOsError);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = h;
    // A handle opened here belongs to the object, unlike one passed to the constructor.
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

// May return fewer bytes than asked for; at the end of the file it returns 0 and does not throw.
UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (nCount == 0) return 0;
    DWORD read = 0;
    if (!::ReadFile(m_hFile, lpBuf, nCount, &read, nullptr)) ThrowLastError(m_strFileName);
    return (UINT)read;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    DWORD written = 0;
    if (!::WriteFile(m_hFile, lpBuf, nCount, &written, nullptr)) ThrowLastError(m_strFileName);
    // A write that succeeds but falls short is reported as a full disk, with -1 because there is
    // no system error code.
    if (written != nCount) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    LARGE_INTEGER dist, pos;
    dist.QuadPart = lOff;
    // Any origin other than begin or end counts as the current position.
    DWORD method = nFrom == begin ? FILE_BEGIN : nFrom == end ? FILE_END : FILE_CURRENT;
    if (!::SetFilePointerEx(m_hFile, dist, &pos, method)) ThrowLastError(m_strFileName);
    return (ULONGLONG)pos.QuadPart;
}

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(m_hFile, &size)) ThrowLastError(m_strFileName);
    return (ULONGLONG)size.QuadPart;
}

// SetEndOfFile cuts or extends at the file pointer, so the position is left at the new end.
void CFile::SetLength(ULONGLONG dwNewLen) {
    Seek((LONGLONG)dwNewLen, begin);
    if (!::SetEndOfFile(m_hFile)) ThrowLastError(m_strFileName);
}

ULONGLONG CFile::GetPosition() const {
    LARGE_INTEGER zero, pos;
    // Moving by zero from the current position reports the position without changing it.
    zero.QuadPart = 0;
    if (!::SetFilePointerEx(m_hFile, zero, &pos, FILE_CURRENT)) ThrowLastError(m_strFileName);
    return (ULONGLONG)pos.QuadPart;
}

void CFile::Flush() {
    if (m_hFile != INVALID_HANDLE_VALUE && !::FlushFileBuffers(m_hFile)) ThrowLastError(m_strFileName);
}

void CFile::Close() {
    BOOL ok = TRUE;
    if (m_hFile != INVALID_HANDLE_VALUE) ok = ::CloseHandle(m_hFile);
    // The members are reset before the result is checked, so the object counts as closed even when
    // this throws.
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (!ok) ThrowLastError(nullptr);
}

// Like Close, but ignores a failing CloseHandle and does not throw for it.
void CFile::Abort() {
    if (m_hFile != INVALID_HANDLE_VALUE) ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CString CFile::GetFilePath() const {
    return m_strFileName;
}

CString CFile::GetFileName() const {
    for (int i = m_strFileName.GetLength() - 1; i >= 0; --i) {
        TCHAR c = m_strFileName[i];
        // The colon covers drive-relative names: "C:a.txt" gives "a.txt".
        if (c == '\\' || c == '/' || c == ':') return m_strFileName.Mid(i + 1);
    }
    return m_strFileName;
}

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // Only the last extension goes: "a.tar.gz" gives "a.tar", and ".txt" gives an empty title.
    return dot >= 0 ? name.Left(dot) : name;
}

void CFile::SetFilePath(LPCTSTR lpszNewName) {
    m_strFileName = lpszNewName;
}

void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
    if (!::MoveFile(lpszOldName, lpszNewName)) ThrowLastError(lpszOldName);
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName) {
    if (!::DeleteFile(lpszFileName)) ThrowLastError(lpszFileName);
}

// --- CMemFile -----------------------------------------------------------------------

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr),
      m_bAutoDelete(TRUE) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : CMemFile(nGrowBytes) {
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() {
    if (m_lpBuffer != nullptr) Close();
}

// Frees a buffer that the object owns, then borrows the caller's, which the object will not free.
void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
    if (m_lpBuffer != nullptr && m_bAutoDelete) ::free(m_lpBuffer);
    m_lpBuffer = lpBuffer;
    m_nBufferSize = nBufferSize;
    m_nGrowBytes = nGrowBytes;
    // A fixed buffer (no growth) holds data already; a growable one starts empty.
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_nPosition = 0;
    m_bAutoDelete = FALSE;
}

// Hands the buffer to the caller, who must now release it if the object had allocated it. The
// object is left empty and usable.
BYTE* CMemFile::Detach() {
    BYTE* p = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return p;
}

// Ensures capacity only; the logical length is left to the callers.
void CMemFile::GrowFile(SIZE_T dwNewLen) {
    if (dwNewLen <= m_nBufferSize) return;
    if (m_nGrowBytes == 0) AfxThrowFileException(CFileException::diskFull);  // fixed buffer
    // Capacity rises in whole steps: with a step of 1024, growing from 0 to hold 1500 bytes
    // allocates 2048.
    SIZE_T size = m_nBufferSize;
    while (size < dwNewLen) size += m_nGrowBytes;
    BYTE* p;
    if (m_bAutoDelete) {
        // The result goes into a separate pointer, so if realloc fails the old buffer and its data
        // remain valid.
        p = static_cast<BYTE*>(::realloc(m_lpBuffer, size));
    } else {
        // The attached buffer belongs to the caller: grow into a copy of our own.
        p = static_cast<BYTE*>(::malloc(size));
        if (p != nullptr && m_lpBuffer != nullptr) memcpy(p, m_lpBuffer, m_nFileSize);
    }
    if (p == nullptr) AfxThrowFileException(CFileException::diskFull);
    m_lpBuffer = p;
    m_nBufferSize = size;
    // Whichever branch ran, the buffer is now heap memory that this object must free.
    m_bAutoDelete = TRUE;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
    if (m_nPosition >= m_nFileSize || nCount == 0) return 0;
    SIZE_T n = m_nFileSize - m_nPosition;
    if (n > nCount) n = nCount;
    memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return (UINT)n;
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    SIZE_T end = m_nPosition + nCount;
    GrowFile(end);
    // After a seek past the end, the gap is zeroed so that no stale buffer bytes become file data.
    // With length 10 and position 15, bytes 10 to 14 are cleared.
    if (m_nPosition > m_nFileSize) memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
    if (end > m_nFileSize) m_nFileSize = end;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
    LONGLONG base = nFrom == begin ? 0 : nFrom == end ? (LONGLONG)m_nFileSize : (LONGLONG)m_nPosition;
    LONGLONG pos = base + lOff;
    // Only positions before the start are refused; one beyond the end is allowed and allocates
    // nothing until a write.
    if (pos < 0) AfxThrowFileException(CFileException::badSeek);
    m_nPosition = (SIZE_T)pos;
    return (ULONGLONG)pos;
}

ULONGLONG CMemFile::GetLength() const {
    return m_nFileSize;
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
    if (dwNewLen > m_nBufferSize) GrowFile((SIZE_T)dwNewLen);
    // Bytes added by extending read as zero, including capacity left over from an earlier, longer
    // length.
    if (dwNewLen > m_nFileSize) memset(m_lpBuffer + m_nFileSize, 0, (SIZE_T)dwNewLen - m_nFileSize);
    m_nFileSize = (SIZE_T)dwNewLen;
    // Shortening pulls the position back to the new end.
    if (m_nPosition > m_nFileSize) m_nPosition = m_nFileSize;
}

ULONGLONG CMemFile::GetPosition() const {
    return m_nPosition;
}

void CMemFile::Flush() {}

void CMemFile::Close() {
    if (m_bAutoDelete && m_lpBuffer != nullptr) ::free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
}

void CMemFile::Abort() {
    Close();
}

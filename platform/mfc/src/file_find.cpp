// CFileFind: the entries of a folder that match a wildcard.
#include "afx_internal.h"

// Lists directory entries with one entry of lookahead, so that each step can tell whether another
// follows. FindFile opens the search and stores the first match as pending; FindNextFile must then
// be called before the accessors have an entry to describe. Close releases the search handle and
// both records, and is also used to reset the object before a new search.
IMPLEMENT_DYNAMIC(CFileFind, CObject)

CFileFind::CFileFind()
    : m_hContext(nullptr), m_pFoundInfo(nullptr), m_pNextInfo(nullptr), m_bGotNext(FALSE) {}

CFileFind::~CFileFind() {
    Close();
}

void CFileFind::Close() {
    delete m_pFoundInfo;
    delete m_pNextInfo;
    m_pFoundInfo = m_pNextInfo = nullptr;
    // FindFile may have stored INVALID_HANDLE_VALUE after a failed search, and that must not go to
    // FindClose.
    if (m_hContext != nullptr && m_hContext != INVALID_HANDLE_VALUE) ::FindClose(m_hContext);
    m_hContext = nullptr;
    m_bGotNext = FALSE;
    m_strRoot.Empty();
}

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD) {
    Close();
    if (pstrName == nullptr) pstrName = _T("*.*");
    m_pNextInfo = new WIN32_FIND_DATAW();
    // FindFirstFile already delivers an entry, so it is kept as the pending one.
    m_hContext = ::FindFirstFile(pstrName, m_pNextInfo);
    if (m_hContext == INVALID_HANDLE_VALUE) {
        // The error is saved across Close, whose calls could change it, and then restored for the
        // caller.
        DWORD err = ::GetLastError();
        Close();
        ::SetLastError(err);
        return FALSE;
    }
    // The root is the folder part of the full pattern.
    wchar_t full[MAX_PATH * 2];
    LPWSTR filePart = nullptr;
    DWORD n = ::GetFullPathName(pstrName, _countof(full), full, &filePart);
    if (n > 0 && n < _countof(full)) {
        // Cutting at the file part turns "C:\dir\*.txt" into "C:\dir\"; the trailing separator is
        // trimmed below.
        if (filePart != nullptr) *filePart = 0;
        m_strRoot = full;
    } else {
        m_strRoot = pstrName;
        for (int i = m_strRoot.GetLength() - 1; i >= 0; --i) {
            if (m_strRoot[i] == '\\' || m_strRoot[i] == '/') {
                m_strRoot = m_strRoot.Left(i + 1);
                break;
            }
            // No separator was found, so the pattern has no folder part.
            if (i == 0) m_strRoot.Empty();
        }
    }
    m_strRoot.TrimRight(_T("\\/"));
    m_bGotNext = TRUE;
    return TRUE;
}

// The return value tells whether another entry follows, not whether this call delivered one. With
// two matches, the first call returns TRUE and the second FALSE, yet both make an entry current,
// so a loop must process the entry before testing the result.
BOOL CFileFind::FindNextFile() {
    if (m_hContext == nullptr || !m_bGotNext) return FALSE;
    if (m_pFoundInfo == nullptr) m_pFoundInfo = new WIN32_FIND_DATAW();
    // Swapping the two records makes the pending entry current and reuses the old one as the
    // buffer for the next.
    WIN32_FIND_DATAW* t = m_pFoundInfo;
    m_pFoundInfo = m_pNextInfo;
    m_pNextInfo = t;
    m_bGotNext = ::FindNextFile(m_hContext, m_pNextInfo);
    return m_bGotNext;
}

ULONGLONG CFileFind::GetLength() const {
    if (m_pFoundInfo == nullptr) return 0;
    return ((ULONGLONG)m_pFoundInfo->nFileSizeHigh << 32) | m_pFoundInfo->nFileSizeLow;
}

CString CFileFind::GetFileName() const {
    return m_pFoundInfo ? CString(m_pFoundInfo->cFileName) : CString();
}

CString CFileFind::GetFilePath() const {
    if (m_pFoundInfo == nullptr) return CString();
    CString path = m_strRoot;
    if (!path.IsEmpty()) path += _T("\\");
    return path + m_pFoundInfo->cFileName;
}

CString CFileFind::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // A dot in first place does not start an extension: ".profile" stays whole.
    return dot > 0 ? name.Left(dot) : name;
}

CString CFileFind::GetFileURL() const {
    CString path = GetFilePath();
    return path.IsEmpty() ? path : _T("file://") + path;
}

CString CFileFind::GetRoot() const {
    return m_strRoot;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const {
    if (m_pFoundInfo == nullptr || pTimeStamp == nullptr) return FALSE;
    *pTimeStamp = m_pFoundInfo->ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* pTimeStamp) const {
    if (m_pFoundInfo == nullptr || pTimeStamp == nullptr) return FALSE;
    *pTimeStamp = m_pFoundInfo->ftCreationTime;
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const {
    if (m_pFoundInfo == nullptr || pTimeStamp == nullptr) return FALSE;
    *pTimeStamp = m_pFoundInfo->ftLastAccessTime;
    return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const {
    // One matching bit is enough when the mask holds several.
    return m_pFoundInfo != nullptr && (m_pFoundInfo->dwFileAttributes & dwMask) != 0;
}

BOOL CFileFind::IsDots() const {
    // Only directories qualify, and the exact comparison keeps names such as "..a" out.
    if (m_pFoundInfo == nullptr || !IsDirectory()) return FALSE;
    const wchar_t* n = m_pFoundInfo->cFileName;
    return (n[0] == '.' && n[1] == 0) || (n[0] == '.' && n[1] == '.' && n[2] == 0);
}

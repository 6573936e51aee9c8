// Run-time class information and exceptions.
#include "afx_internal.h"

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    // The walk starts at this class, so a class counts as derived from itself. Descriptors are
    // compared by address, not by name, and a null pBaseClass gives FALSE because the loop ends
    // before p is null.
    for (const CRuntimeClass* p = this; p != nullptr; p = p->m_pfnGetBaseClass ? p->m_pfnGetBaseClass() : nullptr) {
        if (p == pBaseClass) return TRUE;
    }
    return FALSE;
}

CObject* CRuntimeClass::CreateObject() {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

CRuntimeClass* PASCAL CObject::GetThisClass() {
    // The two null pointers mean that CObject has no factory and no base, which makes CreateObject
    // return null and ends the walk in IsDerivedFrom.
    static CRuntimeClass rc = {"CObject", (int)sizeof(CObject), 0xFFFF, nullptr, nullptr};
    return &rc;
}

CRuntimeClass* CObject::GetRuntimeClass() const {
    return CObject::GetThisClass();
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

CObject* AFXAPI AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
    // The pointer comes back unchanged, typed as CObject; a null object or a class mismatch gives
    // null.
    return pObject != nullptr && pObject->IsKindOf(pClass) ? pObject : nullptr;
}

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CFileException, CException)

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    // The base class has no text of its own. FALSE tells ReportError to turn to nMessageID
    // instead.
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError && nMaxError) *lpszError = 0;
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) {
    TCHAR text[512];
    CString msg;
    // The exception's own text comes first, then the string resource. If GetErrorMessage succeeds
    // with an empty text, nMessageID is skipped and the fixed sentence is shown.
    if (GetErrorMessage(text, _countof(text)))
        msg = text;
    else if (nMessageID != 0)
        msg.LoadString(nMessageID);
    if (msg.IsEmpty()) msg = _T("An unknown error occurred.");
    return AfxMessageBox(msg, nType);
}

void CException::Delete() {
    // The object may be gone after this call, so the caller must not touch it again.
    if (m_bAutoDelete) delete this;
}

// Several system codes share one cause: ERROR_INVALID_DRIVE and ERROR_PATH_NOT_FOUND both give
// badPath. Codes without a case become genericException.
int PASCAL CFileException::OsErrorToException(LONG lOsError) {
    switch (lOsError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
    }
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0) return FALSE;
    CString text;
    // Only positive codes are looked up in the system. CStdioFile passes -1 when it has no system
    // code, which leads to the "File error" text below.
    if (m_lOsError > 0) {
        LPTSTR sys = nullptr;
        ::FormatMessage(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                        nullptr, (DWORD)m_lOsError, 0, (LPTSTR)&sys, 0, nullptr);
        if (sys) {
            text = sys;
            ::LocalFree(sys);
            // System messages end in a line break, which would otherwise separate the text from
            // the file name added below.
            text.TrimRight();
        }
    }
    if (text.IsEmpty()) text.Format(_T("File error %d"), m_cause);
    // With cause 3, no system text and the file a.txt, the result is "File error 3 (a.txt)".
    if (!m_strFileName.IsEmpty()) text += _T(" (") + m_strFileName + _T(")");
    // Copies at most nMaxError - 1 characters plus the terminator; a shortened text still counts
    // as success.
    lstrcpyn(lpszError, text, (int)nMaxError);
    return TRUE;
}

void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
    // Thrown as a heap pointer, so the handler that finishes with it has to call Delete.
    throw new CFileException(cause, lOsError, lpszFileName);
}

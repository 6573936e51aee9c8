// CStdioFile: buffered files with line-oriented text in the thread's ANSI code page.
#include "afx_internal.h"
#include <fcntl.h>
#include <io.h>

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::CStdioFile() : m_pStream(nullptr), m_bText(true) {}

CStdioFile::CStdioFile(FILE* pOpenStream) : m_pStream(pOpenStream), m_bText(true) {
    // The handle is taken from the stream, so CFile functions that work on m_hFile refer to the
    // same file.
    if (pOpenStream != nullptr) m_hFile = (HANDLE)_get_osfhandle(_fileno(pOpenStream));
}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_pStream(nullptr), m_bText(true) {
    OpenOrThrow(lpszFileName, nOpenFlags);  // CStdioFile::Open: the object is one already
}

CStdioFile::~CStdioFile() {
    if (m_pStream != nullptr && m_bCloseOnDelete) Close();
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    // Reopening closes the previous stream first, even if the new open then fails.
    if (m_pStream != nullptr) Close();
    // Open the handle with CFile's share and creation rules, then buffer it.
    if (!CFile::Open(lpszFileName, nOpenFlags & ~(UINT)(typeText | typeBinary), pError)) return FALSE;
    // Text is the default; only typeBinary turns it off.
    m_bText = (nOpenFlags & typeBinary) == 0;
    // The C stream is binary in both modes because ReadString and WriteString handle line ends
    // themselves. A text-mode stream would translate them twice.
    int flags = _O_BINARY;
    const wchar_t* mode = L"rb";
    switch (nOpenFlags & 3) {
    case modeWrite:
        flags |= _O_WRONLY;
        mode = L"wb";
        break;
    case modeReadWrite:
        flags |= _O_RDWR;
        mode = L"r+b";
        break;
    default:
        flags |= _O_RDONLY;
        break;
    }
    // Creating without truncation on a writable file selects append mode, in which the C library
    // writes at the end of the file even after a Seek.
    if ((nOpenFlags & modeCreate) && (nOpenFlags & modeNoTruncate) && (nOpenFlags & 3) != modeRead) {
        flags |= _O_APPEND;
        mode = (nOpenFlags & 3) == modeWrite ? L"ab" : L"a+b";
    }
    // Ownership moves in steps: the descriptor takes over the handle, then the stream takes over
    // the descriptor, and only the outermost layer may be closed.
    int fd = _open_osfhandle((intptr_t)m_hFile, flags);
    FILE* stream = fd >= 0 ? _wfdopen(fd, mode) : nullptr;
    if (stream == nullptr) {
        // With a descriptor, _close also closes the handle; without one, CFile still owns it and
        // Abort closes it.
        if (fd >= 0) _close(fd); else CFile::Abort();
        m_hFile = INVALID_HANDLE_VALUE;
        m_bCloseOnDelete = FALSE;
        if (pError) {
            pError->m_cause = CFileException::genericException;
            pError->m_lOsError = -1;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_pStream = stream;
    m_strFileName = lpszFileName;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

BOOL CStdioFile::ReadRawLine(CStringA& line, bool& hadNewline) {
    line.Empty();
    hadNewline = false;
    char buf[256];
    bool any = false;
    // A line longer than the buffer is collected in pieces of up to 255 bytes: 600 bytes plus the
    // newline arrive as 255, 255 and 91. A last line without a newline is returned with hadNewline
    // false.
    while (fgets(buf, sizeof(buf), m_pStream) != nullptr) {
        any = true;
        int n = (int)strlen(buf);
        line.Append(buf, n);
        if (n > 0 && buf[n - 1] == '\n') {
            hadNewline = true;
            break;
        }
    }
    // A read error is thrown only if nothing was read; otherwise the partial line is returned.
    if (!any && ferror(m_pStream)) AfxThrowFileException(CFileException::genericException, -1, m_strFileName);
    return any;
}

BOOL CStdioFile::ReadString(CString& rString) {
    CStringA line;
    bool hadNewline = false;
    // FALSE means the end of the file. An empty line also gives an empty string, but returns TRUE.
    if (!ReadRawLine(line, hadNewline)) {
        rString.Empty();
        return FALSE;
    }
    int n = line.GetLength();
    // In text mode "ab\r\n" shrinks from 4 to 3 to 2 bytes and yields "ab"; in binary mode the
    // "\r" stays.
    if (hadNewline) --n;
    if (m_bText && n > 0 && line[n - 1] == '\r') --n;
    rString = CString(line.Left(n));
    return TRUE;
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
    if (lpsz == nullptr || nMax == 0) return nullptr;
    CStringA line;
    bool hadNewline = false;
    if (!ReadRawLine(line, hadNewline)) return nullptr;
    if (m_bText && hadNewline && line.GetLength() >= 2 && line[line.GetLength() - 2] == '\r') {
        line.Delete(line.GetLength() - 2);  // "\r\n" reads as "\n" in text mode
    }
    CString wide(line);
    // nMax includes the terminator, so a text of exactly nMax characters is already too long: with
    // nMax 4, "abcd" is cut to "abc".
    if ((UINT)wide.GetLength() >= nMax) {
        // Give back what does not fit, as a byte count of the text after the cut.
        CStringA rest(wide.Mid((int)nMax - 1));
        fseek(m_pStream, -(long)rest.GetLength() - (m_bText && hadNewline ? 1 : 0), SEEK_CUR);
        wide = wide.Left((int)nMax - 1);
    }
    lstrcpyn(lpsz, wide, (int)nMax);
    return lpsz;
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
    if (lpsz == nullptr) AfxThrowFileException(CFileException::genericException, -1, m_strFileName);
    CStringA bytes(lpsz);
    // In text mode "a\nb" goes out as 4 bytes. The byte count for fwrite is therefore taken after
    // the replacement.
    if (m_bText) bytes.Replace("\n", "\r\n");
    if (bytes.GetLength() > 0 && fwrite(bytes.GetString(), 1, (size_t)bytes.GetLength(), m_pStream) != (size_t)bytes.GetLength())
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
    size_t n = fread(lpBuf, 1, nCount, m_pStream);
    // A short count is returned as it is, and 0 without a stream error means the end of the file.
    if (n == 0 && ferror(m_pStream)) AfxThrowFileException(CFileException::genericException, -1, m_strFileName);
    return (UINT)n;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
    // Bytes are written untranslated, even in text mode; a short write is reported as diskFull.
    if (fwrite(lpBuf, 1, nCount, m_pStream) != nCount)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
    // Origins other than begin and end are treated as relative to the current position.
    int origin = nFrom == begin ? SEEK_SET : nFrom == end ? SEEK_END : SEEK_CUR;
    if (_fseeki64(m_pStream, lOff, origin) != 0) AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    return (ULONGLONG)_ftelli64(m_pStream);
}

ULONGLONG CStdioFile::GetLength() const {
    // CFile works on the handle and cannot see bytes still in the stream's buffer, so they are
    // written out first.
    fflush(m_pStream);
    return CFile::GetLength();
}

ULONGLONG CStdioFile::GetPosition() const {
    // Asks the stream, because buffering can put the handle's own position ahead of what the
    // caller has read.
    return (ULONGLONG)_ftelli64(m_pStream);
}

void CStdioFile::Flush() {
    if (m_pStream != nullptr && fflush(m_pStream) != 0) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

void CStdioFile::Close() {
    int r = 0;
    if (m_pStream != nullptr) r = fclose(m_pStream);  // closes the handle too
    // All fields are reset before the possible throw, so the object counts as closed even when the
    // final write fails, and the destructor does not close it twice.
    m_pStream = nullptr;
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (r != 0) AfxThrowFileException(CFileException::diskFull);
}

void CStdioFile::Abort() {
    // Unlike Close, this ignores the result of fclose and does not throw; fclose still tries to
    // write buffered data.
    if (m_pStream != nullptr) fclose(m_pStream);
    m_pStream = nullptr;
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

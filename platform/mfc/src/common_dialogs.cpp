// File, colour and font dialogs.
#include "afx_internal.h"
#include "afxdlgs.h"

using namespace qelmfc;

// Runs the system's file, colour and font dialogs and keeps their settings and results in a
// structure inside each object. Constructors fill the structure, DoModal adds the owner window and
// calls the system, and the getters read what was left behind. Colour and font dialogs go through
// RunAttached, which ties the system's window to the object while it is open, so some calls act on
// the live window when m_hWnd is set and on the stored structure otherwise. File results are
// parsed from one buffer that may hold several names.
IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

CCommonDialog::CCommonDialog(CWnd* pParentWnd) : CDialog() {
    m_pParentWnd = pParentWnd;
}

// OK and Cancel belong to the system dialog's own procedure: it fills in the
// result and ends the dialog.
void CCommonDialog::OnOK() {
    // If validation fails, the message never reaches the system procedure and the dialog stays
    // open.
    if (!UpdateData(TRUE)) return;
    Default();
}

void CCommonDialog::OnCancel() {
    Default();
}

HWND CCommonDialog::OwnerWindow() {
    return PreModal();
}

INT_PTR CCommonDialog::RunAttached(BOOL (*pfn)(void*), void* pStruct) {
    // The hook must be in place before pfn creates the dialog window and removed as soon as pfn
    // returns, or an unrelated window could be taken for this dialog.
    HookWindowCreate(this);
    BOOL ok = pfn(pStruct);
    UnhookWindowCreate();
    // The window is gone; the object may still be attached if the dialog was not
    // subclassed (it never was created, for example).
    if (m_hWnd != nullptr && !::IsWindow(m_hWnd)) Detach();
    // A failure to open the dialog also gives IDCANCEL, so the caller cannot tell it from the user
    // cancelling.
    return ok ? IDOK : IDCANCEL;
}

// --- CFileDialog --------------------------------------------------------------------------

namespace {

// Counted in characters, not bytes, as nMaxFile expects: 65,536 of them.
const DWORD kFileBufferChars = 64 * 1024;  // room for a multiple selection

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : CCommonDialog(pParentWnd), m_ofn(), m_bOpenFileDialog(bOpenFileDialog), m_strFilter(lpszFilter),
      m_strDefExt(lpszDefExt), m_szFileName(new wchar_t[kFileBufferChars]()), m_szFileTitle() {
    m_ofn.lStructSize = sizeof(m_ofn);
    // The structure points into this object's own buffers and strings, so they must live, and the
    // strings stay unchanged, as long as the structure is used.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = kFileBufferChars;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = MAX_PATH;
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
    if (lpszFileName != nullptr) lstrcpyn(m_szFileName, lpszFileName, MAX_PATH);
    if (!m_strDefExt.IsEmpty()) m_ofn.lpstrDefExt = m_strDefExt;
    if (!m_strFilter.IsEmpty()) {
        // "Text|*.txt|All|*.*||" becomes the double-zero-terminated list.
        m_strFilter.Replace(L'|', L'\0');
        // The string's own terminator follows the last replaced bar, which supplies the second
        // zero even if the filter ends in a single bar.
        m_ofn.lpstrFilter = m_strFilter;
    }
}

CFileDialog::~CFileDialog() {
    delete[] m_szFileName;
}

INT_PTR CFileDialog::DoModal() {
    m_ofn.hwndOwner = OwnerWindow();
    m_ofn.hInstance = AfxGetResourceHandle();
    BOOL ok = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const {
    // nFileOffset is the index of the first file name. For several files, the folder "C:\a" fills
    // 0 to 3, a zero sits at 4 and the offset is 5. For the single path "C:\a\x.txt" the offset is
    // also 5, but index 4 holds a backslash.
    if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.nFileOffset > 0 && m_szFileName[m_ofn.nFileOffset - 1] == 0) {
        // More than one file: the buffer holds the folder, then the names.
        POSITION pos = GetStartPosition();
        return GetNextPathName(pos);
    }
    return m_szFileName;
}

CString CFileDialog::GetFileName() const {
    if (m_ofn.nFileOffset == 0 && m_szFileName[0] == 0) return CString();
    CString path = GetPathName();
    int slash = path.ReverseFind(L'\\');
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

CString CFileDialog::GetFileExt() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    // Only the last dot counts: "a.tar.gz" has the extension "gz" and the title "a.tar".
    return dot >= 0 ? name.Mid(dot + 1) : CString();
}

CString CFileDialog::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot >= 0 ? name.Left(dot) : name;
}

CString CFileDialog::GetFolderPath() const {
    CString path = GetPathName();
    int slash = path.ReverseFind(L'\\');
    return slash >= 0 ? path.Left(slash) : CString();
}

POSITION CFileDialog::GetStartPosition() const {
    // The position is a plain pointer into the file buffer, so it is valid only while the dialog
    // object lives and its buffer is unchanged.
    return m_szFileName[0] != 0 ? (POSITION)m_szFileName : nullptr;
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
    const wchar_t* p = reinterpret_cast<const wchar_t*>(pos);
    if (p == nullptr) return CString();
    // The start of the buffer is the folder, not a name, so the first call has to step over it.
    // Later positions point straight at a name.
    if (p == m_szFileName) {
        size_t dirLen = wcslen(m_szFileName);
        const wchar_t* first = m_szFileName + dirLen + 1;
        if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || *first == 0) {
            pos = nullptr;  // one file: the buffer is its full path
            return m_szFileName;
        }
        p = first;
    }
    CString path(m_szFileName);
    // A root folder such as "C:\" already ends in a backslash; other folders need one added.
    if (path.Right(1) != L"\\") path += L"\\";
    path += p;
    const wchar_t* next = p + wcslen(p) + 1;
    // An empty string marks the end of the list, and the null position then stops the caller's
    // loop.
    pos = *next ? (POSITION)next : nullptr;
    return path;
}

// --- CColorDialog -------------------------------------------------------------------------

COLORREF* PASCAL CColorDialog::GetSavedCustomColors() {
    // Shared by every colour dialog in the process. The system writes the user's custom colours
    // back here, so they reappear the next time.
    static COLORREF colors[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    return colors;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd), m_cc() {
    m_cc.lStructSize = sizeof(m_cc);
    m_cc.lpCustColors = GetSavedCustomColors();
    m_cc.Flags = dwFlags;
    // Black is 0 and needs no flag, because the system starts at black when CC_RGBINIT is missing.
    if ((m_cc.rgbResult = clrInit) != 0) m_cc.Flags |= CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal() {
    m_cc.hwndOwner = OwnerWindow();
    if ((m_cc.Flags & CC_ENABLETEMPLATE) && m_cc.hInstance == nullptr)
        m_cc.hInstance = (HWND)AfxFindResourceHandle(m_cc.lpTemplateName, RT_DIALOG);
    return RunAttached([](void* p) { return ::ChooseColor(static_cast<CHOOSECOLOR*>(p)); }, &m_cc);
}

void CColorDialog::SetCurrentColor(COLORREF clr) {
    if (m_hWnd != nullptr) {
        // The open dialog listens for a registered message whose number is known only at run time,
        // so it is looked up once and kept.
        static UINT msgSetRgb = ::RegisterWindowMessage(SETRGBSTRING);
        ::SendMessage(m_hWnd, msgSetRgb, 0, (LPARAM)clr);
    } else {
        m_cc.rgbResult = clr;
        m_cc.Flags |= CC_RGBINIT;
    }
}

// --- CFontDialog --------------------------------------------------------------------------

CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_cf(), m_lf(), m_szStyleName() {
    m_cf.lStructSize = sizeof(m_cf);
    // The system writes the chosen font back into m_lf, which is what GetCurrentFont returns once
    // the dialog is closed.
    m_cf.lpLogFont = &m_lf;
    m_cf.lpszStyle = m_szStyleName;
    m_cf.Flags = dwFlags;
    if (lplfInitial != nullptr) {
        m_lf = *lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
    if (pdcPrinter != nullptr) {
        m_cf.hDC = pdcPrinter->GetSafeHdc();
        // This flag makes the system list fonts for the printer in hDC, so the two are set
        // together.
        m_cf.Flags |= CF_PRINTERFONTS;
    }
}

INT_PTR CFontDialog::DoModal() {
    m_cf.hwndOwner = OwnerWindow();
    if ((m_cf.Flags & CF_ENABLETEMPLATE) && m_cf.hInstance == nullptr)
        m_cf.hInstance = AfxFindResourceHandle(m_cf.lpTemplateName, RT_DIALOG);
    return RunAttached([](void* p) { return ::ChooseFont(static_cast<CHOOSEFONT*>(p)); }, &m_cf);
}

void CFontDialog::GetCurrentFont(LPLOGFONT lplf) {
    if (m_hWnd != nullptr)
        ::SendMessage(m_hWnd, WM_CHOOSEFONT_GETLOGFONT, 0, (LPARAM)lplf);
    else
        *lplf = m_lf;
}

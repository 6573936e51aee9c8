// CWinApp: the application object, program start-up, settings and message boxes.
#include "afx_internal.h"

using namespace qelmfc;

// Runs a program's life cycle around one application object and gives it message boxes and stored
// settings. Constructing the object registers it process-wide and as the current thread's thread
// object, and derives its names; AfxWinMain later finds it through AfxGetApp, so it must exist
// before then. AfxWinMain fills in the start-up values, then calls the two init steps and either
// the message loop or an early exit. Settings go to an INI file until SetRegistryKey sets
// m_pszRegistryKey, after which the same calls use the registry under HKEY_CURRENT_USER.
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_pszAppName(nullptr), m_pszExeName(nullptr), m_pszHelpFilePath(nullptr), m_pszProfileName(nullptr),
      m_pszRegistryKey(nullptr), m_hInstance(nullptr), m_lpCmdLine(nullptr), m_nCmdShow(SW_SHOWNORMAL), m_dwRestartManagerSupportFlags(0) {
    // Must come before InitNames, which looks for a title of its own only while m_pszAppName is
    // null.
    if (lpszAppName != nullptr) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName;
    }
    // The application object is the main thread's thread object.
    m_nThreadID = ::GetCurrentThreadId();
    m_hThread = nullptr;
    m_bAutoDelete = FALSE;
    AppObject() = this;
    GetThreadState()->pThread = this;
    // Module of the running executable, a provisional value until AfxWinInit stores the instance
    // passed to it.
    m_hInstance = ::GetModuleHandle(nullptr);
    InitNames();
}

CWinApp::~CWinApp() {
    // Clears the registrations only if they still point here, so destroying this object cannot
    // unregister another one that replaced it.
    if (AppObject() == this) AppObject() = nullptr;
    ThreadState* s = GetThreadState();
    if (s->pThread == this) s->pThread = nullptr;
}

// Succeeds even without an application object; only the instance handle is stored then, and
// AfxWinMain tests for the object itself.
BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow) {
    SetAppInstance(hInstance);
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return TRUE;
    app->m_hInstance = hInstance;
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    return TRUE;
}

// Strips at the last backslash and then at the last dot, so C:\Tools\Edit.v2.exe gives Edit.v2 and
// the profile name Edit.v2.INI.
void CWinApp::InitNames() {
    // The program's file name without folder and extension.
    wchar_t path[MAX_PATH];
    DWORD n = ::GetModuleFileName(nullptr, path, MAX_PATH);
    CString file(path, (int)n);
    int slash = file.ReverseFind(L'\\');
    if (slash >= 0) file = file.Mid(slash + 1);
    int dot = file.ReverseFind(L'.');
    if (dot >= 0) file = file.Left(dot);
    m_strExeName = file;
    // The m_psz fields point into the matching CString members, so whoever changes such a string
    // must set its pointer again, as done here.
    m_pszExeName = m_strExeName;
    if (m_pszAppName == nullptr) {
        CString title;
        m_strAppName = title.LoadString(AFX_IDS_APP_TITLE) ? title : m_strExeName;
        m_pszAppName = m_strAppName;
    }
    // Settings without a registry key live in "<exe name>.INI" in the Windows folder.
    m_strProfileName = m_strExeName + _T(".INI");
    m_pszProfileName = m_strProfileName;
}

BOOL CWinApp::InitApplication() {
    return TRUE;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    // The quit message is posted before the loop starts, so the loop finds it and ends instead of
    // waiting for input that no window would receive.
    if (m_pMainWnd == nullptr) ::PostQuitMessage(0);  // nothing to run for
    return CWinThread::Run();
}

int CWinApp::ExitInstance() {
    // For WM_QUIT, wParam is the exit code that was given to PostQuitMessage.
    return (int)m_msgCur.wParam;
}

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (!AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow) || app == nullptr) return -1;
    if (!app->InitApplication()) return -1;
    int code;
    // A FALSE result skips the message loop: a main window already created is destroyed and
    // ExitInstance supplies the exit code directly.
    if (!app->InitInstance()) {
        if (app->m_pMainWnd != nullptr && ::IsWindow(app->m_pMainWnd->m_hWnd)) app->m_pMainWnd->DestroyWindow();
        code = app->ExitInstance();
    } else {
        code = app->Run();
    }
    // Both outcomes of InitInstance reach this point; the -1 returns above do not.
    DeleteAllTempMaps();
    return code;
}

// --- message boxes --------------------------------------------------------------------

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
    HWND hOwner = nullptr;
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != nullptr && ::IsWindow(pMain->m_hWnd)) {
        // The owner is the popup last active under the main window, so a box raised while a dialog
        // is open belongs to that dialog and not to the window behind it.
        hOwner = ::GetLastActivePopup(pMain->m_hWnd);
    } else {
        hOwner = ::GetActiveWindow();
    }
    // An icon chosen by the caller is kept. Otherwise the button set picks one, with the other
    // flags masked off: MB_YESNO | MB_DEFBUTTON2 is 0x104, masks to 4 and becomes 0x124 with the
    // question icon. Other button sets, such as MB_RETRYCANCEL, stay without an icon.
    if ((nType & MB_ICONMASK) == 0) {
        switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL: nType |= MB_ICONEXCLAMATION; break;
        case MB_YESNO:
        case MB_YESNOCANCEL: nType |= MB_ICONQUESTION; break;
        default: break;
        }
    }
    return ::MessageBox(hOwner, lpszPrompt, m_pszAppName ? m_pszAppName : _T(""), nType);
}

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
    CWinApp* app = AfxGetApp();
    if (app != nullptr) return app->DoMessageBox(lpszText, nType, nIDHelp);
    return ::MessageBox(::GetActiveWindow(), lpszText, _T(""), nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    // -1 means no help ID of its own was given, so the prompt's string ID serves as one.
    if (nIDHelp == (UINT)-1) nIDHelp = nIDPrompt;
    return AfxMessageBox(text, nType, nIDHelp);
}

// --- resources --------------------------------------------------------------------------

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
    return ::LoadIcon(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const {
    return ::LoadCursor(AfxFindResourceHandle(lpszResourceName, RT_GROUP_CURSOR), lpszResourceName);
}

// --- settings ------------------------------------------------------------------------------

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    // A non-null m_pszRegistryKey is what switches the profile methods to the registry, so values
    // read before and after this call come from different places.
    m_strRegistryKey = lpszRegistryKey;
    m_pszRegistryKey = m_strRegistryKey;
    // Under the registry key the settings are grouped by application name.
    m_strProfileName = m_pszAppName ? m_pszAppName : m_pszExeName;
    m_pszProfileName = m_strProfileName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(key);
}

// Opens Software\<registry key>\<profile name>\<section>, creating missing levels only when
// bCreate is set. Callers check first that m_pszRegistryKey is set, and must close the returned
// key; null means it could not be opened.
HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection, BOOL bCreate) {
    CString path;
    path.Format(_T("Software\\%s\\%s\\%s"), m_pszRegistryKey, m_pszProfileName ? m_pszProfileName : _T(""), lpszSection);
    HKEY hKey = nullptr;
    LONG rc = bCreate ? ::RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_READ | KEY_WRITE, nullptr, &hKey, nullptr)
                      : ::RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &hKey);
    return rc == ERROR_SUCCESS ? hKey : nullptr;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    if (m_pszRegistryKey == nullptr) return ::GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    HKEY hKey = GetSectionKey(lpszSection, FALSE);
    if (hKey == nullptr) return (UINT)nDefault;
    DWORD value = 0, type = 0, size = sizeof(value);
    LONG rc = ::RegQueryValueEx(hKey, lpszEntry, nullptr, &type, (LPBYTE)&value, &size);
    ::RegCloseKey(hKey);
    // A value of another type, or one too big for the four bytes, yields the default. A negative
    // default survives the cast: -1 comes back as 0xFFFFFFFF and is -1 again as an int.
    return rc == ERROR_SUCCESS && type == REG_DWORD ? (UINT)value : (UINT)nDefault;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    if (m_pszRegistryKey == nullptr) {
        CString text;
        text.Format(_T("%d"), nValue);
        return ::WritePrivateProfileString(lpszSection, lpszEntry, text, m_pszProfileName);
    }
    HKEY hKey = GetSectionKey(lpszSection, TRUE);
    if (hKey == nullptr) return FALSE;
    DWORD value = (DWORD)nValue;
    LONG rc = ::RegSetValueEx(hKey, lpszEntry, 0, REG_DWORD, (const BYTE*)&value, sizeof(value));
    ::RegCloseKey(hKey);
    return rc == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    if (lpszDefault == nullptr) lpszDefault = _T("");
    if (m_pszRegistryKey == nullptr) {
        // A value that does not fit is cut and reported as cap - 1 characters, which
        // ReadGrowingText takes as a sign to retry: 255 at capacity 256 leads to a second read
        // with 512.
        return qelmfc::ReadGrowingText([&](LPTSTR buf, int cap) {
            return (int)::GetPrivateProfileString(lpszSection, lpszEntry, lpszDefault, buf, (DWORD)cap, m_pszProfileName);
        });
    }
    HKEY hKey = GetSectionKey(lpszSection, FALSE);
    if (hKey == nullptr) return lpszDefault;
    DWORD type = 0, size = 0;
    CString value = lpszDefault;
    // The first query passes no buffer and only learns the type and the size in bytes; anything
    // but REG_SZ keeps the default.
    if (::RegQueryValueEx(hKey, lpszEntry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        CString read;
        LPTSTR buf = read.GetBuffer((int)(size / sizeof(TCHAR)) + 1);
        if (::RegQueryValueEx(hKey, lpszEntry, nullptr, &type, (LPBYTE)buf, &size) == ERROR_SUCCESS) {
            // Registry strings may be stored without a terminator, hence the extra character in
            // the buffer. With two-byte characters, "abc" stored in 6 bytes gets its zero at index
            // 3; stored in 8 bytes with its terminator, it gets a second one at index 4.
            buf[size / sizeof(TCHAR)] = 0;
            read.ReleaseBuffer();
            value = read;
        }
    }
    ::RegCloseKey(hKey);
    return value;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    // The INI call follows the same convention as the registry branch below: a null entry deletes
    // the section, a null value deletes the entry.
    if (m_pszRegistryKey == nullptr)
        return ::WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    HKEY hKey = GetSectionKey(lpszSection, TRUE);
    if (hKey == nullptr) return FALSE;
    LONG rc;
    if (lpszEntry == nullptr) {
        ::RegCloseKey(hKey);
        // A null entry deletes the whole section.
        CString path;
        path.Format(_T("Software\\%s\\%s"), m_pszRegistryKey, m_pszProfileName);
        HKEY hApp = nullptr;
        if (::RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_WRITE, &hApp) != ERROR_SUCCESS) return FALSE;
        // The section key was created above if it was missing, so deleting a section that never
        // existed also succeeds. RegDeleteKey refuses a key that has subkeys.
        rc = ::RegDeleteKey(hApp, lpszSection);
        ::RegCloseKey(hApp);
        return rc == ERROR_SUCCESS;
    }
    if (lpszValue == nullptr) {
        // Deleting an entry that does not exist returns FALSE.
        rc = ::RegDeleteValue(hKey, lpszEntry);
    } else {
        // The size is in bytes and includes the terminator: "abc" is 4 characters, 8 bytes when
        // they are two bytes wide.
        rc = ::RegSetValueEx(hKey, lpszEntry, 0, REG_SZ, (const BYTE*)lpszValue,
                             (DWORD)((lstrlen(lpszValue) + 1) * sizeof(TCHAR)));
    }
    ::RegCloseKey(hKey);
    return rc == ERROR_SUCCESS;
}

// Threads, the application object, module and resource state, and the global
// Afx helpers.
#pragma once

#include "qelmfc/wnd.h"

typedef UINT(AFX_CDECL* AFX_THREADPROC)(LPVOID);

class QELMFC_API CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~CWinThread() override;

    // Starts the thread (suspended with CREATE_SUSPENDED); FALSE when it could not start.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);

    CWnd* m_pMainWnd;
    CWnd* m_pActiveWnd;
    BOOL m_bAutoDelete;  // the object deletes itself when the thread ends
    HANDLE m_hThread;
    DWORD m_nThreadID;
    operator HANDLE() const { return m_hThread; }

    int GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
    BOOL SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
    DWORD SuspendThread() { return ::SuspendThread(m_hThread); }
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        return ::PostThreadMessage(m_nThreadID, message, wParam, lParam);
    }
    virtual CWnd* GetMainWnd();

    virtual BOOL InitInstance();
    // The message loop: idle processing while the queue is empty, the
    // PreTranslateMessage walk for each message; returns ExitInstance's code on WM_QUIT.
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    // Idle work (temporary handle objects are released at count 0); TRUE asks for more.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual int ExitInstance();
    virtual void Delete();

    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;
    MSG m_msgCur;
};

#define AFX_RESTART_MANAGER_SUPPORT_RESTART 0x01

class QELMFC_API CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCTSTR m_pszAppName;
    LPCTSTR m_pszExeName;     // file name of the program without its extension
    LPCTSTR m_pszHelpFilePath;
    LPCTSTR m_pszProfileName; // INI file, or the application's key under the registry key
    LPCTSTR m_pszRegistryKey; // set by SetRegistryKey: settings go to HKCU\Software\<key>\<app>
    HINSTANCE m_hInstance;
    LPTSTR m_lpCmdLine;
    int m_nCmdShow;
    // Restart-manager support the program asks for (AFX_RESTART_MANAGER_*); recorded
    // only: this layer registers nothing with the restart manager.
    DWORD m_dwRestartManagerSupportFlags;

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

    HICON LoadIcon(LPCTSTR lpszResourceName) const;
    HICON LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCE(nIDResource)); }
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIcon(nullptr, lpszIconName); }
    HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
    HCURSOR LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCE(nIDResource)); }
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursor(nullptr, lpszCursorName); }

private:
    void InitNames();
    HKEY GetSectionKey(LPCTSTR lpszSection, BOOL bCreate);
    CString m_strAppName, m_strExeName, m_strProfileName, m_strRegistryKey;
};

// --- extension DLLs ---------------------------------------------------------------

// One per extension DLL: initialised in its DllMain, then a CDynLinkLibrary puts the
// DLL on the resource search list of AfxFindResourceHandle.
struct AFX_EXTENSION_MODULE {
    BOOL bInitialized;
    HMODULE hModule;
    HMODULE hResource;
    CRuntimeClass* pFirstSharedClass;
    void* pFirstSharedFactory;
};

class QELMFC_API CDynLinkLibrary : public CCmdTarget {
    DECLARE_DYNAMIC(CDynLinkLibrary)
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
    CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource);
    ~CDynLinkLibrary() override;

    HMODULE m_hModule;
    HMODULE m_hResource;
    BOOL m_bSystem;
};

QELMFC_API BOOL AFXAPI AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Deletes the module's CDynLinkLibrary objects (all of them when bAll).
QELMFC_API void AFXAPI AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// --- global helpers ------------------------------------------------------------------

QELMFC_API CWinApp* AFXAPI AfxGetApp();
QELMFC_API CWinThread* AFXAPI AfxGetThread();
QELMFC_API CWnd* AFXAPI AfxGetMainWnd();
QELMFC_API HINSTANCE AFXAPI AfxGetInstanceHandle();
QELMFC_API HINSTANCE AFXAPI AfxGetResourceHandle();
QELMFC_API void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
// The module that holds the resource: the resource handle first, then the
// extension DLLs in the order they registered, then the layer itself.
QELMFC_API HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);
QELMFC_API LPCTSTR AFXAPI AfxGetAppName();

// Registers (once) a window class with DefWindowProc and the given attributes and
// returns its name; the name stays valid for the life of the process.
QELMFC_API LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr,
                                              HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);
// RegisterClass that succeeds when the class is already registered.
QELMFC_API BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass);
QELMFC_API HINSTANCE AFXAPI AfxLoadLibrary(LPCTSTR lpszModuleName);
QELMFC_API BOOL AFXAPI AfxFreeLibrary(HINSTANCE hInstLib);
QELMFC_API int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
QELMFC_API int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
// Records that dialogs may host ActiveX controls; this layer has no ActiveX
// container, so a template that names one fails to create like any unknown class.
QELMFC_API void AFXAPI AfxEnableControlContainer();
QELMFC_API BOOL AFXAPI AfxIsControlContainerEnabled();

// Worker thread: pfnThreadProc(pParam) runs on a new thread; the returned object
// deletes itself when the thread ends (m_bAutoDelete).
QELMFC_API CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                                             int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                             DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// Ends the calling thread that AfxBeginThread started.
QELMFC_API void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);

// Start-up of the program: AfxWinInit, InitApplication, InitInstance, then Run
// (or ExitInstance when InitInstance returns FALSE). qelmfc_main's WinMain calls it.
QELMFC_API int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
QELMFC_API BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
// The thread's PreTranslateMessage walk, as the message loops use it.
QELMFC_API BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg);
QELMFC_API BOOL AFXAPI AfxPumpMessage();
QELMFC_API WNDPROC AFXAPI AfxGetAfxWndProc();

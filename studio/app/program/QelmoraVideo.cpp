#include "QelmoraVideo.h"

#include <commctrl.h>
#include <gdiplus.h>
#include <objbase.h>

#include "app/QelmoraVideoDlg.h"
#include "app/browser_engine_start.h"
#include "controls/MenuHook.h"
#include "qelbrowser/cef_app.h"
#include "startup_trace.h"
#include "store/cef_browser_app.h"

// The program's process-wide objects are built in this order and destroyed in
// the reverse one:
//   player-state map            studio/core (play_state.cpp, built with the first player)
//   clip players A, B, C, D     studio/core (clip_players.cpp)
//   beautify adapter object     studio/video (beautify_adapter.cpp)
//   the application object      here, last
// The camera and keying window, the material tabs and the colour picker add
// theirs (device and format lists, import gates, slide export, pens,
// background path) above the application object.
CQelmoraVideoApp theApp;

CQelmoraVideoApp::CQelmoraVideoApp() : CWinApp(nullptr), m_hMutex(nullptr) {}

BOOL CQelmoraVideoApp::InitInstance() {
    FILETIME created, unused[3];
    if (::GetProcessTimes(::GetCurrentProcess(), &created, &unused[0], &unused[1], &unused[2]))
        TraceStartupStepAt(UnixMilliseconds(created), "process created");
    TraceStartupStep("application starting");
    CefMainArgs mainArgs(m_hInstance);
    CefSettings settings;
    settings.size = sizeof settings;
    settings.single_process = 1;
    settings.no_sandbox = 1;
    settings.multi_threaded_message_loop = 1;  // the browser runs its own UI thread
    CefRefPtr<CCefBrowserApp> browserApp(new CCefBrowserApp);
    const int helperExit = cef_execute_process(mainArgs, browserApp.get(), nullptr);
    if (helperExit >= 0) return helperExit;
    // Its result is not checked; the store page waits for it (see there).
    StartBrowserEngine(mainArgs, settings, browserApp.get());

    INITCOMMONCONTROLSEX controls = {sizeof controls, 0xFF};
    ::InitCommonControlsEx(&controls);

    m_hMutex = ::CreateMutexW(nullptr, TRUE, m_pszExeName);
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        AfxMessageBox(L"应用程序已启动!", MB_OK);
        // The engine may have started a browser program: it ends with this process.
        WaitForBrowserEngine();
        cef_shutdown();
        browserApp = nullptr;
        return FALSE;
    }

    CWinApp::InitInstance();
    ::SetWindowsHookExW(WH_CALLWNDPROC, &MenuHookProc, m_hInstance, ::GetCurrentThreadId());
    AfxEnableControlContainer();
    ::CoInitialize(nullptr);
    SetRegistryKey(L"应用程序向导生成的本地应用程序");

    Gdiplus::GdiplusStartupInput gdiplus;
    ULONG_PTR gdiplusToken = 0;
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplus, nullptr);

    TraceStartupStep("application started");
    CQelmoraVideoDlg* dlg = new CQelmoraVideoDlg;
    m_pMainWnd = dlg;
    dlg->DoModal();
    delete dlg;
    m_pMainWnd = nullptr;
    // The close button shut the engine down already; any other way out (a close
    // sent by another program) must not leave the browser program running.
    WaitForBrowserEngine();
    cef_shutdown();
    browserApp = nullptr;
    return FALSE;
}

int CQelmoraVideoApp::ExitInstance() {
    ::CoUninitialize();
    if (m_hMutex != nullptr) {
        ::CloseHandle(m_hMutex);
        m_hMutex = nullptr;
    }
    return CWinApp::ExitInstance();
}

BOOL CQelmoraVideoApp::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
    return CWinApp::PreTranslateMessage(pMsg);
}

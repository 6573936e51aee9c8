// The application object: start-up through AfxWinMain, the message loop, message
// boxes, settings and module helpers.
#include <gtest/gtest.h>

#include "afxwin.h"

namespace {

// Closes itself shortly after it is made; its end ends the message loop with code 5.
class CMainWnd : public CWnd {
public:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        // The timer starts the whole shutdown: WM_TIMER posts WM_CLOSE, the default handling
        // destroys the window, and OnDestroy posts the quit message.
        SetTimer(1, 30, nullptr);
        return CWnd::OnCreate(lpcs);
    }
    afx_msg void OnTimer(UINT_PTR) {
        // Stopped first so that a second tick cannot post another WM_CLOSE.
        KillTimer(1);
        PostMessage(WM_CLOSE);
    }
    afx_msg void OnDestroy() {
        CWnd::OnDestroy();
        ::PostQuitMessage(5);
    }
    // The window was made with new and has no other owner, so it frees itself after its last
    // message. Nothing may use the object after this.
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMainWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

class CMainApp : public CWinApp {
public:
    CMainApp() : CWinApp(L"AppTest") {}
    BOOL m_bRunLoop = TRUE;
    int m_nIdle = 0;
    int m_nExit = 0;
    BOOL InitInstance() override {
        if (!m_bRunLoop) return FALSE;  // as a program whose main dialog ran modally
        CMainWnd* wnd = new CMainWnd();
        if (!wnd->CreateEx(0, nullptr, L"main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr)) return FALSE;
        m_pMainWnd = wnd;
        return TRUE;
    }
    BOOL OnIdle(LONG lCount) override {
        ++m_nIdle;
        return CWinApp::OnIdle(lCount);
    }
    int ExitInstance() override {
        ++m_nExit;
        // The added 10 shows in the final result that ExitInstance ran and that its value is what
        // AfxWinMain returns.
        return CWinApp::ExitInstance() + 10;
    }
};
CMainApp theApp;

TEST(AppTest, WinMainRunsInitInstanceTheLoopAndExitInstance) {
    EXPECT_EQ(&theApp, AfxGetApp());
    // The quit code 5 reaches ExitInstance, which adds 10, giving 15.
    EXPECT_EQ(15, AfxWinMain(::GetModuleHandle(nullptr), nullptr, (LPTSTR)L"", SW_SHOW));
    EXPECT_GE(theApp.m_nIdle, 1);
    EXPECT_EQ(1, theApp.m_nExit);

    theApp.m_bRunLoop = FALSE;
    // The window of the first run has deleted itself, so its pointer must not be carried into the
    // second.
    theApp.m_pMainWnd = nullptr;
    // The last message still holds quit code 5. Without the reset the second run would give 15 and
    // not 0 + 10.
    theApp.m_msgCur.wParam = 0;
    EXPECT_EQ(10, AfxWinMain(::GetModuleHandle(nullptr), nullptr, (LPTSTR)L"", SW_SHOW));
    // ExitInstance runs even when InitInstance returned FALSE and no loop was entered.
    EXPECT_EQ(2, theApp.m_nExit);
}

TEST(AppTest, NamesAndModules) {
    // Depends on the name of the test program, so renaming the target breaks this line.
    EXPECT_STREQ(L"mfc_app_test", theApp.m_pszExeName);
    EXPECT_STREQ(L"AppTest", AfxGetAppName());
    EXPECT_EQ(::GetModuleHandle(nullptr), AfxGetInstanceHandle());
    EXPECT_EQ(AfxGetInstanceHandle(), AfxGetResourceHandle());
    HINSTANCE lib = AfxLoadLibrary(L"comdlg32.dll");
    ASSERT_NE(nullptr, lib);
    AfxSetResourceHandle(lib);
    EXPECT_EQ(lib, AfxGetResourceHandle());
    // The resource handle is set back before the library is freed, so that it does not point at an
    // unloaded module in later tests.
    AfxSetResourceHandle(AfxGetInstanceHandle());
    EXPECT_TRUE(AfxFreeLibrary(lib));
}

TEST(AppTest, MessageBoxIsOwnedAndCaptionedByTheApplication) {
    // A thread timer answers the box from inside its modal loop.
    static CString s_caption;
    struct Answer {
        // Only this thread's box: other tests' dialogs share the desktop.
        static BOOL CALLBACK Look(HWND window, LPARAM found) {
            wchar_t cls[16] = {};
            ::GetClassName(window, cls, 16);
            // #32770 is the window class of Windows dialogs, message boxes included. TRUE
            // continues the enumeration and FALSE ends it.
            if (wcscmp(cls, L"#32770") != 0) return TRUE;
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
        static void CALLBACK Run(HWND, UINT, UINT_PTR id, DWORD) {
            HWND box = nullptr;
            ::EnumThreadWindows(::GetCurrentThreadId(), &Look, (LPARAM)&box);
            // The box may not exist yet; the timer is left running and tries again 50 ms later.
            if (box == nullptr) return;
            wchar_t caption[64] = {};
            ::GetWindowText(box, caption, 64);
            // The caption is copied before the answer is posted, because the box is gone once
            // AfxMessageBox returns.
            s_caption = caption;
            ::KillTimer(nullptr, id);
            ::PostMessage(box, WM_COMMAND, IDNO, 0);
        }
    };
    // With no window given, the system picks the timer id. AfxMessageBox blocks this thread, so
    // the callback runs from the box's own message loop.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &Answer::Run);
    EXPECT_EQ(IDNO, AfxMessageBox(L"确定退出？", MB_YESNO));
    ::KillTimer(nullptr, timer);
    EXPECT_STREQ(L"AppTest", s_caption);
}

TEST(AppTest, SettingsGoToTheRegistryAfterSetRegistryKey) {
    theApp.SetRegistryKey(L"QelmfcTests");
    EXPECT_STREQ(L"QelmfcTests", theApp.m_pszRegistryKey);
    EXPECT_TRUE(theApp.WriteProfileString(L"Section", L"Name", L"值"));
    EXPECT_TRUE(theApp.WriteProfileInt(L"Section", L"Count", -12));
    EXPECT_STREQ(L"值", theApp.GetProfileString(L"Section", L"Name"));
    // The value is read back as unsigned, so -12 is compared after the same conversion.
    EXPECT_EQ((UINT)-12, theApp.GetProfileInt(L"Section", L"Count", 0));
    EXPECT_STREQ(L"dflt", theApp.GetProfileString(L"Section", L"Missing", L"dflt"));
    EXPECT_EQ(3u, theApp.GetProfileInt(L"Other", L"Missing", 3));
    HKEY key = nullptr;
    // Opens the key directly to prove the path: registry key name, then application name, then
    // section.
    EXPECT_EQ(ERROR_SUCCESS, ::RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\QelmfcTests\\AppTest\\Section", 0, KEY_READ, &key));
    if (key) ::RegCloseKey(key);
    EXPECT_TRUE(theApp.WriteProfileString(L"Section", nullptr, nullptr));  // removes the section
    EXPECT_STREQ(L"gone", theApp.GetProfileString(L"Section", L"Name", L"gone"));
}

}  // namespace

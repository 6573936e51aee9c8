/*
 * The dialog that holds the store's browser and answers the page's requests, which arrive as
 * window messages. OnInitDialog publishes the window and reads the theme list, the first OnSize
 * after it creates the browser, and later ones fit the browser to the tab. Answers go back to the
 * page as scripts through RunScript. The destructor ends the worker threads and writes the theme
 * list back.
 */
#include "store/store_tab.h"

#include "login_state.h"
#include "net/theme_list.h"
#include "net/zip_utility.h"
#include "store/page_input.h"
#include "store/store_messages.h"
#include "store/store_notice.h"
#include "store/store_settings.h"
#include "qelbrowser/message_wait.h"

CChlidSetView_TabDlg_Cef* g_pCefTabDlg = nullptr;

namespace {
// Atomic, so another thread can read the window while the tab comes or goes.
std::atomic<HWND> g_storeTabWindow{nullptr};
}  // namespace

HWND StoreTabWindow() { return g_storeTabWindow.load(); }

void SetStoreTabWindow(HWND window) { g_storeTabWindow.store(window); }

BEGIN_MESSAGE_MAP(CChlidSetView_TabDlg_Cef, CDialogEx)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_STORE_DOWNLOAD, OnNativeDownLoad)
    ON_MESSAGE(WM_STORE_LOGIN, OnLoginSuccess)
    ON_MESSAGE(WM_STORE_LOAD_SOURCE, OnNativeLoadSource)
    ON_MESSAGE(WM_STORE_PRELOAD, OnNativePreLoad)
    ON_MESSAGE(2029, OnDownloadFinished)
    ON_MESSAGE(2030, OnDownloadFailed)
    ON_MESSAGE(2031, OnDownloadProgress)
    ON_MESSAGE(WM_STORE_PICTURE_DONE, OnUserPictureDone)
    ON_MESSAGE(WM_STORE_UNPACKED, OnPackageUnpacked)
END_MESSAGE_MAP()

CChlidSetView_TabDlg_Cef::CChlidSetView_TabDlg_Cef(CWnd* pParent)
    : CDialogEx(IDD, pParent),
      m_rcClient(0, 0, 0, 0),
      m_bInit(false),
      m_bBrowserCreated(false),
      m_bBrowserFailed(false),
      m_downloading(false),
      m_runningThemeId(-1),
      m_downloadThread(nullptr),
      m_stopDownload(false) {}

CChlidSetView_TabDlg_Cef::~CChlidSetView_TabDlg_Cef() {
    // No request of the page reaches a tab that is going away.
    if (GetSafeHwnd() != nullptr) DestroyWindow();
    m_userPicture.Stop();
    // The download job holds a pointer to m_stopDownload, so the thread must have ended before
    // this object goes. The flag asks it to stop and the wait makes sure; the unpacking below
    // follows the same pattern.
    m_stopDownload = true;
    if (m_downloadThread != nullptr) {
        WaitHandlingSentMessages(m_downloadThread, INFINITE);
        CloseHandle(m_downloadThread);
    }
    // An unpacking cut short leaves nothing of its package.
    m_stopUnpack = true;
    EndUnpackThread();
    // A tab that was never initialised has read no list and has no working folder, so it must not
    // write.
    if (m_bInit) WriteThemeList(MouldPath(L"TrivoxTheme.xml"));
    m_themeList.clear();
    m_curRequest = ThemeInfoRecord();
    m_clientHandler = nullptr;
    // Another tab may have put itself here since.
    if (g_pCefTabDlg == this) g_pCefTabDlg = nullptr;
}

void CChlidSetView_TabDlg_Cef::DoDataExchange(CDataExchange* pDX) {
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, 1012, m_staticBrowser);
}

CString CChlidSetView_TabDlg_Cef::MouldPath(const CString& name) const { return m_strWorkDir + L"/Mould/" + name; }

BOOL CChlidSetView_TabDlg_Cef::OnInitDialog() {
    CDialogEx::OnInitDialog();
    g_pCefTabDlg = this;
    SetStoreTabWindow(GetSafeHwnd());
    // The whole folder name, however long.
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    // The first call gives the size with the closing null, the second the length without it, which
    // ReleaseBuffer needs: for "D:\Work" 8, then 7.
    m_strWorkDir.ReleaseBuffer((int)GetCurrentDirectoryW(size, m_strWorkDir.GetBuffer((int)size)));
    CString mould = m_strWorkDir + L"/Mould/";
    if (!FolderExists(mould)) CreateDirectoryW(mould, nullptr);
    ReadThemeList(MouldPath(L"TrivoxTheme.xml"));
    // Set after the list is read: from here on OnSize may create the browser and the destructor
    // may write the list.
    m_bInit = true;
    return TRUE;
}

// The :: is needed here and in WriteThemeList; without it the name would find the method itself
// and not the free function.
void CChlidSetView_TabDlg_Cef::ReadThemeList(const CString& path) { ::ReadThemeList(path, m_themeList); }

int CChlidSetView_TabDlg_Cef::WriteThemeList(const CString& path) { return ::WriteThemeList(path, m_themeList); }

void CChlidSetView_TabDlg_Cef::OnSize(UINT nType, int cx, int cy) {
    CDialogEx::OnSize(nType, cx, cy);
    GetClientRect(&m_rcClient);
    // WM_SIZE can arrive while the dialog is still being created, before OnInitDialog has run.
    if (!m_bInit) return;
    if (!m_bBrowserCreated) {
        CreateBrowser();
        // Set whatever the outcome, so a failed start is not tried again at each resize.
        m_bBrowserCreated = true;
        return;
    }
    if (m_clientHandler) {
        m_staticBrowser.MoveWindow(&m_rcClient, TRUE);
        // Null while the handler has no main browser, in which case there is nothing to move.
        if (HWND browser = m_clientHandler->GetBrowserHwnd())
            ::MoveWindow(browser, m_rcClient.left, m_rcClient.top, m_rcClient.Width(), m_rcClient.Height(), TRUE);
    }
}

void CChlidSetView_TabDlg_Cef::CreateBrowser() {
    m_staticBrowser.MoveWindow(&m_rcClient, TRUE);
    CRect rc;
    m_staticBrowser.GetWindowRect(&rc);
    // GetWindowRect gives screen coordinates, but a child window is placed in its parent's client
    // coordinates.
    ScreenToClient(&rc);
    CefWindowInfo info;
    info.SetAsChild(GetSafeHwnd(), rc);
    CefBrowserSettings settings;
    m_clientHandler = new CCefBrowserEventHandler;
    // Without a browser engine the tab says so instead of staying blank.
    m_bBrowserFailed = !cef_browser_host_create_browser(info, m_clientHandler.get(),
                                                        StoreSettings::StoreUrl().GetString(), settings, nullptr);
    // Asks for a repaint, as OnPaint now has the notice to draw.
    if (m_bBrowserFailed) Invalidate();
}

void CChlidSetView_TabDlg_Cef::OnPaint() {
    if (!m_bBrowserFailed) {
        // The base class does its own BeginPaint, so it must not be combined with the CPaintDC
        // below.
        CDialogEx::OnPaint();
        return;
    }
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    PaintStoreUnavailable(dc, client);
}

BOOL CChlidSetView_TabDlg_Cef::OnEraseBkgnd(CDC* pDC) {
    (void)pDC;
    // Nothing is erased here: the browser covers the tab, or the notice fills the whole area
    // itself.
    return TRUE;
}

void CChlidSetView_TabDlg_Cef::OnLButtonDown(UINT nFlags, CPoint point) { CDialogEx::OnLButtonDown(nFlags, point); }
void CChlidSetView_TabDlg_Cef::OnLButtonUp(UINT nFlags, CPoint point) { CDialogEx::OnLButtonUp(nFlags, point); }
void CChlidSetView_TabDlg_Cef::OnMouseMove(UINT nFlags, CPoint point) { CDialogEx::OnMouseMove(nFlags, point); }
void CChlidSetView_TabDlg_Cef::OnMouseHover(UINT nFlags, CPoint point) { CDialogEx::OnMouseHover(nFlags, point); }
void CChlidSetView_TabDlg_Cef::OnMouseLeave() { CDialogEx::OnMouseLeave(); }

void CChlidSetView_TabDlg_Cef::OnDestroy() {
    HWND mine = GetSafeHwnd();
    // Withdraws the window only if it is still this tab's, so a newer tab's window stays
    // published.
    g_storeTabWindow.compare_exchange_strong(mine, nullptr);
    CDialogEx::OnDestroy();
}

// Does nothing while there is no main browser or frame, so callers need no check of their own.
// Such a script is dropped, not kept for later.
void CChlidSetView_TabDlg_Cef::RunScript(const CString& script) {
    if (!m_clientHandler) return;
    CefRefPtr<CefBrowser> browser = m_clientHandler->GetBrowserByHwnd(m_clientHandler->GetBrowserHwnd());
    CefRefPtr<CefFrame> frame = browser ? browser->GetMainFrame() : nullptr;
    if (!frame) return;
    // Through the thread's ANSI code page, as the scripts are plain ASCII.
    CString text = CString(CStringA(script));
    frame->ExecuteJavaScript(text.GetString(), frame->GetURL(), 0);
}

void CChlidSetView_TabDlg_Cef::RunLoginScript() { RunScript(L"funifrom(0)"); }

void CChlidSetView_TabDlg_Cef::ShowLoginSuccessPage() {
    if (!m_clientHandler) return;
    CefRefPtr<CefBrowser> browser = m_clientHandler->GetBrowserByHwnd(m_clientHandler->GetBrowserHwnd());
    CefRefPtr<CefFrame> frame = browser ? browser->GetMainFrame() : nullptr;
    if (frame) frame->LoadURL(StoreSettings::LoginSuccessUrl().GetString());
}

// Tells the page which themes are already here, then gives its answer. With themes 3 and 12,
// lParam 5 and login state 1 it runs receive('3,12,') and then firstajax(5,1). An empty list skips
// the first script.
LRESULT CChlidSetView_TabDlg_Cef::OnNativePreLoad(WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    if (!m_clientHandler || m_clientHandler->GetBrowserHwnd() == nullptr) return 0;
    if (!m_themeList.empty()) {
        CString ids;
        for (const ThemeInfoRecord& r : m_themeList) {
            CString id;
            id.Format(L"%d,", r.themeId);
            ids += id;
        }
        RunScript(L"receive('" + ids + L"')");
    }
    CString answer;
    answer.Format(L"firstajax(%d,%d)", (int)lParam, LoginState.load());
    RunScript(answer);
    return 0;
}

/*
 * Builds the main window, answers its title controls and its menu, and takes everything down
 * again. OnInitDialog creates the video, settings and camera windows in turn, then the title
 * controls, and only then lays them out and starts the status thread. Clicks on the skin controls
 * come back as WM_ZDUI_NOTIFY to OnDuiMessage. A close passes through OnClose, which sets the
 * program's closing flag once no question stands in its way, and the destructor releases what is
 * left, threads and watchers first.
 */
#include "app/QelmoraVideoDlg.h"

#include <mutex>

#include "GlyphStage.h"
#include "Vistamat1080.h"
#include "app/app_resource.h"
#include "app/browser_engine_start.h"
#include "app/helper_process.h"
#include "app/web_pages.h"
#include "clip_players.h"
#include "closing_flag.h"
#include "controls/startup_picture_report.h"
#include "framedeck/DEruzir.h"
#include "login_state.h"
#include "net/net_settings.h"
#include "qelbrowser/cef_app.h"
#include "startup_trace.h"
#include "store/store_tab.h"
#include "video/video_resource.h"

// Null before OnInitDialog and again after the destructor.
CQelmoraVideoDlg* g_pMainDlg = nullptr;

namespace {

constexpr DWORD kBatchLimitMs = 10000;
constexpr DWORD kClosingGraceMs = 50;
// The height equals kMinHeight, the least that OnSizing allows, so the window opens at its lowest
// height.
constexpr int kWindowWidth = 1300, kWindowHeight = 950;
// Posted by the first paint: the pictures the panels could not read are told then.
constexpr UINT WM_TELL_UNREADABLE_PICTURES = WM_APP + 0x105;

}  // namespace

BEGIN_MESSAGE_MAP(CQelmoraVideoDlg, CDialogEx)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_MESSAGE(WM_MOUSEHOVER, OnMouseHover)
    ON_WM_NCHITTEST()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SETCURSOR()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_WM_NCLBUTTONUP()
    ON_WM_CLOSE()
    ON_WM_SIZING()
    ON_MESSAGE(WM_ZDUI_NOTIFY, OnDuiMessage)
    ON_COMMAND(ID_CHECK_UPDATE, OnCheckUpdate)
    ON_COMMAND(ID_HELP_DOCUMENT, OnHelpDocument)
    ON_MESSAGE(WM_TELL_UNREADABLE_PICTURES, OnTellUnreadablePictures)
END_MESSAGE_MAP()

CQelmoraVideoDlg::CQelmoraVideoDlg(CWnd* pParent)
    : CDialogEx(IDD_QELMORAVIDEO_DIALOG, pParent),
      m_hIcon(AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDR_MAINFRAME)
                                     : ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME))),
      m_pManager(new ZDUI_Manager),
      m_bTracking(false),
      m_bMaximised(false),
      m_btnClose(nullptr),
      m_btnMaxRes(nullptr),
      m_btnMin(nullptr),
      m_btnHelp(nullptr),
      m_btnSet(nullptr),
      m_btnRes(nullptr),
      m_regionSize(0, 0) {
    // The media player's process-wide preparation, once however many windows come.
    static std::once_flag prepared;
    std::call_once(prepared, [] { vezevaruri::DEruzir::prepare_all(); });
}

CQelmoraVideoDlg::~CQelmoraVideoDlg() {
    // Set here too, because the window can end without passing through OnClose.
    SetProgramClosing();
    // First: its watcher fills its lists and opens capture devices.
    delete m_pCamRenDlg;
    m_pCamRenDlg = nullptr;
    // The callback registered in OnInitDialog captures this window and reads m_btnRes, so it is
    // withdrawn before the manager deletes that button.
    SetLoginAreaOwner(nullptr, nullptr);
    // The status thread is gone before any window it invalidates.
    m_status.Stop();
    ::Sleep(kClosingGraceMs);
    // The handles are tested because the end of DoModal normally destroys this window and its
    // children before the destructor runs.
    if (m_setViewDlg.m_hWnd != nullptr) m_setViewDlg.DestroyWindow();
    if (m_videoDlg.m_hWnd != nullptr) m_videoDlg.DestroyWindow();
    if (m_hWnd != nullptr) DestroyWindow();
    // This deletes the title controls as well, so the m_btn pointers must not be used from here
    // on.
    delete m_pManager;
    m_pManager = nullptr;
    if (m_hIcon != nullptr) ::DestroyIcon(m_hIcon);
    m_menuHelp.DestroyMenu();
    if (g_pMainDlg == this) g_pMainDlg = nullptr;
}

BOOL CQelmoraVideoDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    SetWindowText(L"Qelmora Video");  // the task bar's name of the window
    g_pMainDlg = this;
    m_pManager->SetOwnerWnd(this);

    OpenIconFile("res/40-280-2.tga", true);
    OpenIconFile("res/40-280-1.tga", false);

    TraceStartupStep("main window initialising");
    // Holds up the start until the batch ends or its time limit has it killed. The result is
    // ignored: a missing batch file does not stop the program.
    RunBatchHidden(WorkingDirectoryFile(L"RegisterAx.bat"), kBatchLimitMs);
    TraceStartupStep("batch file done");

    // The first argument is removed, the second added: the window loses its system menu and gains
    // the style that lets it be minimised.
    ModifyStyle(WS_SYSMENU, WS_MINIMIZEBOX);
    CRect work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Centred in the work area, then 100 pixels to the left: in 1920 x 1040 at the origin, left is
    // 310 - 100 = 210 and top is 45. The size message this sends finds no panels yet, so LayOut
    // returns at once.
    MoveWindow(work.left + (work.Width() - kWindowWidth) / 2 - 100, work.top + (work.Height() - kWindowHeight) / 2,
               kWindowWidth, kWindowHeight);

    BindClipPlayersToEngine(m_hWnd);

    // The panels fill their material grids now; what they cannot read is told
    // in one message once the window is drawn (OnTellUnreadablePictures).
    StartupPictureReport::Begin();
    m_videoDlg.Create(IDD_VIDEO_PANEL, this);
    m_videoDlg.ShowWindow(SW_SHOW);
    TraceStartupStep("video panel ready");
    // Its store page is the browser engine's first user.
    WaitForBrowserEngine();
    m_setViewDlg.Create(CChlidSetViewDlg::IDD, this);
    m_setViewDlg.ShowWindow(SW_SHOW);
    TraceStartupStep("settings panel ready");
    // The camera and keying window hands the
    // stored keying to the engine and its device watcher opens camera 1.
    CRect workArea;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    m_pCamRenDlg = new CCamRenDlg;
    m_pCamRenDlg->Create(IDD_CAMREN_DIALOG, this);
    // Leaves 100 pixels free on the right: with a work area 1920 wide the window runs from 720 to
    // 1820.
    m_pCamRenDlg->MoveWindow(workArea.Width() - 1200, 100, 1100, 690);
    m_pCamRenDlg->ShowWindow(SW_HIDE);
    TraceStartupStep("camera window ready");

    // The controls get their places only from the LayOut call below; size messages before this
    // point skip them.
    CreateTitleControls();
    // The store repaints the login area after a login through this.
    SetLoginAreaOwner(m_hWnd, [this] { return m_btnRes != nullptr ? m_btnRes->GetPos().left : 0; });
    m_menuHelp.LoadMenu(IDR_MENU_HELP);
    m_menuHelp.SetColors(RGB(0xC8, 0xC8, 0xC8), RGB(0xFF, 0xFF, 0xFF), RGB(0x6E, 0x6E, 0x6E), RGB(0x41, 0x41, 0x41),
                         RGB(0x33, 0x33, 0x33), RGB(0x1D, 0x1D, 0x1D));

    SetHorVLyric(false);

    LayOut();
    m_status.Start(m_hWnd, StatusArea());

    LoadFinished();
    losdini();
    TraceStartupStep("main window initialised");
    return TRUE;
}

LRESULT CQelmoraVideoDlg::OnDuiMessage(WPARAM wParam, LPARAM) {
    switch (static_cast<UINT>(wParam)) {
        // Sent, not posted: OnClose has run to its end, questions included, before the closing
        // flag is tested on the next line.
        case kClose:
            SendMessage(WM_CLOSE);
            // Only after the user confirmed: a cancelled close keeps the store working.
            if (IsProgramClosing()) cef_shutdown();
            break;
        case kMaxRestore: ToggleMaximised(); break;
        case kMinimise: ShowWindow(SW_MINIMIZE); break;
        case kHelp: {
            // The menu opens under the help button. TrackPopupMenu wants screen coordinates, hence
            // the conversion; the chosen item arrives as a command at OnCheckUpdate or
            // OnHelpDocument.
            const CRect help = m_btnHelp->GetPos();
            CPoint at(help.left - 5, help.bottom);
            ClientToScreen(&at);
            if (CMenu* popup = m_menuHelp.GetSubMenu(0)) popup->TrackPopupMenu(TPM_LEFTALIGN, at.x, at.y, this);
            break;
        }
        case kSettings:
            // The window has existed since OnInitDialog, so showing it starts nothing anew.
            if (m_pCamRenDlg != nullptr) m_pCamRenDlg->ShowWindow(SW_SHOW);
            break;
        case kShop: OpenWebPage(m_hWnd, NetSettings::ShopUrl()); break;
        default: break;
    }
    return 0;
}

// Posted, so that the message box and its own message loop start only after the paint handler has
// returned.
void CQelmoraVideoDlg::AfterFirstPaint() { PostMessage(WM_TELL_UNREADABLE_PICTURES); }

LRESULT CQelmoraVideoDlg::OnTellUnreadablePictures(WPARAM, LPARAM) {
    // Closes the collection that OnInitDialog began before creating the panels; with no names
    // there is no message.
    const std::vector<CString> names = StartupPictureReport::End();
    if (!names.empty()) MessageBox(StartupPictureReport::MessageFor(names), nullptr, MB_OK | MB_ICONWARNING);
    return 0;
}

void CQelmoraVideoDlg::OnCheckUpdate() { OpenProgram(m_hWnd, WorkingDirectoryFile(L"update.exe")); }

void CQelmoraVideoDlg::OnHelpDocument() { OpenWebPage(m_hWnd, NetSettings::HelpUrl()); }

// Each early return leaves the closing flag unset, which is how OnDuiMessage knows that the engine
// must keep running.
void CQelmoraVideoDlg::OnClose() {
    PostMessage(WM_SYSKEYDOWN, 0, 0);
    if (MessageBox(L"确定退出？", L"退出", MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return;
    // A running download refuses the close even after the user has confirmed it. The pointer is
    // null while there is no store page.
    if (g_pCefTabDlg != nullptr && g_pCefTabDlg->IsDownloading()) {
        MessageBox(L"当前下载任务未完成，请等待.", L"退出", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Set before the base class ends the dialog, so that code running during the teardown already
    // sees it.
    SetProgramClosing();
    CDialogEx::OnClose();
}

// Serves both the button and a double-click on the title band, so the check box is set here to
// keep its picture in step. The flag flips before ShowWindow, whose size message runs LayOut
// before it returns.
void CQelmoraVideoDlg::ToggleMaximised() {
    const bool wasMaximised = m_bMaximised;
    m_bMaximised = !m_bMaximised;
    if (m_btnMaxRes != nullptr) m_btnMaxRes->SetCheck(m_bMaximised, true);
    ShowWindow(wasMaximised ? SW_RESTORE : SW_MAXIMIZE);
}

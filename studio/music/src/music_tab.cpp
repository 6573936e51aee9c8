// The music tab: controls, layout, painting, the song search and the buttons.
#include "music/music_tab.h"

#include <stdlib.h>

#include <string>

#include "GlyphStage.h"
#include "audioplayer/QelAudioPlayer.h"
#include "download_stop.h"
#include "music/music_tab_state.h"
#include "music/song_query.h"
#include "net/net_settings.h"
#include "net/song_db_client.h"
#include "skin/ScopedDC.h"

namespace {

// Starts at the same left edge as the name and status text in DoPaint, so a change of either must
// be made in both.
const CRect kSongLine(90, 7, 800, 40);

// The lyric renderer and the music player are set up once for the process,
// by the first tab.
void InitialisePlayersOnce() {
    static bool done = false;
    if (done) return;
    // Set before the calls, so a later tab does not repeat them, whatever their outcome.
    done = true;
    InitializaVar();
    qel_player_init(nullptr, nullptr, nullptr, nullptr, nullptr, false, NetSettings::SongPlayerUrl(), "D:\\audio\\L",
                    "D:\\audio\\R");
}

// A database text (the ANSI code page the song database client uses) as wide text.
CString FromDbText(const std::string& text) { return CString(text.c_str(), (int)text.size()); }

}  // namespace

// The picture buttons have no entries here: their clicks arrive in DuiMessageHandler.
// WM_MUSIC_DOWNLOAD_REPORT is posted by the download worker.
BEGIN_MESSAGE_MAP(ChlidSetView_Mp3Dlg, ZDUI_Dialog)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
    ON_EN_CHANGE(IDC_SEARCH_EDIT, OnSearchChange)
    ON_NOTIFY(NM_DBLCLK, IDC_SONG_LIST, OnSongDblClk)
    ON_MESSAGE(WM_MUSIC_DOWNLOAD_REPORT, OnDownloadReport)
END_MESSAGE_MAP()

ChlidSetView_Mp3Dlg::ChlidSetView_Mp3Dlg()
    : ZDUI_Dialog(IDD_MUSIC_TAB, nullptr),
      m_pBtnCapGlyphStage(nullptr),
      m_pBtnHomePage(nullptr),
      m_pBtnPrePage(nullptr),
      m_pBtnNextPage(nullptr),
      m_pBtnLastPage(nullptr),
      m_pBtnOpenMp3(nullptr),
      m_hReportWnd(nullptr),
      m_pDownloadThread(nullptr),
      m_pDownloadStop(new DownloadStop) {
    // Sizes are in tenths of a point: 130 is 13 points, 110 is 11.
    m_fontTitle.CreatePointFont(130, L"微软雅黑");
    m_fontList.CreatePointFont(110, L"微软雅黑");
    m_brushBack.CreateSolidBrush(kBackColor);
}

ChlidSetView_Mp3Dlg::~ChlidSetView_Mp3Dlg() {
    // The worker uses this object's members, so it must have ended before they go. If OnDestroy
    // has already joined it, this returns at once.
    StopDownload();
    // A newer tab may have put itself here; its pointer is left alone.
    if (g_pMp3Dlg == this) g_pMp3Dlg = nullptr;
    m_fontTitle.DeleteObject();
    m_fontList.DeleteObject();
}

BOOL ChlidSetView_Mp3Dlg::OnInitDialog() {
    ZDUI_Dialog::OnInitDialog();
    GetClientRect(&m_rcClient);
    // The worker posts to this plain handle and so needs no MFC window object from another thread.
    m_hReportWnd = m_hWnd;

    m_editSearch.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_MULTILINE, CRect(90, 50, 200, 75), this,
                        IDC_SEARCH_EDIT);
    m_editSearch.SendMessage(WM_SETFONT, (WPARAM)m_fontList.GetSafeHandle(), FALSE);
    // Must come before the list is created: OnSize takes an existing list window as the sign that
    // the buttons exist too.
    CreateControls();

    // LVS_OWNERDATA makes the list ask for its cells through LVN_GETDISPINFO, so rows are added to
    // m_vecSongs and announced with SetItemCount, not inserted.
    m_listSongs.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA, m_rcClient, this,
                       IDC_SONG_LIST);
    m_listSongs.SetExtendedStyle(m_listSongs.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_listSongs.SetBkColor(kBackColor);
    m_listSongs.SetTextBkColor(kBackColor);
    m_listSongs.SetTextColor(kListTextColor);
    m_listSongs.SetFont(&m_fontList, TRUE);
    ListView_SetIconSpacing(m_listSongs.m_hWnd, 20, 5);
    // These widths hold only until OnSize shares out the real width.
    m_listSongs.InsertColumn(0, L"歌曲编号", LVCFMT_CENTER, 110);
    m_listSongs.InsertColumn(1, L"歌曲名称", LVCFMT_CENTER, 403);
    m_listSongs.InsertColumn(2, L"演唱者", LVCFMT_CENTER, 110);

    m_listSongs.SetNotice(SongListNotice(QuerySongs(kDefaultSongQuery), m_listSongs.GetItemCount(), CString()));
    InitialisePlayersOnce();
    g_pMp3Dlg = this;
    g_pMusicTabLink = this;
    return TRUE;
}

void ChlidSetView_Mp3Dlg::CreateControls() {
    ZDUI_Manager* manager = GetDuiManager();
    m_pBtnCapGlyphStage = new ZDUI_CheckBox;
    m_pBtnCapGlyphStage->CreateControl(IDC_CAPTION_SWITCH, L"m_pBtnCapGlyphStage", manager, CRect(), L"", true);
    m_pBtnCapGlyphStage->SetImage(L"res//btn_checkbox.png", BMPFMT_BMP, 0xFFFFFFFF);
    m_pBtnCapGlyphStage->SetPos(0, 20, 51, 18);
    m_pBtnCapGlyphStage->SetCheck(true, false);
    manager->AddControl(m_pBtnCapGlyphStage);

    // Makes one picture button and registers it with the manager. The positions given are
    // provisional: the four paging buttons start on the same spot and OnSize spreads them out.
    auto button = [manager](UINT id, LPCWSTR name, LPCWSTR picture, int x, int y, int cx, int cy) {
        ZDUI_Button* b = new ZDUI_Button;
        b->CreateControl(id, name, manager, CRect(), L"", true);
        b->SetImageStatus(false);
        b->SetPos(x, y, cx, cy);
        b->SetImage(picture, BMPFMT_PNG, 0xFFFFFFFF);
        manager->AddControl(b);
        return b;
    };
    m_pBtnHomePage = button(IDC_HOME_PAGE, L"m_pBtnHomePage", L"res//btn_homepage.png", 28, 7, 67, 29);
    m_pBtnPrePage = button(IDC_PREV_PAGE, L"m_pBtnPrePage", L"res//btn_prepage.png", 28, 7, 67, 29);
    m_pBtnNextPage = button(IDC_NEXT_PAGE, L"m_pBtnNextPage", L"res//btn_nextpage.png", 28, 7, 67, 29);
    m_pBtnLastPage = button(IDC_LAST_PAGE, L"m_pBtnLastPage", L"res//btn_lastpage.png", 28, 7, 67, 29);
    m_pBtnOpenMp3 = button(IDC_OPEN_MP3, L"m_pBtnOpenMp3", L"res//btn_tranwnd_open.png", 130, 700, 33, 32);
}

void ChlidSetView_Mp3Dlg::OnSize(UINT nType, int cx, int cy) {
    ZDUI_Dialog::OnSize(nType, cx, cy);
    // Sizing messages can arrive while the dialog is still being built, when the button pointers
    // may be null.
    if (m_listSongs.GetSafeHwnd() == nullptr) return;
    m_listSongs.MoveWindow(0, 90, cx, 480, TRUE);
    // The columns take a fifth, three fifths and a fifth. Rounding down keeps their sum within the
    // list: a width of 623 gives 124 + 373 + 124 = 621.
    m_listSongs.SetColumnWidth(0, (int)(cx / 5.0));
    m_listSongs.SetColumnWidth(1, (int)(3.0 * cx / 5.0));
    m_listSongs.SetColumnWidth(2, (int)(cx / 5.0));
    m_listSongs.Invalidate(FALSE);
    m_pBtnCapGlyphStage->SetPos(125, 678, 30, 30);
    m_pBtnOpenMp3->SetPos(125, 724, 33, 32);
    // The four paging buttons right-aligned, 80 pixels apart.
    m_pBtnLastPage->SetPos(cx - 90, 600, 67, 29);
    // Each button is placed from the one to its right, so the order matters: a width of 800 puts
    // the left edges at 710, 630, 550 and 470.
    m_pBtnNextPage->SetPos(m_pBtnLastPage->GetPos().left - 80, 600, 67, 29);
    m_pBtnPrePage->SetPos(m_pBtnNextPage->GetPos().left - 80, 600, 67, 29);
    m_pBtnHomePage->SetPos(m_pBtnPrePage->GetPos().left - 80, 600, 67, 29);
}

void ChlidSetView_Mp3Dlg::DoPaint(CDC* pDC, const CRect& clip) {
    (void)clip;
    // The whole client area is drawn each time, whatever part was asked for.
    GetClientRect(&m_rcClient);
    CBufferDCEx dc(pDC->GetSafeHdc(), m_rcClient);
    dc.FillSolidRect(&m_rcClient, kBackColor);
    dc.SetBkColor(kBackColor);
    CFont* oldFont = dc.SelectObject(&m_fontTitle);
    const UINT format = DT_SINGLELINE;
    dc.SetTextColor(kCaptionColor);
    CRect search(10, 50, 80, 70), lyric(40, 685, 120, 754), local(40, 733, 130, 802);
    dc.DrawText(L"搜索歌曲", -1, &search, format);
    dc.DrawText(L"采集歌词:", -1, &lyric, format);
    dc.DrawText(L"本地MP3:", -1, &local, format);
    dc.SetTextColor(kCurrentSongColor);
    CRect label(10, 7, 80, 40);
    dc.DrawText(L"当前歌曲：", -1, &label, format);
    // Name and status share one place: a pick empties the status, a download the name.
    CRect line(90, 7, m_rcClient.right, 40);
    dc.DrawText(m_curmp3name, &line, format);
    dc.DrawText(m_strStatus, &line, format);
    // A font still selected in a DC cannot be deleted properly, so the old one goes back first.
    dc.SelectObject(oldFont);
}

BOOL ChlidSetView_Mp3Dlg::OnEraseBkgnd(CDC* pDC) {
    (void)pDC;
    // Reports the background as erased, because DoPaint fills it; erasing here as well would make
    // the tab flicker.
    return TRUE;
}

HBRUSH ChlidSetView_Mp3Dlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    (void)pWnd;
    if (nCtlColor == CTLCOLOR_EDIT) {
        pDC->SetBkColor(kBackColor);
        pDC->SetTextColor(kListTextColor);
    }
    // Windows uses the brush after this returns, so it has to be a member and not a local.
    return (HBRUSH)m_brushBack.GetSafeHandle();
}

void ChlidSetView_Mp3Dlg::OnDestroy() {
    // The worker reports to this window: it ends first.
    StopDownload();
    // Cleared only after the worker has been joined, since the worker reads it without a lock.
    m_hReportWnd = nullptr;
    ZDUI_Dialog::OnDestroy();
}

// Runs a query on the window's own thread at each change of the text, so typing waits for the
// database. An emptied box brings back the default list.
void ChlidSetView_Mp3Dlg::OnSearchChange() {
    wchar_t text[50] = {};
    // Takes at most 49 characters and the terminator; a longer text is cut.
    m_editSearch.GetWindowText(text, 50);
    const bool reached = QuerySongs(SongSearchQuery(text));
    m_listSongs.SetNotice(SongListNotice(reached, m_listSongs.GetItemCount(), text));
}

// Replaces the list's rows with the result of the query and returns whether the database was
// reached. After a failed query the list is empty, which lets the notice show.
bool ChlidSetView_Mp3Dlg::QuerySongs(CString sql) {
    m_listSongs.m_vecSongs.clear();
    m_listSongs.DeleteAllItems();
    SongDbClient db;
    // The client takes 8-bit text; the length is passed along so that the string is not measured
    // again.
    const CStringA ansi(sql);
    const bool reached = db.Select(std::string(ansi.GetString(), (size_t)ansi.GetLength()));  // else no rows
    for (int i = 0; i < db.GetRowCount(); ++i) {
        SongEntry song;
        song.Code = FromDbText(db.GetValue(i, "Code"));
        song.Name = FromDbText(db.GetValue(i, "Name"));
        // The list's prefix search compares from the first character, so a leading blank would
        // hide the song from it.
        song.Name.TrimLeft();
        song.Singer = FromDbText(db.GetValue(i, "Singer"));
        // Text that does not start with a number gives 0.
        song.Mp3Format = atoi(db.GetValue(i, "Mp3Format").c_str());
        m_listSongs.m_vecSongs.push_back(song);
        const int count = (int)m_listSongs.m_vecSongs.size();
        m_listSongs.RedrawItems(count, count);
    }
    // From here on the list asks for rows 0 to size - 1, so the count must match the vector.
    m_listSongs.SetItemCount((int)m_listSongs.m_vecSongs.size());
    return reached;
}

void ChlidSetView_Mp3Dlg::DuiMessageHandler(UINT nID, ZDUI_Control* pControl) {
    (void)pControl;
    switch (nID) {
    // These go through the list's OnVScroll, which brings the first or last row into view itself
    // and leaves the page steps to the base class.
    case IDC_HOME_PAGE: m_listSongs.SendMessage(WM_VSCROLL, SB_TOP, 0); break;
    case IDC_PREV_PAGE: m_listSongs.SendMessage(WM_VSCROLL, SB_PAGEUP, 0); break;
    case IDC_NEXT_PAGE: m_listSongs.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0); break;
    case IDC_LAST_PAGE: m_listSongs.SendMessage(WM_VSCROLL, SB_BOTTOM, 0); break;
    case IDC_CAPTION_SWITCH:
        // The box toggles its own mark after this call: the first click hides.
        SetCZCap(g_bCaptionHidden);
        // The flag's old value is passed as the new visibility: the first click passes false and
        // stores true, the second passes true and stores false.
        g_bCaptionHidden = !g_bCaptionHidden;
        break;
    case IDC_OPEN_MP3: OnOpenMp3(); break;
    default: break;
    }
}

void ChlidSetView_Mp3Dlg::ClearSongName() {
    m_curmp3name.Empty();
    CRect title(80, 7, 800, 35);
    InvalidateRect(&title, TRUE);
}

// Runs on the window's thread because the worker posts its reports, so the name and status need no
// lock. One pick fetches two files, lyric then song, and each sends its own reports.
LRESULT ChlidSetView_Mp3Dlg::OnDownloadReport(WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
    case MUSIC_REPORT_CLEAR_NAME: m_curmp3name.Empty(); break;
    // The doubled sign prints one, so a value of 42 ends in "42 %".
    case MUSIC_REPORT_PROGRESS: m_strStatus.Format(L"正在下载： %d %%", (int)lParam); break;
    case MUSIC_REPORT_FAILED: m_strStatus = L"下载失败!"; break;
    case MUSIC_REPORT_DONE: m_strStatus = L"下载完成"; break;
    case MUSIC_REPORT_UNWRITABLE: {
        // The worker writes the folder text under this lock, as a posted message cannot carry the
        // string itself.
        std::lock_guard<std::mutex> lock(m_downloadLock);
        m_strStatus = L"下载失败! 无法写入歌曲文件夹 " + m_strUnwritableFolder;
        break;
    }
    // An unknown report changes nothing and causes no repaint.
    default: return 0;
    }
    RepaintStatusLine();
    return 0;
}

void ChlidSetView_Mp3Dlg::RepaintStatusLine() {
    CRect line = kSongLine;
    // Begins two pixels higher than the name's area, the same strip the worker invalidates while
    // it receives.
    line.top = 5;
    InvalidateRect(&line, TRUE);
}

// The music tab of the settings panel: searches the song database, lists the
// songs, downloads a missing song with its lyric script, opens a local MP3 and
// switches the lyric captions. A pick opens the song's lyric in the lyric
// renderer and loads the song paused into the music player; the video panel's
// play control then resumes both (see music_tab_state.h).
#pragma once

#include <afxwin.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "music/mp3_list_ctrl.h"
#include "panel_links.h"
#include "music/music_tab_res.h"
#include "music/song_entry.h"
#include "music/song_files.h"
#include "skin/ZDUI_Button.h"
#include "skin/ZDUI_CheckBox.h"
#include "skin/ZDUI_Dialog.h"

class DownloadStop;

// The download worker's reports to the tab's window (wParam a
// MusicDownloadReport, lParam the percentage of a progress report).
const UINT WM_MUSIC_DOWNLOAD_REPORT = WM_APP + 0x2E1;
enum MusicDownloadReport : WPARAM {
    MUSIC_REPORT_CLEAR_NAME = 0,
    MUSIC_REPORT_PROGRESS = 1,
    MUSIC_REPORT_FAILED = 2,
    MUSIC_REPORT_DONE = 3,
    // Failed because the file could not be written where it goes (no drive D:,
    // a folder that cannot be made or written): m_strUnwritableFolder names it.
    MUSIC_REPORT_UNWRITABLE = 4,
};

class ChlidSetView_Mp3Dlg : public ZDUI_Dialog, public MusicTabLink {
public:
    enum {
        IDC_SEARCH_EDIT = 5057,
        IDC_SONG_LIST = 5060,
        IDC_HOME_PAGE = 5066,
        IDC_PREV_PAGE = 5067,
        IDC_NEXT_PAGE = 5068,
        IDC_LAST_PAGE = 5069,
        IDC_CAPTION_SWITCH = 5070,
        IDC_OPEN_MP3 = 6058,
    };
    static constexpr COLORREF kBackColor = RGB(0x1D, 0x1D, 0x1D);
    static constexpr COLORREF kListTextColor = RGB(0xBD, 0xBD, 0xBD);
    static constexpr COLORREF kCaptionColor = RGB(0xA5, 0xA5, 0xA5);
    static constexpr COLORREF kCurrentSongColor = 0x1310E8;

    ChlidSetView_Mp3Dlg();
    ~ChlidSetView_Mp3Dlg() override;

    BOOL OnInitDialog() override;
    void DoPaint(CDC* pDC, const CRect& clip) override;
    void DuiMessageHandler(UINT nID, ZDUI_Control* pControl) override;

    // MusicTabLink, for the video panel (the song length, m_nSongLength, is the link's).
    void ClearSongName() override;

    // Runs one query and refills the list; false (and no rows) when the song
    // database could not be reached.
    bool QuerySongs(CString sql);
    // A picked row: loads the song paused with its lyric, or offers to download
    // it when it is missing.
    void PickSong(const SongEntry& song);
    // Loads a local MP3 paused (its lyric: the same name with ".hrt").
    void LoadLocalSong(const CString& path);
    // One HTTP download into localPath with progress in the status line (worker
    // thread); true when the whole file arrived. A file announced larger than
    // maxBytes (0: the song limit, NetSettings::SongMaxBytes) fails.
    bool DownloadFile(CString url, CString localPath, long long maxBytes = 0);
    // A song download is running.
    bool IsDownloading() const;
    // Ends a running download promptly and waits for its worker.
    void StopDownload();

    CRect m_rcClient;
    CFont m_fontTitle;  // 13 points: every text the tab paints
    CFont m_fontList;   // 11 points: search edit and song list
    CEdit m_editSearch;
    CMyMp3ListCtrl m_listSongs;
    ZDUI_CheckBox* m_pBtnCapGlyphStage;
    ZDUI_Button* m_pBtnHomePage;
    ZDUI_Button* m_pBtnPrePage;
    ZDUI_Button* m_pBtnNextPage;
    ZDUI_Button* m_pBtnLastPage;
    ZDUI_Button* m_pBtnOpenMp3;
    // Written on the UI thread only (the worker reports by message).
    CString m_strStatus;
    // The pending download, set by a pick; the worker copies them when it starts.
    CString m_strSongUrl, m_strSongPath, m_strLyricUrl, m_strLyricPath;
    CString m_curmp3name;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    afx_msg void OnSearchChange();
    afx_msg void OnSongDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnDownloadReport(WPARAM wParam, LPARAM lParam);
    // The open-file dialog of the local MP3 button.
    void OnOpenMp3();

    friend UINT SongDownloadThread(LPVOID pParam);

    DECLARE_MESSAGE_MAP()

private:
    void CreateControls();
    void StartDownload(const SongFiles& files);
    void Report(MusicDownloadReport report, int percent = 0);
    void ReportUnwritable(const CString& localPath);
    void RepaintStatusLine();

    CBrush m_brushBack;
    HWND m_hReportWnd;  // where the worker reports; set while the window exists
    CWinThread* m_pDownloadThread;
    std::unique_ptr<DownloadStop> m_pDownloadStop;
    std::mutex m_downloadLock;  // the four download members while the worker copies them; the folder below
    CString m_strUnwritableFolder;  // of the last MUSIC_REPORT_UNWRITABLE
};

// The download worker: the lyric, then (only when that arrived) the song. 1.
UINT SongDownloadThread(LPVOID pParam);

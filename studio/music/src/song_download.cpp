// The song download: one HTTP GET per file over CHttpSocket on a worker thread,
// which reports to the tab's window and never touches the tab's texts itself.
#include "music/music_tab.h"

#include <afxinet.h>

#include <algorithm>
#include <string>

#include "ansi_text.h"
#include "download_stop.h"
#include "net/http_socket.h"
#include "net/net_settings.h"
#include "part_file.h"

namespace {

const long kReceiveTimeoutMs = 10000;
const long kStepBytes = 1024;
const DWORD kProgressEveryMs = 1000;
const CRect kStatusLine(90, 5, 800, 40);

// The Content-Length value: a positive decimal number (at most 15 digits, so
// the progress arithmetic cannot overflow), else -1. The caller compares it with
// its own limit.
long long ParseContentLength(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    long long value = 0;
    int digits = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (++digits > 15) return -1;
        value = value * 10 + (*text - '0');
    }
    while (*text == ' ' || *text == '\t') ++text;
    if (digits == 0 || *text != '\0' || value <= 0) return -1;
    return value;
}

// The progress share shown: received × 110 / total, held at 99 until the end.
int ShownPercent(long long received, long long total) {
    const long long percent = received * 110 / total;
    return percent >= 100 ? 99 : (int)percent;
}

}  // namespace

void ChlidSetView_Mp3Dlg::Report(MusicDownloadReport report, int percent) {
    if (m_hReportWnd != nullptr) ::PostMessageW(m_hReportWnd, WM_MUSIC_DOWNLOAD_REPORT, report, percent);
}

void ChlidSetView_Mp3Dlg::ReportUnwritable(const CString& localPath) {
    {
        std::lock_guard<std::mutex> lock(m_downloadLock);
        const int cut = std::max(localPath.ReverseFind(L'/'), localPath.ReverseFind(L'\\'));
        m_strUnwritableFolder = cut > 0 ? localPath.Left(cut) : localPath;
    }
    Report(MUSIC_REPORT_UNWRITABLE);
}

bool ChlidSetView_Mp3Dlg::DownloadFile(CString url, CString localPath, long long maxBytes) {
    Report(MUSIC_REPORT_CLEAR_NAME);
    if (maxBytes <= 0) maxBytes = NetSettings::SongMaxBytes();
    if (url.IsEmpty() || localPath.IsEmpty()) return false;
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = 0;
    // The socket speaks plain HTTP only: any other address counts as unparsable.
    if (!AfxParseURL(url, service, server, object, port) || service != AFX_INET_SERVICE_HTTP) return false;
    // The socket class takes writable 8-bit texts.
    std::string serverText(ToThreadAnsi(server).GetString());
    std::string objectText(ToThreadAnsi(object).GetString());

    DownloadStop& stop = *m_pDownloadStop;
    CHttpSocket http;
    long requestLength = 0;
    bool unwritable = false;  // the local file failed, not the transfer
    bool ok = http.FormatRequestHeader(&serverText[0], &objectText[0], requestLength) != nullptr &&
              http.Socket();
    if (ok) {
        WatchedSocket watched(stop, http.m_socket);
        http.SetTimeout(kReceiveTimeoutMs, 0);
        char lengthText[64] = {};
        // Only a whole 200 reply with a usable length is a file; a 404 or 500 page is not.
        ok = !stop.Requested() && http.Connect(&serverText[0], port) && http.SendRequest() &&
             http.GetServerState() == 200 && http.GetField("Content-Length", lengthText, sizeof(lengthText)) > 0;
        const long long total = ok ? ParseContentLength(lengthText) : -1;
        PartFile file(localPath);
        // A file over the limit is refused before anything is written.
        ok = total > 0 && total <= maxBytes;
        if (ok && !file.Create()) {
            ok = false;
            unwritable = true;
        }
        long long received = 0;
        DWORD waited = 0;
        char buffer[kStepBytes];
        while (ok && received < total) {
            if (stop.Requested()) {
                ok = false;
                break;
            }
            const long want = total - received < kStepBytes ? (long)(total - received) : kStepBytes;
            const DWORD before = ::GetTickCount();
            // Not CHttpSocket::Receive: it closes the socket while the stop still
            // watches it. The socket is closed below, once it is let go.
            const long n = watched.Receive(buffer, want);
            waited += ::GetTickCount() - before;
            if (n <= 0) {
                http.CloseSocket();
                ok = false;
                break;
            }
            if (!file.Write(buffer, (DWORD)n)) {
                ok = false;
                unwritable = true;
                break;
            }
            received += n;
            if (waited >= kProgressEveryMs) {
                Report(MUSIC_REPORT_PROGRESS, ShownPercent(received, total));
                waited = 0;
            }
            ::Sleep(1);
            if (m_hReportWnd != nullptr) ::InvalidateRect(m_hReportWnd, &kStatusLine, TRUE);
        }
        if (ok && !file.Commit()) {
            ok = false;
            unwritable = true;
        }
    }
    http.CloseSocket();
    // A download stopped because the tab or the program goes away reports to no one.
    if (stop.Requested()) return ok;
    if (unwritable)
        ReportUnwritable(localPath);
    else
        Report(ok ? MUSIC_REPORT_DONE : MUSIC_REPORT_FAILED);
    return ok;
}

UINT SongDownloadThread(LPVOID pParam) {
    ChlidSetView_Mp3Dlg* tab = static_cast<ChlidSetView_Mp3Dlg*>(pParam);
    CString songUrl, songPath, lyricUrl, lyricPath;
    {
        std::lock_guard<std::mutex> lock(tab->m_downloadLock);
        songUrl = tab->m_strSongUrl;
        songPath = tab->m_strSongPath;
        lyricUrl = tab->m_strLyricUrl;
        lyricPath = tab->m_strLyricPath;
    }
    // The lyric first: without it the song is not fetched.
    if (tab->DownloadFile(lyricUrl, lyricPath, NetSettings::LyricMaxBytes()))
        tab->DownloadFile(songUrl, songPath, NetSettings::SongMaxBytes());
    return 1;
}

bool ChlidSetView_Mp3Dlg::IsDownloading() const {
    return m_pDownloadThread != nullptr && ::WaitForSingleObject(m_pDownloadThread->m_hThread, 0) == WAIT_TIMEOUT;
}

void ChlidSetView_Mp3Dlg::StartDownload(const SongFiles& files) {
    {
        std::lock_guard<std::mutex> lock(m_downloadLock);
        m_strSongUrl = files.songUrl;
        m_strSongPath = files.songPath;
        m_strLyricUrl = files.lyricUrl;
        m_strLyricPath = files.lyricPath;
    }
    StopDownload();  // releases the finished worker of an earlier download
    CWinThread* thread = AfxBeginThread(SongDownloadThread, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (thread == nullptr) return;
    // Kept until joined, so that the tab can wait for it.
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    m_pDownloadThread = thread;
}

void ChlidSetView_Mp3Dlg::StopDownload() {
    if (m_pDownloadThread == nullptr) return;
    m_pDownloadStop->Request();
    ::WaitForSingleObject(m_pDownloadThread->m_hThread, INFINITE);
    delete m_pDownloadThread;
    m_pDownloadThread = nullptr;
    m_pDownloadStop->Reset();
}

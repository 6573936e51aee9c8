// CurlTransfer: moves one file with libcurl on the calling thread and reports to a
// window by messages. Download is an HTTP GET with basic authentication (to the
// configured download host only) that resumes from a partial file; the upload side
// (FTP with resume, pause and abort), the remote-file query and the remote delete
// are offered beside it.
#pragma once

#include <afx.h>
#include <curl/curl.h>

#include <atomic>
#include <functional>

// Window messages of the transfers.
enum CurlTransferMessage : UINT {
    WM_UPLOAD_NOT_NEEDED = 2025,   // sent: wParam local size, lParam upload id
    WM_UPLOAD_FAILED = 2026,       // sent (wParam local size) or posted (wParam 0), lParam upload id
    WM_DOWNLOAD_FINISHED = 2029,   // posted: wParam report tag, lParam result param
    WM_DOWNLOAD_FAILED = 2030,     // posted: wParam report tag, lParam result param
    WM_DOWNLOAD_PROGRESS = 2031,   // sent: wParam DownloadProgressInfo* (the receiver deletes it), lParam report tag
    WM_UPLOAD_ABORTED = 2032,      // sent: wParam 0, lParam upload id
};

// The record of WM_DOWNLOAD_PROGRESS: the byte counts libcurl reports for the
// transfer, expected and received. Allocated with new; the receiver deletes it.
struct DownloadProgressInfo {
    double total;
    double done;
};

// One upload: remote URL, user:password and local path.
struct TransferJob {
    CString remoteUrl;
    CString userPassword;
    CString localPath;
};

typedef void (*UploadProgressFn)(int id, double sentBytes, double kilobytesPerSecond, double totalBytes);
typedef void (*UploadDoneFn)(int id);

// Stores the two process-wide callbacks every upload reports to.
void SetUploadCallbacks(UploadProgressFn progress, UploadDoneFn done);

// Progress function of the download (libcurl's transfer-information callback).
int DownloadProgressCallback(void* transfer, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);
// Progress function of the upload; ends the transfer once the upload is stopped.
int FtpUploadProgressCallback(void* transfer, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);

class CurlTransfer {
public:
    CurlTransfer();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Downloads url into localPath (both in the ANSI code page). The bytes arrive
    // in localPath + ".part", which a later call resumes from; only a complete
    // transfer with a success status is renamed to localPath. HTTP error statuses,
    // transfers that stall for NetSettings::StallSeconds and those that pass the
    // limits below fail. Posts WM_DOWNLOAD_FINISHED or, on every failure,
    // WM_DOWNLOAD_FAILED.
    bool Download(const char* url, const char* localPath);
    // Pause, continue or reset the running download. libcurl takes these only on
    // the transfer's own thread (from its callbacks).
    void Pause();
    void Resume();
    void Reset();
    void SetNotifyWindow(HWND wnd);
    void SetResultParam(int value);
    void SetReportTag();
    void SetUploadId(int id);
    int GetUploadId() const;
    // Asked during a download; true ends it as failed (the program is closing, or
    // the window that asked for it goes away).
    void SetStopCheck(std::function<bool()> stop);
    // The largest file a download may make, in bytes (0: no limit). A larger one
    // (announced or arriving) fails, and its partial file is removed.
    void SetMaxBytes(long long bytes);
    // A download, all attempts and the connections included, fails once it has
    // taken this many seconds (0: no limit; a stall ends it in any case).
    void SetTimeLimit(int seconds);

    // Uploads localPath to remoteUrl, resuming after what the remote file already
    // holds. Result: 1 local file not readable, 2 no handle, 3 nothing to send,
    // 4 connection or send error, 5 done, 6 aborted, 7 other error.
    int UploadFile(CString remoteUrl, CString userPassword, CString localPath);
    // Header-only request that fills m_remoteTime and m_remoteSize.
    bool QueryRemoteFile(const TransferJob& job);
    // Sends "DELE <fileName>" after a header-only request to url (FTP), with the
    // configured remote-delete credential when url goes to the download host. A
    // name holding a line break is refused (false, nothing sent).
    bool DeleteRemoteFile(CString url, CString fileName);
    void AbortUpload();
    void PauseUpload();
    void ResumeUpload();
    bool IsUploadStopped() const;
    void ClearUploadStopped();
    double GetLocalSize() const;
    double GetResumeOffset() const;

    char* m_pathBuffer;
    bool m_finished;
    TransferJob m_job;
    CURL* m_curl;
    CURL* m_curlDelete;
    char m_errorText[CURL_ERROR_SIZE];
    long m_remoteTime;
    double m_remoteSize;
    HWND m_notifyWnd;
    int m_resultParam;
    int m_reportTag;
    int m_uploadId;
    double m_localSize;
    double m_resumeOffset;
    std::atomic<int> m_uploadStopped;
    std::function<bool()> m_stopCheck;
    long long m_maxBytes;
    int m_timeLimitSeconds;

private:
    friend int DownloadProgressCallback(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    friend int FtpUploadProgressCallback(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    // One transfer attempt into the partial file; the libcurl result, with the
    // HTTP status in *status and, in *tooLarge, whether the file passed the limit.
    // It ends by deadline (a tick count; 0: none).
    CURLcode DownloadOnce(const char* url, const CStringA& partPath, long long offset, ULONGLONG deadline,
                          long* status, bool* tooLarge);
    bool RunDownload(const char* url, const char* localPath);
    int RunUpload();
    void Notify(UINT message, WPARAM wParam, LPARAM lParam, bool send) const;
};

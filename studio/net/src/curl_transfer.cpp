/*
 * Moves one file per call on the calling thread and tells a window, or the upload callbacks, how
 * it went. Download works on a ".part" file through RunDownload and DownloadOnce and renames it
 * when complete; UploadFile asks for the remote size first and sends only the rest. While a
 * transfer runs, m_curl holds its handle for pause and resume, and the progress callbacks poll for
 * a stop. The stopped flag stays set after an upload, so ClearUploadStopped has to come before the
 * next one on the same object.
 */
#include "net/curl_transfer.h"

#include "curl_common.h"
#include "net/curl_callbacks.h"
#include "net/net_settings.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

namespace {

// Counts the terminator, so RunUpload keeps at most 1023 bytes of a path.
const size_t kPathBufferSize = 1024;

// Progress calls counted over the whole process; every 40th reports.
std::atomic<unsigned long> g_downloadProgressCalls{0};

// Plain pointers without a lock: set them before an upload starts. A null one is skipped.
UploadProgressFn g_uploadProgress = nullptr;
UploadDoneFn g_uploadDone = nullptr;

// Previous sample of the upload speed, shared by every upload.
bool g_speedStarted = false;
DWORD g_speedTick = 0;
double g_speedSent = 0;

// False for a missing path or a folder, with *size left untouched. The size is joined from two
// halves: high 1 and low 5 give 4294967301.
bool FileSize(const char* path, long long* size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    *size = ((long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    return true;
}

// Cuts the file back to size bytes (drops what a failed attempt appended).
void TruncateTo(const char* path, long long size) {
    // Share mode 0 makes the open fail while another handle to the file exists, so the download
    // closes its own first.
    HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER at;
    at.QuadPart = size;
    if (SetFilePointerEx(f, at, nullptr, FILE_BEGIN)) SetEndOfFile(f);
    CloseHandle(f);
}

// Keeps a failed download from leaving an empty file, while a part with content stays for a later
// resume.
void RemoveIfEmpty(const char* path) {
    long long size = 0;
    if (FileSize(path, &size) && size == 0) DeleteFileA(path);
}

// The download's open file and how many more bytes it may take.
struct LimitedFile {
    FILE* file;
    // Starts at the limit less the bytes already on disk, or at LLONG_MAX without a limit, and
    // never drops below 0.
    long long left;
    // Tells a refused chunk from a disk error, since libcurl reports both as a write error.
    bool tooLarge;
};

size_t WriteLimited(char* data, size_t size, size_t count, void* sink) {
    LimitedFile* out = static_cast<LimitedFile*>(sink);
    const size_t n = size * count;
    // A chunk that does not fit is refused whole: with 1000 bytes left, a chunk of 1500 writes
    // nothing.
    if ((unsigned long long)n > (unsigned long long)out->left) {
        out->tooLarge = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    out->left -= (long long)n;
    return CurlWriteToFile(data, size, count, out->file);
}

// Lets DownloadOnce judge the status code only where it is an HTTP one; other protocols have their
// own codes or none.
bool IsHttpScheme(CURL* handle) {
    char* scheme = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_SCHEME, &scheme) != CURLE_OK || scheme == nullptr) return false;
    return _stricmp(scheme, "http") == 0 || _stricmp(scheme, "https") == 0;
}

}  // namespace

void SetUploadCallbacks(UploadProgressFn progress, UploadDoneFn done) {
    g_uploadProgress = progress;
    g_uploadDone = done;
}

CurlTransfer::CurlTransfer()
    : m_pathBuffer(new char[kPathBufferSize]()),
      m_finished(false),
      m_curl(nullptr),
      m_curlDelete(nullptr),
      m_remoteTime(0),
      m_remoteSize(0),
      m_notifyWnd(nullptr),
      m_resultParam(-1),
      m_reportTag(1),
      m_uploadId(-1),
      m_localSize(0),
      m_resumeOffset(0),
      m_uploadStopped(0),
      m_maxBytes(0),
      m_timeLimitSeconds(0) {
    memset(m_errorText, 0, sizeof(m_errorText));
}

CurlTransfer::~CurlTransfer() { delete[] m_pathBuffer; }

void CurlTransfer::Notify(UINT message, WPARAM wParam, LPARAM lParam, bool send) const {
    if (m_notifyWnd == nullptr) return;
    // Sending waits until the window has handled the message, so the window's thread must not be
    // blocked waiting for this transfer. Posting returns at once.
    if (send)
        SendMessageW(m_notifyWnd, message, wParam, lParam);
    else
        PostMessageW(m_notifyWnd, message, wParam, lParam);
}

// --- download -------------------------------------------------------------------

int DownloadProgressCallback(void* transfer, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    (void)ulTotal;
    (void)ulNow;
    CurlTransfer* self = static_cast<CurlTransfer*>(transfer);
    // Asked before the size test so that a stop also works while connecting or when the server
    // gives no size.
    if (self->m_stopCheck && self->m_stopCheck()) return 1;  // libcurl ends the transfer
    if (dlTotal == 0) return 0;  // no size known yet
    // Parallel downloads share the counter and a short one may end without any report, so
    // completion shows only in the final message.
    if (++g_downloadProgressCalls % 40 != 0) return 0;
    if (self->m_notifyWnd != nullptr && IsWindow(self->m_notifyWnd)) {
        // The receiver owns the record from here on; nothing on this side frees it.
        DownloadProgressInfo* info = new DownloadProgressInfo{(double)dlTotal, (double)dlNow};
        SendMessageW(self->m_notifyWnd, WM_DOWNLOAD_PROGRESS, reinterpret_cast<WPARAM>(info), self->m_reportTag);
    }
    return 0;
}

// Appends to the partial file from offset, which must be its current size. Failures before the
// transfer return a libcurl code as well, so RunDownload handles them all alike.
CURLcode CurlTransfer::DownloadOnce(const char* url, const CStringA& partPath, long long offset, ULONGLONG deadline,
                                    long* status, bool* tooLarge) {
    *status = 0;
    *tooLarge = false;
    // The limit covers the whole file, not this attempt: a limit of 1000 with 400 bytes on disk
    // leaves 600.
    LimitedFile sink = {nullptr, m_maxBytes > 0 ? m_maxBytes - offset : LLONG_MAX, false};
    if (sink.left <= 0) {
        *tooLarge = true;
        return CURLE_FILESIZE_EXCEEDED;
    }
    long long timeLeftMs = 0;
    if (deadline != 0 && (timeLeftMs = (long long)(deadline - GetTickCount64())) <= 0) return CURLE_OPERATION_TIMEDOUT;
    // Append mode creates a missing file and writes at its end, which is where the requested range
    // begins.
    sink.file = fopen(partPath, "ab+");
    if (sink.file == nullptr) return CURLE_WRITE_ERROR;
    CURL* h = net_detail::NewEasyHandle();
    if (h == nullptr) {
        fclose(sink.file);
        return CURLE_FAILED_INIT;
    }
    // Makes the handle reachable for Pause, Resume and Reset when they are called from this
    // transfer's callbacks.
    m_curl = h;
    CURLcode rc = curl_easy_setopt(h, CURLOPT_URL, url);
    if (rc == CURLE_OK) rc = net_detail::ApplyDownloadCredential(h, url, NetSettings::DownloadCredential());
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 58L);
    // A stalled transfer ends; a large package that keeps moving may take as long as it needs.
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Together with the limit of 1 byte per second, this ends a transfer that stays below that
    // speed for the configured time.
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, (long)NetSettings::StallSeconds());
    // A long has 32 bits on Windows, so a wait beyond 2147483647 ms (about 24 days) is capped.
    if (rc == CURLE_OK && timeLeftMs > 0)
        rc = curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, (long)(timeLeftMs < LONG_MAX ? timeLeftMs : LONG_MAX));
    // Offset 0 asks for the whole file. A server that ignores the range makes libcurl fail with a
    // range error, which RunDownload answers with a fresh start.
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_RESUME_FROM_LARGE, (curl_off_t)offset);
    // An announced size over the limit fails before the first byte.
    if (rc == CURLE_OK && m_maxBytes > 0) rc = curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t)sink.left);
    // An error page is a failure, never content.
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteLimited);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    // Progress calls are off by default in libcurl; without this the stop check would never run.
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, DownloadProgressCallback);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    if (rc == CURLE_OK) rc = net_detail::ApplyTlsTrust(h);
    if (rc == CURLE_OK) rc = curl_easy_perform(h);
    // Has to be read before the handle is freed. It stays 0 when no response arrived.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, status);
    // A redirect or other non-success status ends the transfer "without error":
    // its body is not the file and is taken out again.
    bool wrongStatus = rc == CURLE_OK && IsHttpScheme(h) && (*status < 200 || *status > 299);
    // Closing flushes the last buffered bytes, so a full disk may show only here. It must also
    // come before TruncateTo, which needs the file unshared.
    if (fclose(sink.file) != 0 && rc == CURLE_OK) rc = CURLE_WRITE_ERROR;
    if (wrongStatus) {
        // Only this attempt's bytes go: 400 bytes from before plus a 250-byte redirect page are
        // cut back to 400.
        TruncateTo(partPath, offset);
        rc = CURLE_HTTP_RETURNED_ERROR;
    }
    *tooLarge = sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED;
    curl_easy_cleanup(h);
    m_curl = nullptr;
    return rc;
}

bool CurlTransfer::RunDownload(const char* url, const char* localPath) {
    CStringA path(localPath);
    int slash = path.ReverseFind('/');
    // Only "/" counts as a separator, and only the last folder level is created; its parents must
    // exist.
    if (slash > 0) {
        CStringA folder = path.Left(slash);
        if (GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES) CreateDirectoryA(folder, nullptr);
    }
    CStringA part = path + ".part";
    // Fixed once before the loop, so both attempts share the same time limit.
    const ULONGLONG deadline = m_timeLimitSeconds > 0 ? GetTickCount64() + (ULONGLONG)m_timeLimitSeconds * 1000 : 0;
    // The second round runs only after a partial file was dropped, and then starts from byte 0.
    for (int attempt = 0; attempt < 2; ++attempt) {
        long long offset = 0;
        if (!FileSize(part, &offset)) offset = 0;
        long status = 0;
        bool tooLarge = false;
        CURLcode rc = DownloadOnce(url, part, offset, deadline, &status, &tooLarge);
        // The target changes only here, after a complete transfer. If the rename fails, the
        // download counts as failed and the part file stays.
        if (rc == CURLE_OK) return MoveFileExA(part, path, MOVEFILE_REPLACE_EXISTING) != FALSE;
        // A file over the limit is no file to resume later.
        if (tooLarge) {
            DeleteFileA(part);
            return false;
        }
        // The server cannot continue this partial file (no byte ranges, or the
        // range lies past its end): start once more from the first byte.
        if (offset > 0 && (rc == CURLE_RANGE_ERROR || status == 416)) {
            // Without the delete the next round would read the same offset from the file and be
            // refused again.
            DeleteFileA(part);
            continue;
        }
        RemoveIfEmpty(part);
        return false;
    }
    // Reached when the second attempt is refused as well, which can happen if the part file could
    // not be deleted.
    RemoveIfEmpty(part);
    return false;
}

bool CurlTransfer::Download(const char* url, const char* localPath) {
    m_finished = false;
    // A null URL or an empty path skips the transfer but still leads to the failure message, so a
    // waiting window always gets an answer if one is set.
    bool ok = url != nullptr && localPath != nullptr && *localPath != 0 && RunDownload(url, localPath);
    m_finished = true;
    Notify(ok ? WM_DOWNLOAD_FINISHED : WM_DOWNLOAD_FAILED, (WPARAM)m_reportTag, (LPARAM)m_resultParam, false);
    return ok;
}

void CurlTransfer::Pause() {
    // m_curl is null outside a running attempt, so a call at another time does nothing.
    if (!m_finished && m_curl != nullptr) curl_easy_pause(m_curl, CURLPAUSE_RECV);
}

void CurlTransfer::Resume() {
    // CURLPAUSE_CONT releases both directions.
    if (!m_finished && m_curl != nullptr) curl_easy_pause(m_curl, CURLPAUSE_CONT);
}

void CurlTransfer::Reset() {
    if (!m_finished && m_curl != nullptr) curl_easy_reset(m_curl);
}

void CurlTransfer::SetNotifyWindow(HWND wnd) { m_notifyWnd = wnd; }

void CurlTransfer::SetResultParam(int value) { m_resultParam = value; }

void CurlTransfer::SetReportTag() { m_reportTag = 1; }

void CurlTransfer::SetUploadId(int id) { m_uploadId = id; }

int CurlTransfer::GetUploadId() const { return m_uploadId; }

// Runs on the transfer's thread at every progress call, so it should return quickly. An empty
// function means no check.
void CurlTransfer::SetStopCheck(std::function<bool()> stop) { m_stopCheck = std::move(stop); }

void CurlTransfer::SetMaxBytes(long long bytes) { m_maxBytes = bytes > 0 ? bytes : 0; }

void CurlTransfer::SetTimeLimit(int seconds) { m_timeLimitSeconds = seconds > 0 ? seconds : 0; }

// --- upload ---------------------------------------------------------------------

int FtpUploadProgressCallback(void* transfer, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    (void)dlTotal;
    (void)dlNow;
    CurlTransfer* self = static_cast<CurlTransfer*>(transfer);
    // Until libcurl knows the upload size nothing is reported, and a stop request waits as well.
    if (ulTotal == 0) return 0;
    if (self->m_uploadStopped) return -1;  // libcurl ends the transfer (aborted by callback)
    double sent = (int)self->GetResumeOffset() + (double)ulNow;
    DWORD now = GetTickCount();
    // The first sample is compared with itself, which gives a speed of 0.
    if (!g_speedStarted) {
        g_speedStarted = true;
        g_speedTick = now;
        g_speedSent = sent;
    }
    // 51200 more bytes in 500 ms give 100 KB/s. Two calls within one tick give 0 instead of a
    // division by zero, and the unsigned tick difference stays right when GetTickCount wraps.
    double speed = now != g_speedTick ? (sent - g_speedSent) * 1000.0 / (double)(now - g_speedTick) / 1024.0 : 0.0;
    g_speedTick = now;
    g_speedSent = sent;
    if (g_uploadProgress != nullptr) g_uploadProgress(self->m_uploadId, sent, speed, (int)self->m_localSize);
    return 0;
}

bool CurlTransfer::QueryRemoteFile(const TransferJob& job) {
    CURL* h = net_detail::NewEasyHandle();
    if (h == nullptr) return false;
    CStringA url(job.remoteUrl);
    CStringA credential(job.userPassword);
    CURLcode rc = curl_easy_setopt(h, CURLOPT_URL, url.GetString());
    if (rc == CURLE_OK && !credential.IsEmpty()) rc = curl_easy_setopt(h, CURLOPT_USERPWD, credential.GetString());
    // Asks for the file's properties without transferring its content.
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_FILETIME, 1L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, CurlDiscardHeader);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_HEADER, 0L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m_errorText);
    // A missing remote file is no remote file, whatever page the server sends.
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    if (rc == CURLE_OK) rc = net_detail::ApplyTlsTrust(h);
    if (rc == CURLE_OK) rc = curl_easy_perform(h);
    // After a failure the two members keep their earlier values, so callers have to check the
    // result first.
    if (rc == CURLE_OK) {
        long fileTime = -1;
        // Stays -1 when the server names no size; RunUpload then sends the file from its start.
        curl_off_t size = -1;
        curl_easy_getinfo(h, CURLINFO_FILETIME, &fileTime);
        curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
        m_remoteTime = fileTime;
        m_remoteSize = (double)size;
    }
    curl_easy_cleanup(h);
    return rc == CURLE_OK;
}

// Returns the codes listed at UploadFile. The stop flag is set only once a transfer was tried; the
// early results 1, 2 and 3 leave it as it was.
int CurlTransfer::RunUpload() {
    // A failed query is no error here: it means that there is nothing to resume.
    bool queried = QueryRemoteFile(m_job);
    FILE* file = _wfopen(m_job.localPath, L"rb");
    if (file == nullptr) return 1;
    _fseeki64(file, 0, SEEK_END);
    long long localSize = _ftelli64(file);
    _fseeki64(file, 0, SEEK_SET);
    m_localSize = (double)(localSize > 0 ? localSize : 0);
    CURL* h = net_detail::NewEasyHandle();
    if (h == nullptr) {
        fclose(file);
        return 2;
    }
    CStringA url(m_job.remoteUrl);
    CStringA credential(m_job.userPassword);
    CURLcode rc = curl_easy_setopt(h, CURLOPT_URL, url.GetString());
    if (rc == CURLE_OK && !credential.IsEmpty()) rc = curl_easy_setopt(h, CURLOPT_USERPWD, credential.GetString());
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_READFUNCTION, CurlReadFromFile);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_READDATA, file);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, FtpUploadProgressCallback);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    if (rc == CURLE_OK) rc = net_detail::ApplyTlsTrust(h);
    CStringA localPath(m_job.localPath);
    strncpy(m_pathBuffer, localPath.GetString(), kPathBufferSize - 1);
    m_pathBuffer[kPathBufferSize - 1] = 0;

    long long start = 0;
    // Sizes alone decide, not content: 5000 bytes on both sides count as already uploaded.
    if (queried && m_remoteSize >= m_localSize) {
        fclose(file);
        curl_easy_cleanup(h);
        Notify(WM_UPLOAD_NOT_NEEDED, (WPARAM)localSize, (LPARAM)m_uploadId, true);
        return 3;
    }
    if (queried && m_remoteSize > 0) {
        // Continue after what the remote file already holds.
        start = (long long)m_remoteSize;
        // Lets the progress callback count the bytes sent by earlier uploads.
        m_resumeOffset = m_remoteSize;
        // With 5000 bytes here and 2000 there, reading starts at 2000, the server appends, and
        // 3000 is announced as the size.
        _fseeki64(file, start, SEEK_SET);
        if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
        if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_HEADER, 0L);
        if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_APPEND, 1L);
    } else if (rc == CURLE_OK) {
        // Without append the server stores a new file in place of whatever has that name.
        rc = curl_easy_setopt(h, CURLOPT_APPEND, 0L);
    }
    // The size announced is what is sent from the resume point on.
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, (curl_off_t)(localSize - start));
    m_curl = h;
    if (rc == CURLE_OK) rc = curl_easy_perform(h);
    // Not before the transfer has ended, because libcurl reads from this file through the
    // callback.
    fclose(file);
    curl_easy_cleanup(h);
    m_curl = nullptr;
    // From now on AbortUpload, PauseUpload and ResumeUpload do nothing.
    m_uploadStopped = 1;

    switch (rc) {
    case CURLE_OK:
    case CURLE_PARTIAL_FILE:
        if (g_uploadDone != nullptr) g_uploadDone(m_uploadId);
        return 5;
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
        Notify(WM_UPLOAD_FAILED, (WPARAM)localSize, (LPARAM)m_uploadId, true);
        return 4;
    // Comes from FtpUploadProgressCallback returning -1 after AbortUpload.
    case CURLE_ABORTED_BY_CALLBACK:
        Notify(WM_UPLOAD_ABORTED, 0, (LPARAM)m_uploadId, true);
        return 6;
    default:
        Notify(WM_UPLOAD_FAILED, 0, (LPARAM)m_uploadId, false);
        return 7;
    }
}

int CurlTransfer::UploadFile(CString remoteUrl, CString userPassword, CString localPath) {
    m_job.remoteUrl = remoteUrl;
    m_job.userPassword = userPassword;
    m_job.localPath = localPath;
    m_remoteSize = 0;
    m_localSize = 0;
    // A value left from an earlier upload would be added to the progress of this one.
    m_resumeOffset = 0;
    return RunUpload();
}

bool CurlTransfer::DeleteRemoteFile(CString url, CString fileName) {
    // The name goes into an FTP command line: a line break would add commands.
    if (fileName.FindOneOf(L"\r\n") >= 0) return false;
    CURL* h = net_detail::NewEasyHandle();
    if (h == nullptr) return true;
    m_curlDelete = h;
    CStringA target(url);
    CStringA command = "DELE " + CStringA(fileName);
    curl_slist* commands = curl_slist_append(nullptr, command.GetString());
    CURLcode rc = curl_easy_setopt(h, CURLOPT_URL, target.GetString());
    if (rc == CURLE_OK) rc = net_detail::ApplyDownloadCredential(h, target, NetSettings::FtpCredential());
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    // libcurl runs these commands after the request itself and only borrows the list, which
    // therefore lives until the handle is freed. A refused command makes the transfer fail.
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_POSTQUOTE, commands);
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    if (rc == CURLE_OK) rc = net_detail::ApplyTlsTrust(h);
    if (rc == CURLE_OK) rc = curl_easy_perform(h);
    curl_easy_cleanup(h);
    m_curlDelete = nullptr;
    curl_slist_free_all(commands);
    return rc == CURLE_OK;
}

void CurlTransfer::AbortUpload() {
    if (m_uploadStopped) return;
    if (m_curl != nullptr) curl_easy_pause(m_curl, CURLPAUSE_SEND);
    // The next progress call sees the flag and ends the transfer; the pause before it only stops
    // further sending.
    m_uploadStopped = 1;
}

void CurlTransfer::PauseUpload() {
    if (!m_uploadStopped && m_curl != nullptr) curl_easy_pause(m_curl, CURLPAUSE_SEND);
}

void CurlTransfer::ResumeUpload() {
    if (!m_uploadStopped && m_curl != nullptr) curl_easy_pause(m_curl, CURLPAUSE_CONT);
}

bool CurlTransfer::IsUploadStopped() const { return m_uploadStopped != 0; }

// Call it before each new upload on this object, or the first progress call that knows the size
// ends that upload as aborted.
void CurlTransfer::ClearUploadStopped() { m_uploadStopped = 0; }

double CurlTransfer::GetLocalSize() const { return m_localSize; }

// Gives 0 until RunUpload has measured a non-empty local file.
double CurlTransfer::GetResumeOffset() const { return m_localSize > 0 ? m_resumeOffset : 0; }

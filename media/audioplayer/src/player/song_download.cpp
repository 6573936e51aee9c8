#include "player/download_progress.h"
#include "player/music_player.h"

#include <wininet.h>

namespace player {

namespace {

const DWORD kBlockBytes = 512;
const unsigned long long kPlayableRemainder = 20000;  // a cut-off download plays when longer
// The largest song taken: a server that announces more is refused before a byte
// is written (the length read decides how long the download goes on).
const unsigned long long kMaxSongBytes = 100ull * 1024 * 1024;
const DWORD kOpenFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_TRANSFER_BINARY;

// A song name must stay a name inside the download folder.
bool IsPlainFileName(const CString& name) {
    if (name.IsEmpty() || name == L"." || name == L"..") return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        const wchar_t c = name[i];
        if (c == L'\\' || c == L'/' || c == L':' || c < 0x20) return false;
    }
    return true;
}

unsigned long long LocalLength(const CString& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return 0;
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool QueryText(HINTERNET request, DWORD what, std::wstring* text) {
    wchar_t buffer[256];
    DWORD bytes = sizeof buffer;
    DWORD index = 0;
    if (!HttpQueryInfoW(request, what, buffer, &bytes, &index)) return false;
    text->assign(buffer, bytes / sizeof(wchar_t));
    return true;
}

// The response's status code, or 0 when there is none (no HTTP).
DWORD StatusCode(HINTERNET request) {
    DWORD status = 0, bytes = sizeof status, index = 0;
    if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &bytes, &index)) return 0;
    return status;
}

// "bytes first-last/total" or "bytes */total": the first byte (or -1) and the total (or -1).
void ParseContentRange(const std::wstring& text, long long* first, long long* total) {
    *first = -1;
    *total = -1;
    size_t space = text.find(L' ');
    size_t slash = text.find(L'/');
    if (space == std::wstring::npos || slash == std::wstring::npos) return;
    std::wstring range = text.substr(space + 1, slash - space - 1);
    if (range != L"*") *first = _wtoi64(range.c_str());
    std::wstring whole = text.substr(slash + 1);
    if (whole != L"*") *total = _wtoi64(whole.c_str());
}

}  // namespace

// One download on the download thread: the HTTP request (resumed with a Range
// request when part of the song is on disk), the local file and the start of
// playback once a tenth has arrived.
class SongDownload {
public:
    explicit SongDownload(MusicPlayer& player) : p(player) {}
    ~SongDownload() { CloseAll(); }
    int Run();

private:
    // Opens the request; false when the server gives no part of the song.
    bool Request(unsigned long long localLength);
    int Fail();
    void CloseAll();
    void Started() {
        if (!m_started) p.PlayDownloaded(m_localPath, m_total, m_substituted);
        m_started = true;
    }

    MusicPlayer& p;
    HINTERNET m_session = nullptr;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    CString m_localPath;
    unsigned long long m_total = 0;
    bool m_restart = false;   // the server sends the whole song: the local part is dropped
    bool m_complete = false;  // the local file already holds all of it
    bool m_substituted = false;
    bool m_started = false;
};

bool SongDownload::Request(unsigned long long localLength) {
    const CString url = p.m_serverBaseUrl + p.m_songName;
    const bool partOnDisk = localLength > 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        CString headers;
        if (localLength > 0) headers.Format(L"Range: bytes=%llu-\r\n", localLength);
        HINTERNET request = InternetOpenUrlW(m_session, url, headers.IsEmpty() ? nullptr : headers.GetString(),
                                             headers.IsEmpty() ? 0 : static_cast<DWORD>(-1), kOpenFlags, 1);
        if (request == nullptr) return false;
        p.m_downloadRequest = request;
        std::wstring text;
        long long first = -1, total = -1;
        const DWORD status = StatusCode(request);
        if (status == HTTP_STATUS_OK) {
            const long long length = QueryText(request, HTTP_QUERY_CONTENT_LENGTH, &text) ? _wtoi64(text.c_str()) : 0;
            if (length < 0 || static_cast<unsigned long long>(length) > kMaxSongBytes) return false;
            m_total = static_cast<unsigned long long>(length);
            // The whole song, also on the retry after a 416: what is on disk goes.
            m_restart = partOnDisk;
            return true;
        }
        if (status == HTTP_STATUS_PARTIAL_CONTENT && QueryText(request, HTTP_QUERY_CONTENT_RANGE, &text)) {
            ParseContentRange(text, &first, &total);
            if (first == static_cast<long long>(localLength) && total > 0 &&
                static_cast<unsigned long long>(total) <= kMaxSongBytes) {
                m_total = static_cast<unsigned long long>(total);
                return true;
            }
        } else if (status == 416 && QueryText(request, HTTP_QUERY_CONTENT_RANGE, &text)) {
            ParseContentRange(text, &first, &total);
            if (total == static_cast<long long>(localLength)) {
                m_total = localLength;
                m_complete = true;
                return true;
            }
            // The local file is longer than the song: fetch it whole again.
            if (void* r = p.m_downloadRequest.exchange(nullptr)) InternetCloseHandle(r);
            localLength = 0;
            continue;
        }
        // Any other answer (404 and the like) is no song: nothing is stored.
        return false;
    }
    return false;
}

void SongDownload::CloseAll() {
    if (void* request = p.m_downloadRequest.exchange(nullptr)) InternetCloseHandle(request);
    if (m_session != nullptr) InternetCloseHandle(m_session);
    m_session = nullptr;
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
}

int SongDownload::Fail() {
    CloseAll();
    if (!m_started) {
        // What arrived plays, with its own length as the song's size.
        const unsigned long long length = LocalLength(m_localPath);
        Sleep(200);
        if (length > kPlayableRemainder) {
            m_total = length;
            Started();
        }
    }
    p.m_downloadComplete = true;
    return 0;
}

int SongDownload::Run() {
    m_session = InternetOpenW(L"test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    p.m_downloadComplete = false;
    m_localPath = p.m_downloadFolder + p.m_songName;
    const CString& name = p.m_songName;
    m_substituted = !(name.GetLength() >= 3 && name.Right(3) == L"mp3");
    if (m_session == nullptr) return Fail();

    unsigned long long local = LocalLength(m_localPath);
    if (!Request(local)) return Fail();

    m_file = CreateFileW(m_localPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE) {
        CloseAll();
        return 0;
    }
    if (m_restart) {
        SetFilePointer(m_file, 0, nullptr, FILE_BEGIN);
        SetEndOfFile(m_file);
    }
    LARGE_INTEGER size;
    local = GetFileSizeEx(m_file, &size) ? static_cast<unsigned long long>(size.QuadPart) : 0;
    LARGE_INTEGER zero = {};
    SetFilePointerEx(m_file, zero, nullptr, FILE_END);
    p.m_downloadedBytes = local;

    if (m_complete || local >= m_total) {
        p.NotifyProgress(100, 0);
        Started();
    } else {
        BYTE block[kBlockBytes];
        unsigned long long percent = ProgressOf(local, m_total).percent;
        while (percent < 100) {
            DWORD read = 0;
            if (!InternetReadFile(static_cast<HINTERNET>(p.m_downloadRequest.load()), block, kBlockBytes, &read))
                return Fail();
            if (read == 0) {
                // The connection closed before the whole song came.
                if (!p.m_downloadCancel && local < m_total) return Fail();
                break;
            }
            if (p.m_downloadCancel) break;
            DWORD written = 0;
            if (!WriteFile(m_file, block, read, &written, nullptr) || written != read) return Fail();
            local += read;
            p.m_downloadedBytes = local;
            const DownloadProgress progress = ProgressOf(local, m_total);
            percent = progress.percent;
            p.NotifyProgress(static_cast<int>(percent), static_cast<long long>(progress.remainder));
            SetEvent(p.m_downloadProgress);
            if (percent >= 10) Started();
        }
    }
    CloseAll();
    p.m_downloadComplete = true;
    return 1;
}

void MusicPlayer::PlayDownloaded(const CString& path, unsigned long long total, bool substituted) {
    EnterCriticalSection(&m_control);
    if (!m_downloadCancel) Play(path, total, true, substituted, false, true);
    LeaveCriticalSection(&m_control);
}

DWORD WINAPI DownloadThreadProc(LPVOID) {
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    MusicPlayer& p = MusicPlayer::Instance();
    {
        SongDownload download(p);
        download.Run();
    }
    SetEvent(p.m_downloadProgress);
    SetEvent(p.m_downloadDone);
    if (com) CoUninitialize();
    return 0;
}

int MusicPlayer::Download(const CString& songFileName) {
    const bool valid = IsPlainFileName(songFileName);
    {
        EnterCriticalSection(&m_control);
        m_songName = songFileName;
        StopSequence();
        LeaveCriticalSection(&m_control);
    }
    if (WaitForSingleObject(m_downloadDone, 0) != WAIT_OBJECT_0) EndDownload();
    if (!valid) return 0;
    EnterCriticalSection(&m_control);
    m_downloadCancel = false;
    ++m_downloadRun;
    ResetEvent(m_downloadDone);
    if (m_downloadThread != nullptr) CloseHandle(m_downloadThread);
    m_downloadThread = CreateThread(nullptr, 0, &DownloadThreadProc, nullptr, 0, nullptr);
    if (m_downloadThread == nullptr) SetEvent(m_downloadDone);
    LeaveCriticalSection(&m_control);
    return m_downloadThread != nullptr ? 1 : 0;
}

}  // namespace player

/*
 * Controls playback: Play parses a song, sets up the output and starts a decode thread with a
 * session of its own; the other calls steer that thread through flags, events and a posted seek
 * offset. StopSequence cancels the session, waits for its done event and then releases the output.
 * Three locks divide the shared state: m_control orders the public commands, m_seekLock covers the
 * seek request and frame counter, and m_descLock the session's parsed files. Where they nest,
 * m_control is taken first. Init comes before the first Play, and Close ends the song and any
 * download before it releases the sound objects.
 */
#include "player/music_player.h"

#include "engine/sample_output.h"
#include "mpa/mpa_exception.h"
#include "player/decode_session.h"

#include <climits>
#include <math.h>
#include <wininet.h>

namespace player {

DWORD WINAPI DecodeThreadProc(LPVOID param);

namespace {
// Until qel_player_init names the song server.
const wchar_t kDefaultServerBase[] = L"http://localhost/audio/C/";

// Runs with a critical section held.
class Held {
public:
    // Released by the destructor, so early returns are covered. A thread may enter a section it
    // already holds, which lets StopSequence call Resume under m_control.
    explicit Held(CRITICAL_SECTION& cs) : m_cs(cs) { EnterCriticalSection(&m_cs); }
    ~Held() { LeaveCriticalSection(&m_cs); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    CRITICAL_SECTION& m_cs;
};
}  // namespace

MusicPlayer& MusicPlayer::Instance() {
    // Never destroyed: the sound objects are not released from the loader's
    // detach; qel_player_close releases them.
    static MusicPlayer* player = new MusicPlayer;
    return *player;
}

// The download's done event starts set, so that waits for a download return at once when none has
// begun. The running event starts clear and makes Seek wait for the decode thread.
MusicPlayer::MusicPlayer()
    : m_serverBaseUrl(kDefaultServerBase),
      m_downloadDone(CreateEventW(nullptr, TRUE, TRUE, nullptr)),
      m_downloadProgress(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_decodeRunning(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    InitializeCriticalSection(&m_control);
    InitializeCriticalSection(&m_seekLock);
    InitializeCriticalSection(&m_descLock);
}

MusicPlayer::~MusicPlayer() = default;

void MusicPlayer::NotifyState(int value) {
    if (m_callbacks.state != nullptr) m_callbacks.state(value);
}

void MusicPlayer::NotifyPosition(int a, int b, int c) {
    if (m_callbacks.position != nullptr) m_callbacks.position(a, b, c);
}

void MusicPlayer::NotifyProgress(int percent, long long remainder) {
    if (m_callbacks.progress != nullptr) m_callbacks.progress(percent, remainder);
}

int MusicPlayer::Init(const Callbacks& callbacks, bool downloadMode, const CString& serverBaseUrl,
                      const char* folderA, const char* folderB) {
    Held hold(m_control);
    // Done once however often Init is called, so that the single CoUninitialize in Close matches
    // it.
    if (!m_comInitialised) m_comInitialised = SUCCEEDED(CoInitialize(nullptr));
    m_callbacks = callbacks;
    m_serverBaseUrl = serverBaseUrl;
    m_downloadMode = downloadMode;
    m_downloadComplete = !downloadMode;
    m_folderA = folderA != nullptr ? folderA : "";
    m_folderB = folderB != nullptr ? folderB : "";
    m_output.AllocateStaging();
    return 1;
}

int MusicPlayer::SetDirectory(const CString& folder) {
    CString dir = folder;
    while (dir.GetLength() > 3 && (dir[dir.GetLength() - 1] == L'\\' || dir[dir.GetLength() - 1] == L'/'))
        dir.Truncate(dir.GetLength() - 1);
    if (dir.IsEmpty()) return 0;
    DWORD attributes = GetFileAttributesW(dir);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Creates just the last level, so the parent folder must exist.
        if (!CreateDirectoryW(dir, nullptr)) return 0;
        attributes = GetFileAttributesW(dir);
        if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return 0;
    }
    // An existing folder is hidden too. The lock is taken after the file system calls and covers
    // the member alone.
    SetFileAttributesW(dir, attributes | FILE_ATTRIBUTE_HIDDEN);
    Held hold(m_control);
    m_downloadFolder = dir + L"\\";
    return 1;
}

int MusicPlayer::Play(const CString& path, unsigned long long totalBytes, bool start, bool substituted,
                      bool dualTrack, bool downloadMode) {
    Held hold(m_control);
    m_dualTrack = dualTrack;
    m_substituted = substituted;
    m_downloadMode = downloadMode;
    m_totalBytes[0] = totalBytes;
    // True after Close or a failed set-up, so the sound graph gets another chance with each play.
    if (m_outputUnavailable) {
        ++m_graphBuilds;
        m_outputUnavailable = FAILED(m_graph.Build());
    }
    // Comes before the parsing, so the previous song ends even if the new one proves unreadable.
    StopSequence();

    std::unique_ptr<CMPAFile> description;
    try {
        // CMPAFile takes a 32-bit size, so a larger total is capped instead of wrapping.
        const DWORD total = totalBytes > 0xFFFFFFFFULL ? 0xFFFFFFFFu : static_cast<DWORD>(totalBytes);
        description.reset(new CMPAFile(path, total, substituted));
    } catch (CMPAException&) {
        return -1;
    }
    const CMPAHeader& header = description->GetFirstFrame()->m_pHeader;
    const DWORD rate = header.m_dwSamplesPerSec;
    // Milliseconds of one frame of this song (its own samples a frame).
    const double msPerFrame = header.m_dwSamplesPerFrame * 1000.0 / rate;
    m_songLength = description->GetLengthSec();
    m_descMsPerFrame = msPerFrame;
    m_msPerFrame = msPerFrame;
    // The cast drops the fraction first: 215.7 s gives 215,000 ms.
    const unsigned long long ms = static_cast<unsigned long long>(m_songLength) * 1000;
    const int result = ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
    if (!start) return result;

    auto session = std::make_shared<DecodeSession>();
    session->path = path.GetString();
    session->descriptions[0] = std::move(description);
    {
        Held seek(m_seekLock);
        // Zero is a real request, unlike kNoSeek: the thread's first input step starts at the
        // beginning of the file.
        m_seekRequest = 0;
        m_frameCounter = 0;
    }
    m_pendingSeek = false;
    m_state = QEL_PLAYER_PLAYING;
    // Without an output the song is still decoded, but OnOutput then neither writes nor advances
    // the position.
    if (m_output.SetUp(rate) == engine::SoundOutput::kOk) {
        m_output.Start();
        m_outputUnavailable = false;
    } else {
        m_outputUnavailable = true;
    }
    m_timeStretch.setSampleRate(rate);
    m_timeStretch.setChannels(header.GetChannels());

    {
        // AvailableTimeMs and LookUpFrame read m_session under this lock, also from the decode
        // thread.
        Held desc(m_descLock);
        m_session = session;
    }
    // Set before the thread starts, which compares it at its end to learn whether its song is
    // still the current one.
    m_currentSession = session.get();
    // Closing the handle does not end the thread, so one that outlived its stop runs on.
    if (m_decodeThread != nullptr) CloseHandle(m_decodeThread);
    // Gives the thread a reference of its own. Ownership passes with a successful CreateThread;
    // otherwise it is deleted below.
    auto* holder = new std::shared_ptr<DecodeSession>(session);
    m_decodeThread = CreateThread(nullptr, 0, &DecodeThreadProc, holder, 0, nullptr);
    if (m_decodeThread == nullptr) {
        delete holder;
        SetEvent(session->done);
        session->Cancel();
        m_state = QEL_PLAYER_STOPPED;
        m_output.Release();
        NotifyState(QEL_PLAYER_STOPPED);
        return result;
    }
    NotifyState(QEL_PLAYER_PLAYING);
    return result;
}

// Callers hold m_control, so the session cannot be replaced between these tests.
bool MusicPlayer::DecodeThreadAlive() const {
    return m_session != nullptr && !m_session->Cancelled() &&
           WaitForSingleObject(m_session->done, 0) == WAIT_TIMEOUT;
}

// Callers hold m_control. Returns 0 when nothing was stopped, 1 after a full stop.
int MusicPlayer::StopSequence() {
    if (m_state == QEL_PLAYER_STOPPED) return 0;
    if (m_state == QEL_PLAYER_PAUSED && Resume() < 0) return 0;
    // State and cancel flag are set before the output is aborted, so that the decode thread finds
    // them at its next check. The local pointer keeps the session alive through the wait.
    m_state = QEL_PLAYER_STOPPED;
    std::shared_ptr<DecodeSession> session = m_session;
    if (session != nullptr) session->Cancel();
    m_output.Abort();
    Sleep(50);
    if (session != nullptr && WaitForSingleObject(session->done, kStopWaitMs) != WAIT_OBJECT_0) {
        // The thread ends on its own: its cancelled session keeps it away from the player.
        OutputDebugStringA("QelAudioPlayer: the decode thread did not end within 2000 ms");
    }
    NotifyState(QEL_PLAYER_STOPPED);
    m_timeStretch.clear();
    // Released after the wait, so that a thread which ended in time is no longer writing.
    m_output.Release();
    return 1;
}

// Runs on the decode thread, after done is set. The lock is dropped before the wait for the
// download, so other commands are not held up by it.
void MusicPlayer::FinishSession(const std::shared_ptr<DecodeSession>& session, bool naturalEnd) {
    HANDLE download = nullptr;  // this song's download thread, while it still runs
    unsigned int downloadRun = 0;
    {
        Held hold(m_control);
        if (m_session != session || session->Cancelled()) return;  // a stop or a later song took over
        if (!naturalEnd) {
            // The song's files could not be opened: the play ends here.
            m_state = QEL_PLAYER_STOPPED;
            session->Cancel();
            NotifyState(QEL_PLAYER_STOPPED);
            m_timeStretch.clear();
            m_output.Release();
            return;
        }
        // The song's download ends with it. The cancel is set under the lock and
        // before the stop is reported, so that a download begun from the stop
        // report, or as soon as the lock is free, clears it and runs on.
        if (m_downloadMode) {
            m_downloadCancel = true;
            downloadRun = m_downloadRun;
            if (m_downloadThread != nullptr && WaitForSingleObject(m_downloadDone, 0) != WAIT_OBJECT_0)
                DuplicateHandle(GetCurrentProcess(), m_downloadThread, GetCurrentProcess(), &download, SYNCHRONIZE,
                                FALSE, 0);
        }
        StopSequence();
        // The stop report may have started another song through the callback; that song's state
        // must stay as it is.
        if (m_session == session) m_state = QEL_PLAYER_STOPPED;
    }
    if (download == nullptr) return;
    if (WaitForSingleObject(download, kDownloadWaitMs) != WAIT_OBJECT_0) {
        {
            // A read stuck on the network ends when its request is closed; a
            // later download's request is left alone.
            Held hold(m_control);
            // The run number tells this song's download from a later one. The exchange hands the
            // request to one closer, so it is not closed twice.
            if (m_downloadRun == downloadRun)
                if (void* request = m_downloadRequest.exchange(nullptr)) InternetCloseHandle(request);
        }
        WaitForSingleObject(download, 1000);
    }
    CloseHandle(download);
}

// The output is paused even without an active thread, but state and result change only with one: 0
// for the first pause, 1 for a repeated one.
int MusicPlayer::Pause() {
    Held hold(m_control);
    if (m_output.IsInitialised() && !m_output.IsPaused()) m_output.Pause();
    int result = -1;
    if (DecodeThreadAlive()) {
        result = m_session->SetPaused(true);
        m_state = QEL_PLAYER_PAUSED;
    }
    NotifyState(QEL_PLAYER_PAUSED);
    return result;
}

int MusicPlayer::Resume() {
    Held hold(m_control);
    int result = -1;
    if (DecodeThreadAlive()) {
        result = m_session->SetPaused(false);
        m_state = QEL_PLAYER_PLAYING;
    }
    if (m_output.IsPaused()) m_output.Resume();
    NotifyState(QEL_PLAYER_PLAYING);
    return result;
}

// The lock covers the song's stop but not the wait for the download, which can be long.
int MusicPlayer::Stop(bool mp3Result) {
    const bool downloading = m_downloadMode;
    // Set first, so that a download cannot start a song behind this stop.
    if (downloading) m_downloadCancel = true;
    int stopped;
    {
        Held hold(m_control);
        stopped = StopSequence();
    }
    if (!downloading) return mp3Result ? stopped : 1;
    int ended = EndDownload();
    return mp3Result ? ended : 1;
}

// Returns 0 when the download ended by itself in time and 1 when its request had to be closed.
int MusicPlayer::EndDownload() {
    m_downloadCancel = true;
    if (WaitForSingleObject(m_downloadDone, kDownloadWaitMs) == WAIT_OBJECT_0) return 0;
    // A read stuck on the network ends when its request is closed.
    if (void* request = m_downloadRequest.exchange(nullptr)) InternetCloseHandle(request);
    WaitForSingleObject(m_downloadDone, 1000);
    return 1;
}

int MusicPlayer::SetPosition(unsigned int ms, int track) {
    Held hold(m_control);
    SeekResult r = Seek(ms, track);
    if (r == SeekResult::kBeyondEnd) {
        StopSequence();
        return 1;
    }
    return r == SeekResult::kRequested ? 1 : 0;
}

// An estimate that takes the first frame's size for the whole song and rounds up: 417,000 bytes at
// 417 a frame are 1000 frames, or 26,122 ms at 26.122 ms each. Without a description it is 0, so a
// seek into a running download is deferred.
double MusicPlayer::AvailableTimeMs() {
    DWORD frameBytes = 0;
    {
        Held desc(m_descLock);
        if (m_session != nullptr && m_session->descriptions[0] != nullptr)
            frameBytes = m_session->descriptions[0]->GetFirstFrame()->m_dwFrameSize;
    }
    if (frameBytes == 0) return 0.0;
    const unsigned long long downloaded = m_downloadedBytes;
    unsigned long long count = (downloaded + frameBytes - 1) / frameBytes;
    if (count < 2) count = 2;
    return count * m_descMsPerFrame;
}

bool MusicPlayer::LookUpFrame(unsigned int ms, int track, unsigned long long* offset, unsigned int* index) {
    const unsigned int count = static_cast<unsigned int>(ms / m_descMsPerFrame);
    // Held for the whole walk, because the decode thread frees the descriptions when it ends.
    Held desc(m_descLock);
    CMPAFile* file = m_session != nullptr ? m_session->descriptions[track].get() : nullptr;
    if (file == nullptr) return false;
    if (count == 0) {
        *offset = 0;
        *index = 0;
        return true;
    }
    CMPAFrame* frame = file->GetFrame(CMPAFile::First);
    if (frame == nullptr) return false;
    unsigned int visited = 1;
    // Frames are followed one by one, as their sizes may vary. 1000 ms at 26.122 ms gives a count
    // of 38, so the walk stops on the 38th frame, index 37, or earlier on the last. The old frame
    // is deleted once the next has been found from it.
    while (visited < count && !frame->IsLast()) {
        CMPAFrame* next = file->GetFrame(CMPAFile::Next, frame, false);
        if (next == nullptr) break;
        delete frame;
        frame = next;
        ++visited;
    }
    *offset = frame->m_dwOffset;
    *index = visited - 1;
    delete frame;
    return true;
}

SeekResult MusicPlayer::Seek(unsigned int ms, int track) {
    if (m_state == QEL_PLAYER_STOPPED) return SeekResult::kIgnored;
    if (track != 0 && track != 1) return SeekResult::kIgnored;
    if (ms == 0) {
        Held seek(m_seekLock);
        m_seekRequest = 0;
        m_frameCounter = 0;
        return SeekResult::kRewound;
    }
    if (m_downloadMode && !m_downloadComplete && AvailableTimeMs() < ms) {
        // The target is stored before the flag, since the decode thread reads it after seeing the
        // flag.
        m_pendingMs = ms;
        m_pendingSeek = true;
        NotifyState(QEL_PLAYER_PAUSED);
        return SeekResult::kDeferred;
    }
    // For a local file the decode thread fills in m_totalBytes before it sets this event, and the
    // test against the total below needs it. The result is ignored, so a timeout does not cancel
    // the seek.
    WaitForSingleObject(m_decodeRunning, kSeekWaitMs);
    // Whole seconds are compared: 215,900 ms passes for a song of 215.7 s, and the walk then ends
    // on its last frame.
    if (ms / 1000 < m_songLength) {
        unsigned long long offset = 0;
        unsigned int index = 0;
        if (!LookUpFrame(ms, track, &offset, &index)) return SeekResult::kIgnored;
        if (offset < m_totalBytes[track]) {
            if (m_downloadMode && !m_downloadComplete && offset >= m_downloadedBytes) return SeekResult::kRefused;
            {
                // Counter and offset change together, so the reported position matches the place
                // the thread will read from.
                Held seek(m_seekLock);
                m_frameCounter = index;
                m_seekRequest = offset;
            }
            SwitchToThread();
            return SeekResult::kRequested;
        }
    }
    return SeekResult::kBeyondEnd;
}

int MusicPlayer::GetPosition() const {
    unsigned int frames;
    {
        Held seek(const_cast<CRITICAL_SECTION&>(m_seekLock));
        frames = m_frameCounter;
    }
    // Follows frames handed to the output, so it moves in steps of one frame.
    return static_cast<int>(frames * m_msPerFrame);
}

int MusicPlayer::SetVolume(int volume) {
    if (m_outputUnavailable) return -1;
    m_volume = volume;
    return 1;
}

int MusicPlayer::GetVolume() const {
    return m_outputUnavailable ? -1 : static_cast<int>(m_volume);
}

int MusicPlayer::SetVolumeKeeping(unsigned int volume) {
    if (m_outputUnavailable) return m_volume;
    m_volume = static_cast<int>(volume);
    return m_volume;
}

int MusicPlayer::SetTimeStretch(void (soundtouch::SoundTouch::*setter)(double), double value) {
    Held hold(m_control);
    // A rate or tempo of zero or less means nothing to the processor.
    if (value > 0.0) (m_timeStretch.*setter)(value);
    return 1;
}

int MusicPlayer::SetRate(double changePercent) {
    return SetTimeStretch(&soundtouch::SoundTouch::setRate, 1.0 + changePercent / 100.0);
}

int MusicPlayer::SetTempo(double changePercent) {
    return SetTimeStretch(&soundtouch::SoundTouch::setTempo, 1.0 + changePercent / 100.0);
}

int MusicPlayer::SetPitch(double semitones) {
    // Twelve semitones double the pitch: 12 gives 2.0 and -12 gives 0.5.
    return SetTimeStretch(&soundtouch::SoundTouch::setPitch, pow(2.0, semitones / 12.0));
}

int MusicPlayer::SetEqualiser(int band, float centerHz, float bandwidth, float gainDb) {
    // Play, StopSequence and Close change the output under the same lock, so it is not released
    // during this call.
    Held hold(m_control);
    m_output.SetEqualiserBand(band, centerHz, bandwidth, gainDb);
    return 1;
}

int MusicPlayer::SetEnvironment(int preset) {
    Held hold(m_control);
    m_output.SetEnvironment(preset);
    return 1;
}

int MusicPlayer::SetWavesReverb(float mix, float time, float highFreqRatio, float inputGain) {
    Held hold(m_control);
    m_output.SetWavesReverb(mix, time, highFreqRatio, inputGain);
    return 1;
}

int MusicPlayer::SetTrackMode(int mode) {
    Held hold(m_control);
    m_trackMode = mode;
    if (m_dualTrack && (m_state == QEL_PLAYER_PLAYING || m_state == QEL_PLAYER_PAUSED)) {
        // A byte offset in one file need not mark the same moment in the other, so the current
        // time is looked up again in the file the new mode reads.
        const unsigned int ms = static_cast<unsigned int>(GetPosition());
        // Mode 0 reads the second file; every other mode the main file.
        const int track = mode == engine::kTrackLeft ? 1 : 0;
        if (Seek(ms, track) == SeekResult::kBeyondEnd) StopSequence();
    }
    return 1;
}

int MusicPlayer::Close() {
    {
        Held hold(m_control);
        if (m_state != QEL_PLAYER_STOPPED) StopSequence();
    }
    // Waits outside the lock, and before the handles and sound objects go.
    if (WaitForSingleObject(m_downloadDone, 0) != WAIT_OBJECT_0) EndDownload();
    Held hold(m_control);
    for (HANDLE* h : {&m_decodeThread, &m_downloadThread}) {
        if (*h != nullptr) CloseHandle(*h);
        *h = nullptr;
    }
    m_output.FreeStaging();
    m_graph.Release();
    // Makes the next Play build the released graph again.
    m_outputUnavailable = true;
    if (m_comInitialised) CoUninitialize();
    m_comInitialised = false;
    return 1;
}

}  // namespace player

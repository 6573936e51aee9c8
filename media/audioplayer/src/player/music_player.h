// The module-wide music player behind the exported functions: its state, the
// calling order and the stop sequence, the decode thread's session, seeking
// and the download thread.
#pragma once

#include "audioplayer/QelAudioPlayer.h"
#include "engine/device_graph.h"
#include "engine/sound_output.h"
#include "mpa/mpa_file.h"

#include <SoundTouch.h>
#include <atomic>
#include <memory>
#include <string>

namespace player {

struct DecodeSession;

// Callback slots in the order qel_player_init takes them.
struct Callbacks {
    QEL_PLAYER_PROGRESS_CALLBACK progress = nullptr;
    QEL_PLAYER_UNUSED_CALLBACK second = nullptr;
    QEL_PLAYER_POSITION_CALLBACK position = nullptr;
    QEL_PLAYER_UNUSED_CALLBACK fourth = nullptr;
    QEL_PLAYER_STATE_CALLBACK state = nullptr;
};

// What a seek came to.
enum class SeekResult { kIgnored, kRewound, kDeferred, kRequested, kRefused, kBeyondEnd };

class MusicPlayer {
public:
    static MusicPlayer& Instance();

    // --- the exported functions ---
    int Init(const Callbacks& callbacks, bool downloadMode, const CString& serverBaseUrl, const char* folderA,
             const char* folderB);
    int SetDirectory(const CString& folder);
    int Download(const CString& songFileName);
    int Play(const CString& path, unsigned long long totalBytes, bool start, bool substituted, bool dualTrack,
             bool downloadMode);
    int Pause();
    int Resume();
    // qel_player_stop; QEL_MP3Stop's result with mp3Result.
    int Stop(bool mp3Result = false);
    int SetPosition(unsigned int ms, int track);
    int GetPosition() const;
    int SetVolume(int volume);
    int GetVolume() const;
    int SetVolumeKeeping(unsigned int volume);
    int State() const { return m_state; }
    int SetRate(double changePercent);
    int SetTempo(double changePercent);
    int SetPitch(double semitones);
    int SetEqualiser(int band, float centerHz, float bandwidth, float gainDb);
    int SetEnvironment(int preset);
    int SetWavesReverb(float mix, float time, float highFreqRatio, float inputGain);
    int SetTrackMode(int mode);
    int TrackMode() const { return m_trackMode; }
    int Close();

    // --- used by the decode and download threads ---
    void NotifyState(int value);
    void NotifyPosition(int a, int b, int c);
    void NotifyProgress(int percent, long long remainder);

    // Time on disk during a download (ms), from the first frame's size.
    double AvailableTimeMs();
    // The seek itself (without running the stop sequence).
    SeekResult Seek(unsigned int ms, int track);

    // For tests of the inner parts.
    engine::SoundOutput& Output() { return m_output; }
    const engine::DeviceGraph& Graph() const { return m_graph; }
    int GraphBuilds() const { return m_graphBuilds; }

private:
    friend struct DecodeSession;
    friend DWORD WINAPI DecodeThreadProc(LPVOID);
    friend DWORD WINAPI DownloadThreadProc(LPVOID);
    friend class DecodeRun;
    friend class SongDownload;

    MusicPlayer();
    ~MusicPlayer();

    // The stop sequence: 1 when it stopped a song, 0 when nothing played or a
    // paused decode thread could not be resumed. Called with m_control held.
    int StopSequence();
    // Ends a running download (cancel, bounded wait); the wait's result.
    int EndDownload();
    // The decode thread's end of a song or failed start, on its own session only.
    void FinishSession(const std::shared_ptr<DecodeSession>& session, bool naturalEnd);
    bool DecodeThreadAlive() const;
    // Frame offset and index for a time in a track's description.
    bool LookUpFrame(unsigned int ms, int track, unsigned long long* offset, unsigned int* index);
    int SetTimeStretch(void (soundtouch::SoundTouch::*setter)(double), double value);
    // Starts playback for the download thread unless the download was cancelled.
    void PlayDownloaded(const CString& path, unsigned long long total, bool substituted);

    CRITICAL_SECTION m_control;  // play, stop, pause, resume, seek, track, download, close
    CRITICAL_SECTION m_seekLock;  // the seek request together with the frame counter
    CRITICAL_SECTION m_descLock;  // the song descriptions of the current session

    std::atomic<int> m_state{QEL_PLAYER_STOPPED};
    std::atomic<int> m_trackMode{1};
    std::atomic<int> m_volume{100};
    std::atomic<bool> m_outputUnavailable{true};
    std::atomic<bool> m_downloadMode{false};
    std::atomic<bool> m_downloadComplete{true};
    std::atomic<bool> m_substituted{false};
    std::atomic<bool> m_dualTrack{false};
    std::atomic<bool> m_pendingSeek{false};
    std::atomic<unsigned int> m_pendingMs{0};
    std::atomic<unsigned int> m_songLength{0};
    std::atomic<unsigned long long> m_totalBytes[2] = {{0}, {0}};
    std::atomic<unsigned long long> m_downloadedBytes{0};
    unsigned int m_frameCounter = 0;               // under m_seekLock
    unsigned long long m_seekRequest = kNoSeek;    // under m_seekLock
    std::atomic<double> m_msPerFrame{1152000.0 / 44100};
    std::atomic<double> m_descMsPerFrame{1152000.0 / 44100};

    CString m_downloadFolder;
    CString m_serverBaseUrl;
    CString m_songName;
    std::string m_folderA, m_folderB;
    Callbacks m_callbacks;

    std::shared_ptr<DecodeSession> m_session;
    std::atomic<DecodeSession*> m_currentSession{nullptr};  // for the decode thread's checks
    HANDLE m_decodeThread = nullptr;
    HANDLE m_downloadThread = nullptr;
    HANDLE m_downloadDone;      // manual reset, set while no download runs
    HANDLE m_downloadProgress;  // auto reset, set after each block and at the end
    HANDLE m_decodeRunning;     // manual reset, set while the decoder runs
    std::atomic<bool> m_downloadCancel{false};
    unsigned int m_downloadRun = 0;  // counts the downloads begun, under m_control
    std::atomic<void*> m_downloadRequest{nullptr};  // the open HTTP request, closed to cut a stuck read

    soundtouch::SoundTouch m_timeStretch;
    engine::SoundOutput m_output;
    engine::DeviceGraph m_graph;
    int m_graphBuilds = 0;
    bool m_comInitialised = false;

public:
    static constexpr unsigned long long kNoSeek = ~0ULL;
    static constexpr DWORD kStopWaitMs = 2000;
    static constexpr DWORD kDownloadWaitMs = 5000;
    static constexpr DWORD kSeekWaitMs = 5000;
};

}  // namespace player

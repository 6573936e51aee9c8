// The exported functions: thin calls into the module-wide player.
#include "audioplayer/QelAudioPlayer.h"
#include "player/music_player.h"

#include <atlconv.h>

using player::MusicPlayer;

namespace {
// The player exists from the library's start.
MusicPlayer& g_player = MusicPlayer::Instance();
}  // namespace

QELAUDIOPLAYER_API int qel_player_init(QEL_PLAYER_PROGRESS_CALLBACK progress, QEL_PLAYER_UNUSED_CALLBACK second,
                                       QEL_PLAYER_POSITION_CALLBACK position, QEL_PLAYER_UNUSED_CALLBACK fourth,
                                       QEL_PLAYER_STATE_CALLBACK state, bool downloadMode, CString serverBaseUrl,
                                       const char* folderA, const char* folderB) {
    player::Callbacks callbacks;
    callbacks.progress = progress;
    callbacks.second = second;
    callbacks.position = position;
    callbacks.fourth = fourth;
    callbacks.state = state;
    return g_player.Init(callbacks, downloadMode, serverBaseUrl, folderA, folderB);
}

// Returns 0 when the folder is empty, is a file or cannot be created.
QELAUDIOPLAYER_API int qel_player_diectory(CString folder) {
    return g_player.SetDirectory(folder);
}

QELAUDIOPLAYER_API int qel_player_download(CString songFileName) {
    return g_player.Download(songFileName);
}

// Returns the length in milliseconds, cut to whole seconds, or -1 when the song cannot be parsed.
// With start false the song is just measured, yet one already playing is still stopped.
QELAUDIOPLAYER_API int qel_player_play(CString path, unsigned long long totalBytes, bool start, bool substituted,
                                       bool dualTrack, bool downloadMode) {
    return g_player.Play(path, totalBytes, start, substituted, dualTrack, downloadMode);
}

// Returns the previous pause count, 0 or 1, or -1 when no decode thread is active.
QELAUDIOPLAYER_API int qel_player_pause(void) {
    return g_player.Pause();
}

QELAUDIOPLAYER_API int qel_player_resume(void) {
    return g_player.Resume();
}

QELAUDIOPLAYER_API int qel_player_stop(void) {
    return g_player.Stop();
}

// Returns 1 when the seek was posted or ran past the end and stopped the song. A rewind to 0, a
// deferred seek and a refused one return 0.
QELAUDIOPLAYER_API int qel_player_setposition(unsigned int milliseconds, int track) {
    return g_player.SetPosition(milliseconds, track);
}

QELAUDIOPLAYER_API int qel_player_getposition(void) {
    return g_player.GetPosition();
}

QELAUDIOPLAYER_API int qel_player_setvolume(int volume) {
    return g_player.SetVolume(volume);
}

QELAUDIOPLAYER_API int qel_player_getvolume(void) {
    return g_player.GetVolume();
}

QELAUDIOPLAYER_API int qel_player_state(void) {
    return g_player.State();
}

// A change of 25 becomes the factor 1.25. At -100 or below the factor is not applied, though the
// result is still 1.
QELAUDIOPLAYER_API int qel_player_set_rate(double changePercent) {
    return g_player.SetRate(changePercent);
}

QELAUDIOPLAYER_API int qel_player_set_tempo(double changePercent) {
    return g_player.SetTempo(changePercent);
}

QELAUDIOPLAYER_API int qel_player_set_pitch(double semitones) {
    return g_player.SetPitch(semitones);
}

QELAUDIOPLAYER_API int qel_player_set_eq(int band, float centerHz, float bandwidthSemitones, float gainDb) {
    return g_player.SetEqualiser(band, centerHz, bandwidthSemitones, gainDb);
}

QELAUDIOPLAYER_API int qel_player_set_env(int preset) {
    return g_player.SetEnvironment(preset);
}

QELAUDIOPLAYER_API int qel_player_set_wrb(float reverbMix, float reverbTime, float highFreqRatio, float inputGain) {
    return g_player.SetWavesReverb(reverbMix, reverbTime, highFreqRatio, inputGain);
}

// Selects the track mode; in a dual-track song that is playing or paused this also seeks, to go on
// at the same time.
QELAUDIOPLAYER_API int qel_player_original(int trackMode) {
    return g_player.SetTrackMode(trackMode);
}

QELAUDIOPLAYER_API int qel_player_close(void) {
    return g_player.Close();
}

// --- 8-bit wrappers (the "Ex" names are aliases given in the module definition) ---

QELAUDIOPLAYER_API int QEL_MP3Play(const char* path, bool substituted, bool downloadMode, bool dualTrack) {
    // This export takes downloadMode before dualTrack while Play takes them the other way round,
    // so they are crossed over here.
    return g_player.Play(CString(CA2W(path)), 0, true, substituted, dualTrack, downloadMode);
}

QELAUDIOPLAYER_API int QEL_MP3PlayEx(const char* path, bool start, bool substituted, bool dualTrack,
                                     bool downloadMode) {
    // Here the flags already follow Play's order. The total of 0 passes no known size.
    return g_player.Play(CString(CA2W(path)), 0, start, substituted, dualTrack, downloadMode);
}

QELAUDIOPLAYER_API int QEL_MP3Pause(void) {
    return g_player.Pause();
}

// Resumes only; a second call does not pause again.
QELAUDIOPLAYER_API int QEL_MP3PlayPause(void) {
    return g_player.Resume();
}

// True asks for the outcome. Without a download that is 1 if a song was stopped and 0 if none was;
// in download mode it is 0 if the download ended in time and 1 if its wait ran out.
QELAUDIOPLAYER_API int QEL_MP3Stop(void) {
    return g_player.Stop(true);
}

QELAUDIOPLAYER_API int QEL_MP3SetPosition(unsigned int milliseconds) {
    return g_player.SetPosition(milliseconds, 0);
}

// Returns the volume in force, which is the old one while the output is unavailable.
QELAUDIOPLAYER_API int QEL_MP3SetVolume(unsigned int volume) {
    return g_player.SetVolumeKeeping(volume);
}

QELAUDIOPLAYER_API void QEL_MP3SetStereo(int trackMode) {
    g_player.SetTrackMode(trackMode);
}

QELAUDIOPLAYER_API int QEL_MP3GetStereo(void) {
    return g_player.TrackMode();
}

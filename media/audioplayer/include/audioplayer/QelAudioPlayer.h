// QelAudioPlayer: plays one MP3 karaoke song at a time through DirectSound,
// optionally while it is still being downloaded from the song server.
//
// The library holds one module-wide player; every export acts on it. Call
// qel_player_init first (once), qel_player_diectory before any download, then
// play, pause, resume, seek, stop or download songs, and qel_player_close last.
// The qel_player_ functions take the layer's wide strings (CString) by value;
// the QEL_MP3 functions take 8-bit paths in the thread's code page. Results are
// integers as listed with each function.
//
// Callbacks run on the thread named with each:
//   progress (percent, remainder)  download thread: percent = received x 100 /
//       total, remainder = received x 100 mod total, after every block written;
//       once (100, 0) when the file was already complete.
//   position (a, b, c)  decode thread: (song length in whole seconds, 0, 1)
//       when decoding starts, (0, position in whole seconds, 0) after every
//       frame that reached the sound output.
//   state (value)  calling, download or decode thread: 1 when play starts, on
//       every resume, when buffering ends and when a deferred seek is reached;
//       2 on pause, while waiting for download data and when a seek must wait
//       for the download; 0 when the song ends or is stopped.
// The second and fourth callback slots are stored and never called. Any slot
// may be null.
//
// The stored song form (".xm" songs; "substituted format" below)
// ------------------------------------------------------------------
// A stored song is its MP3 with every MPEG audio frame byte-substituted;
// everything outside the frames (ID3, APE, Lyrics3, MusicMatch tags, gaps)
// stays as it is. For each frame whose four header bytes are FF h1 h2 h3:
//   - the header becomes six bytes:
//         A7, h1 xor 5C, h2 xor 3A, h3 xor C5, c >> 8, c & FF
//     where c is the CRC-16/CCITT (polynomial 1021, no reflection, no final
//     xor) of h1 h2 h3 with the start value 584D;
//   - each following byte b of the frame becomes (b x 167 + 91) mod 256
//     (undone by (s - 91) x 23 mod 256).
// A stored frame is thus its MP3 frame plus 2 bytes, the stored song is longer
// than the MP3, and frame offsets (seeks, positions) are offsets in the stored
// file. A reader recognises a frame start by the mark A7 followed by a header
// whose check matches and which is a valid MPEG audio header; it then knows the
// frame's length from the header. A plain MP3 offers no such starts, so reading
// it as stored fails and callers can retry it as plain MP3. Song lengths of
// stored songs are measured over the stored bytes (about 0.5 % longer at
// 128 kbit/s). The converter program "QelXmConvert.exe" turns MP3 files into
// stored songs and back.
#pragma once

#include <afxstr.h>

#if defined(QELAUDIOPLAYER_BUILD)
#define QELAUDIOPLAYER_API extern "C" __declspec(dllexport)
#else
#define QELAUDIOPLAYER_API extern "C" __declspec(dllimport)
#endif

// Player states (qel_player_state).
#define QEL_PLAYER_STOPPED 0
#define QEL_PLAYER_PLAYING 1
#define QEL_PLAYER_PAUSED 2

typedef void (*QEL_PLAYER_PROGRESS_CALLBACK)(int percent, long long remainder);
typedef void (*QEL_PLAYER_POSITION_CALLBACK)(int lengthSeconds, int positionSeconds, int starting);
typedef void (*QEL_PLAYER_STATE_CALLBACK)(int state);
typedef void (*QEL_PLAYER_UNUSED_CALLBACK)(void);

// Sets the player up (COM for the calling thread, the sound output object) and
// stores the callbacks and the song server's base URL (ending in "/C/"). The
// two folders are kept and not used. Returns 1.
QELAUDIOPLAYER_API int qel_player_init(QEL_PLAYER_PROGRESS_CALLBACK progress, QEL_PLAYER_UNUSED_CALLBACK second,
                                       QEL_PLAYER_POSITION_CALLBACK position, QEL_PLAYER_UNUSED_CALLBACK fourth,
                                       QEL_PLAYER_STATE_CALLBACK state, bool downloadMode, CString serverBaseUrl,
                                       const char* folderA, const char* folderB);
// Creates the download folder when missing, marks it hidden and downloads into
// it from now on. 1, or 0 when it cannot be created.
QELAUDIOPLAYER_API int qel_player_diectory(CString folder);
// Stops the current song and downloads the song file of that name (a plain
// file name) from the server into the download folder, resuming a partial
// file; playback starts once a tenth has arrived. 1, or 0 for an empty name or
// a name that is not a plain file name.
QELAUDIOPLAYER_API int qel_player_download(CString songFileName);
// Stops the current song and opens the song; with start set it plays. Returns
// the length in milliseconds (whole seconds x 1000) or -1 when the file cannot
// be read as a song. totalBytes 0 measures the file.
QELAUDIOPLAYER_API int qel_player_play(CString path, unsigned long long totalBytes, bool start, bool substituted,
                                       bool dualTrack, bool downloadMode);
// Pausing and resuming return the decode thread's previous pause count (0 or
// 1), or -1 when no song is being decoded; the state callback is called either way.
QELAUDIOPLAYER_API int qel_player_pause(void);
QELAUDIOPLAYER_API int qel_player_resume(void);
QELAUDIOPLAYER_API int qel_player_stop(void);
// Seeks the main file (track 0) or the second file (track 1). 1 when a seek was
// requested or the song was stopped (a point beyond its end), else 0; a seek
// to 0 ms rewinds and returns 0.
QELAUDIOPLAYER_API int qel_player_setposition(unsigned int milliseconds, int track);
QELAUDIOPLAYER_API int qel_player_getposition(void);
// Volume in percent (above 100 amplifies with clipping); -1 while no sound
// output exists (nothing stored).
QELAUDIOPLAYER_API int qel_player_setvolume(int volume);
QELAUDIOPLAYER_API int qel_player_getvolume(void);
QELAUDIOPLAYER_API int qel_player_state(void);
// Time-stretch settings (rate and tempo as a change in percent, pitch in
// semitones). They are handed to the time-stretch processor, through which no
// samples pass, so the sound does not change. Return 1.
QELAUDIOPLAYER_API int qel_player_set_rate(double changePercent);
QELAUDIOPLAYER_API int qel_player_set_tempo(double changePercent);
QELAUDIOPLAYER_API int qel_player_set_pitch(double semitones);
// Parametric equaliser band 0 to 9 (centre Hz, bandwidth semitones, gain dB).
// Return 1; nothing happens without sound output or where the system offers no
// equaliser effect.
QELAUDIOPLAYER_API int qel_player_set_eq(int band, float centerHz, float bandwidthSemitones, float gainDb);
// Room reverb: an I3DL2 environment preset, with the reflections level then
// raised to 1000 mB. Returns 1.
QELAUDIOPLAYER_API int qel_player_set_env(int preset);
// Waves reverb settings: the output carries no waves reverb, so nothing changes. Returns 1.
QELAUDIOPLAYER_API int qel_player_set_wrb(float reverbMix, float reverbTime, float highFreqRatio, float inputGain);
// Track mode: 0 left channel (in dual-track mode the second file), 1 right
// channel (the main file), 2 stereo. In dual-track mode while a song plays or
// is paused it switches files at the current position. Returns 1.
QELAUDIOPLAYER_API int qel_player_original(int trackMode);
// Stops, releases the sound output and ends COM for the calling thread. Returns 1.
QELAUDIOPLAYER_API int qel_player_close(void);

// 8-bit path wrappers. Every name but the two play functions also exists with
// the suffix "Ex" (the same function).
QELAUDIOPLAYER_API int QEL_MP3Play(const char* path, bool substituted, bool downloadMode, bool dualTrack);
QELAUDIOPLAYER_API int QEL_MP3PlayEx(const char* path, bool start, bool substituted, bool dualTrack,
                                     bool downloadMode);
QELAUDIOPLAYER_API int QEL_MP3Pause(void);
QELAUDIOPLAYER_API int QEL_MP3PlayPause(void);
// Stops; without download mode 1 when a song was stopped, else 0. In download
// mode it then ends the download and returns 0 when the download thread ended
// in time, 1 when it had to be cut off.
QELAUDIOPLAYER_API int QEL_MP3Stop(void);
QELAUDIOPLAYER_API int QEL_MP3SetPosition(unsigned int milliseconds);
QELAUDIOPLAYER_API int QEL_MP3GetPosition(void);
// Without sound output the stored volume stays and is returned; else the new one.
QELAUDIOPLAYER_API int QEL_MP3SetVolume(unsigned int volume);
QELAUDIOPLAYER_API int QEL_MP3GetVolume(void);
QELAUDIOPLAYER_API void QEL_MP3SetStereo(int trackMode);
QELAUDIOPLAYER_API int QEL_MP3GetStereo(void);

QELAUDIOPLAYER_API int QEL_MP3PauseEx(void);
QELAUDIOPLAYER_API int QEL_MP3PlayPauseEx(void);
QELAUDIOPLAYER_API int QEL_MP3StopEx(void);
QELAUDIOPLAYER_API int QEL_MP3SetPositionEx(unsigned int milliseconds);
QELAUDIOPLAYER_API int QEL_MP3GetPositionEx(void);
QELAUDIOPLAYER_API int QEL_MP3SetVolumeEx(unsigned int volume);
QELAUDIOPLAYER_API int QEL_MP3GetVolumeEx(void);
QELAUDIOPLAYER_API void QEL_MP3SetStereoEx(int trackMode);
QELAUDIOPLAYER_API int QEL_MP3GetStereoEx(void);

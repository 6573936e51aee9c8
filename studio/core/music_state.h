// The three music state flags the music tab and the video panel share. The
// music tab sets "song loaded" and "lyric ready" when it has opened a song
// paused; the video panel's play switch sets and clears "music on" and clears
// all three when it stops. The song-end watcher reads them from its own
// thread, so they are atomics.
#pragma once

#include <atomic>

struct MusicStateFlags {
    std::atomic<bool> musicOn{false};     // playback was started (the music tab refuses new songs)
    std::atomic<bool> songLoaded{false};  // a song waits paused in the music player
    std::atomic<bool> lyricReady{false};  // the song's lyric script is open in the lyric renderer
};

extern MusicStateFlags g_musicState;

// The music tab's names for the same flags.
inline std::atomic<bool>& g_bMusicPlaying = g_musicState.musicOn;
inline std::atomic<bool>& g_bSongLoaded = g_musicState.songLoaded;
inline std::atomic<bool>& g_bLyricOpened = g_musicState.lyricReady;

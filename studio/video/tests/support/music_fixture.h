// A music tab as the video panel sees it, loading a song paused the way the
// music tab does: the generated MP3 into the music player, its ".ksc" lyric
// into the lyric renderer, the song-loaded and lyric-ready flags and the
// length. It records on which thread the panel empties its song name.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "panel_links.h"

namespace videotest {

class TestMusicTab : public MusicTabLink {
public:
    TestMusicTab();   // becomes the music tab (g_pMusicTabLink)
    ~TestMusicTab();  // and stops being it

    void ClearSongName() override;

    // Writes "song<seconds>.mp3" (a stereo tone) and "song.ksc" once.
    static bool WriteSongFiles(int seconds, std::string* error);
    // Opens the lyric and the song paused and sets the flags and the length;
    // the music player is set up on the first call. False when the song failed to open.
    bool LoadSongPaused(int seconds);

    std::wstring songName;                 // emptied by ClearSongName
    std::atomic<int> clears{0};
    std::atomic<DWORD> clearThread{0};     // thread of the last ClearSongName
};

}  // namespace videotest

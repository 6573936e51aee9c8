#include "music_fixture.h"

#include "GlyphStage.h"
#include "audioplayer/QelAudioPlayer.h"
#include "ffmpeg_encoder.h"
#include "music_state.h"
#include "script_fixture.h"

namespace videotest {
namespace {

std::string SongFile(int seconds) { return "song" + std::to_string(seconds) + ".mp3"; }

}  // namespace

TestMusicTab::TestMusicTab() : songName(L"歌") { g_pMusicTabLink = this; }

TestMusicTab::~TestMusicTab() = default;

void TestMusicTab::ClearSongName() {
    songName.clear();
    clearThread = ::GetCurrentThreadId();
    ++clears;
}

bool TestMusicTab::WriteSongFiles(int seconds, std::string* error) {
    if (!testsongs::EncodeToneSong(SongFile(seconds), seconds, 44100, "-c:a libmp3lame -b:a 128k")) {
        *error = "cannot encode " + SongFile(seconds);
        return false;
    }
    // One lyric line due from the start, drawn in the two-line display's top line;
    // it stands for most of the longest song, so a late frame on a loaded machine still shows it.
    const std::vector<glyphstage_test::LyricLine> lyric = {{0, 9000, L"你我他", L"3000,3000,3000"}};
    glyphstage_test::WriteFile(L"song.ksc", glyphstage_test::ScriptBytes(lyric));
    return true;
}

bool TestMusicTab::LoadSongPaused(int seconds) {
    static const bool ready = [] {
        qel_player_init(nullptr, nullptr, nullptr, nullptr, nullptr, false, L"", "", "");
        InitializaVar();
        // The main window's portrait layout, as at the program's start.
        SetHorVLyric(false);
        return true;
    }();
    (void)ready;
    songName = L"歌";
    g_musicState.lyricReady = KaraokeLyricOpen(L"song.ksc", L"歌名", L"歌手") != 0;
    const std::string file = SongFile(seconds);
    const int length = qel_player_play(CString(file.c_str()), 0, true, false, false, false);
    qel_player_pause();
    SetSongLength(length);
    g_musicState.songLoaded = length > 0;
    return length > 0;
}

}  // namespace videotest

// Picking a listed song: loaded paused with its lyric, refused while playing,
// nothing beside the rows, nothing at all for a code that is not safe.
#include <gtest/gtest.h>

#include <memory>

#include "GlyphStage.h"
#include "audioplayer/QelAudioPlayer.h"
#include "dialog_answerer.h"
#include "music/music_tab_state.h"
#include "music_test_env.h"
#include "song_fixtures.h"
#include "song_server.h"
#include "tab_host.h"

using namespace musictest;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MusicEnvironment);

// The values are row indices in the catalogue of SetUp and go to DoubleClickRow, so both must keep
// the same order: kUnsafe is 2, the row coded ..\PK_LYRIC.
enum Row { kWithLyric, kWithoutLyric, kUnsafe, kMissing };

// PK_LYRIC and PK_PLAIN are put on disk before each test, the first with a lyric and the second
// without. The flags, the player and the lyric are global, so they are reset around each test.
class SongPick : public ::testing::Test {
protected:
    void SetUp() override {
        g_bMusicPlaying = false;
        g_bSongLoaded = false;
        g_bLyricOpened = false;
        PutSong(L"PK_LYRIC", true);
        PutSong(L"PK_PLAIN", false);
        server.SetCatalog({{L"PK_LYRIC", L"  月亮代表我的心  ", L"邓丽君"},
                           {L"PK_PLAIN", L"甜蜜蜜", L"邓丽君"},
                           {L"..\\PK_LYRIC", L"坏的编号", L"x"},
                           {L"PK_MISSING", L"没有的歌", L"x"}});
        host.reset(new TabHost);
        // Taken once the tab is up, so its own catalogue requests are already counted and a later
        // difference means that a pick fetched something.
        requestsAtStart = server.Requests().size();
    }
    void TearDown() override {
        // The tab and the player go before the files are removed, as Windows can refuse to delete
        // a file that is still open.
        host.reset();
        qel_player_stop();
        KaraokeLyricStop();
        g_bMusicPlaying = false;
        RemoveSong(L"PK_LYRIC");
        RemoveSong(L"PK_PLAIN");
    }

    ChlidSetView_Mp3Dlg& Tab() { return host->Tab(); }

    SongServer server;
    std::unique_ptr<TabHost> host;
    size_t requestsAtStart = 0;
};

TEST_F(SongPick, SongWithItsLyricLoadsPaused) {
    auto boxes = DialogAnswerer::PressButton(IDOK);
    // An old status is put in place, so the empty one checked below shows that the pick cleared
    // it.
    Tab().m_strStatus = L"下载完成";
    ::DeleteFileW(L"QelProjectOpen.log");
    host->DoubleClickRow(kWithLyric);
    EXPECT_TRUE(g_bSongLoaded);
    EXPECT_TRUE(g_bLyricOpened);
    EXPECT_NEAR(3000, Tab().GetSongLength(), 100);
    EXPECT_EQ(QEL_PLAYER_PAUSED, qel_player_state());
    EXPECT_STREQ(L"月亮代表我的心", Tab().m_curmp3name);  // trimmed
    EXPECT_TRUE(Tab().m_strStatus.IsEmpty());
    EXPECT_EQ(&Tab(), g_pMp3Dlg);
    EXPECT_EQ(0, boxes.Count());
    // The trace of the load, in order.
    const std::string log = TraceLog();
    size_t at = 0;
    for (const char* step : {"KaraokeLyricOpen", "qel_player_play", "qel_player_pause", "m_curmp3name"}) {
        // Each search starts where the last step was found, so a step logged too early is not
        // accepted. After a miss the position is npos, and the steps that follow fail too.
        at = log.find(step, at);
        EXPECT_NE(std::string::npos, at) << step;
    }
    EXPECT_EQ(requestsAtStart, server.Requests().size());  // nothing fetched
}

TEST_F(SongPick, SongWithoutItsLyricLoadsWithoutLyric) {
    // Set beforehand, so the false below comes from this load and not from SetUp.
    g_bLyricOpened = true;
    host->DoubleClickRow(kWithoutLyric);
    EXPECT_TRUE(g_bSongLoaded);
    EXPECT_FALSE(g_bLyricOpened);
    EXPECT_NEAR(3000, Tab().GetSongLength(), 100);
    EXPECT_EQ(QEL_PLAYER_PAUSED, qel_player_state());
    EXPECT_STREQ(L"甜蜜蜜", Tab().m_curmp3name);
}

TEST_F(SongPick, WhilePlayingAskToStopFirstAndLoadNothing) {
    g_bMusicPlaying = true;
    auto boxes = DialogAnswerer::PressButton(IDOK);
    host->DoubleClickRow(kWithLyric);
    ASSERT_EQ(1, boxes.Count());
    EXPECT_NE(std::wstring::npos, boxes.Seen()[0].find(L"请先停止播放!"));
    EXPECT_FALSE(g_bSongLoaded);
    EXPECT_FALSE(g_bLyricOpened);
    EXPECT_TRUE(Tab().m_curmp3name.IsEmpty());
    // The test sets only the flag, so the player has to be as stopped as before the pick.
    EXPECT_EQ(QEL_PLAYER_STOPPED, qel_player_state());
}

TEST_F(SongPick, BesideTheRowsOnlyTheStatusIsCleared) {
    // Yes is the answer that would start a download, so a wrong offer would show both as a box and
    // as a request.
    auto boxes = DialogAnswerer::PressButton(IDYES);
    Tab().m_strStatus = L"下载失败!";
    host->DoubleClickBesideRows();
    Pump(100);
    EXPECT_TRUE(Tab().m_strStatus.IsEmpty());
    EXPECT_FALSE(g_bSongLoaded);
    EXPECT_EQ(0, boxes.Count());
    EXPECT_EQ(requestsAtStart, server.Requests().size());
}

TEST_F(SongPick, UnsafeCodesOpenAndFetchNothing) {
    auto boxes = DialogAnswerer::PressButton(IDYES);  // a download offer would be accepted
    ::DeleteFileW(L"QelProjectOpen.log");
    // This code comes through the list; the ones below go straight to PickSong. Had ..\PK_LYRIC
    // been put into a path, it would have led out of the song folder.
    host->DoubleClickRow(kUnsafe);
    // Device names too: "D:/audio/C/CON.xm" opens the console, not a file.
    for (const wchar_t* code : {L"../PK_LYRIC", L"PK LYRIC", L"PK_LYRIC.xm", L"", L"歌曲", L"PK%2e%2e", L"C:PK", L"CON",
                                L"aux", L"Nul", L"PRN", L"COM1", L"lpt9"}) {
        // The codes cover path separators, a space, a dot, an empty code, letters beyond ASCII,
        // percent escapes, a drive colon, and device names in upper, lower and mixed case.
        SongEntry song;
        song.Code = code;
        song.Name = L"坏的编号";
        Tab().PickSong(song);
    }
    // Gives a download started by mistake the time to reach the server before the requests are
    // counted.
    Pump(300);
    EXPECT_EQ(0, boxes.Count());
    EXPECT_FALSE(g_bSongLoaded);
    EXPECT_EQ(QEL_PLAYER_STOPPED, qel_player_state());
    EXPECT_EQ(requestsAtStart, server.Requests().size());
    // The trace holds the refused code as it was given. One line is checked for each way in, the
    // list row and the direct call.
    EXPECT_NE(std::string::npos, TraceLog().find("song code refused: ..\\PK_LYRIC"));
    EXPECT_NE(std::string::npos, TraceLog().find("song code refused: COM1"));
}

}  // namespace

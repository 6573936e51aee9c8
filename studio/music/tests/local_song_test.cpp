// Opening a local MP3: once through the real open-file dialog, the rest direct.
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

#include <afxdlgs.h>
#include <dlgs.h>

using namespace musictest;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MusicEnvironment);

// The files are written once for the whole suite, as the tests only read them; server and tab are
// new for each test. The catalogue is empty, so every song here comes from a path.
class LocalSong : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::CreateDirectoryW(L"D:\\local", nullptr);
        WriteBytes(L"D:\\local\\plain.mp3", ToneMp3());
        WriteBytes(L"D:\\local\\plain.hrt", ToneLyric());
        WriteBytes(L"D:\\local\\a.b.mp3", ToneXm());  // the stored form under an MP3 name
        WriteBytes(L"D:\\local\\a.b.hrt", ToneLyric());
        // One byte repeated, with no song in it: the file exists but cannot be loaded.
        WriteBytes(L"D:\\local\\bad.mp3", std::string(20000, '\x55'));
    }
    void SetUp() override {
        // These flags are globals that outlive the tab, so a value left by an earlier test has to
        // be cleared.
        g_bMusicPlaying = false;
        g_bSongLoaded = false;
        g_bLyricOpened = false;
        server.SetCatalog({});
        host.reset(new TabHost);
    }
    void TearDown() override {
        host.reset();
        qel_player_stop();
        KaraokeLyricStop();
        g_bMusicPlaying = false;
    }

    ChlidSetView_Mp3Dlg& Tab() { return host->Tab(); }

    SongServer server;
    std::unique_ptr<TabHost> host;
};

TEST_F(LocalSong, PlainMp3ChosenInTheFileDialogLoadsThroughTheRetry) {
    std::vector<std::wstring> titles;
    // The click below does not return while the modal dialog is open, so the answer has to come
    // from this callback. Which control holds the file name depends on the dialog's style, so both
    // get it. IDOK is posted, not sent, so the callback is finished before the dialog closes.
    DialogAnswerer chooser([&](HWND dialog) {
        wchar_t title[128] = {};
        ::GetWindowTextW(dialog, title, 128);
        titles.push_back(title);
        ::SendMessageW(dialog, CDM_SETCONTROLTEXT, cmb13, (LPARAM)L"D:\\local\\plain.mp3");
        ::SendMessageW(dialog, CDM_SETCONTROLTEXT, edt1, (LPARAM)L"D:\\local\\plain.mp3");
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    const CRect open = Tab().m_pBtnOpenMp3->GetPos();
    host->Click(open.CenterPoint().x, open.CenterPoint().y);
    // Exactly one dialog came up, and it is closed by now, so the load can be checked without
    // pumping.
    ASSERT_EQ(1u, titles.size());
    EXPECT_TRUE(g_bSongLoaded);
    EXPECT_TRUE(g_bLyricOpened);  // plain.hrt beside it
    EXPECT_NEAR(3000, Tab().GetSongLength(), 100);
    EXPECT_EQ(QEL_PLAYER_PAUSED, qel_player_state());
    EXPECT_STREQ(L"plain.mp3", Tab().m_curmp3name);
}

// Taking "mp3" off "a.b.mp3" leaves "a.b.", and "hrt" makes it a.b.hrt. Cutting at the first dot
// would give a.hrt, which is never written.
TEST_F(LocalSong, LyricPathReplacesTheLastThreeCharacters) {
    Tab().LoadLocalSong(L"D:\\local\\a.b.mp3");
    EXPECT_TRUE(g_bSongLoaded);
    EXPECT_TRUE(g_bLyricOpened);  // a.b.hrt
    EXPECT_NEAR(3000, Tab().GetSongLength(), 100);
    EXPECT_STREQ(L"a.b.mp3", Tab().m_curmp3name);
}

TEST_F(LocalSong, UnreadableFileLeavesNothingLoaded) {
    // A good song goes first, so the failed load has something to clear.
    Tab().LoadLocalSong(L"D:\\local\\a.b.mp3");
    ASSERT_TRUE(g_bSongLoaded);
    for (const wchar_t* path : {L"D:\\local\\bad.mp3", L"D:\\local\\none.mp3"}) {
        Tab().LoadLocalSong(path);
        EXPECT_FALSE(g_bSongLoaded);
        EXPECT_LT(Tab().GetSongLength(), 1);
        EXPECT_STREQ(L"a.b.mp3", Tab().m_curmp3name);  // the name stays
    }
}

TEST_F(LocalSong, WhilePlayingAskToStopFirst) {
    // Only the flag is set and nothing really plays: the refusal depends on the flag alone.
    g_bMusicPlaying = true;
    auto boxes = DialogAnswerer::PressButton(IDOK);
    Tab().LoadLocalSong(L"D:\\local\\plain.mp3");
    ASSERT_EQ(1, boxes.Count());
    EXPECT_NE(std::wstring::npos, boxes.Seen()[0].find(L"请先停止播放!"));
    EXPECT_FALSE(g_bSongLoaded);
    EXPECT_TRUE(Tab().m_curmp3name.IsEmpty());
}

}  // namespace

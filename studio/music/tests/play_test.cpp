// End to end: a song picked in the tab, played by the video panel's calls. The
// sound the device played (the runner's STUDIO_AUDIO_FILE) carries the chosen
// track; the lyric shows on the keying engine's canvas; stop clears it all.
#include <gtest/gtest.h>

#include <memory>

#include "GlyphStage.h"
#include "audio_capture.h"
#include "audioplayer/QelAudioPlayer.h"
#include "engine_canvas.h"
#include "music/music_tab_state.h"
#include "music_test_env.h"
#include "song_fixtures.h"
#include "song_server.h"
#include "tab_host.h"

using namespace musictest;
using glyphstage_test::EngineCanvas;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MusicEnvironment);

// White lyric pixels on the canvas where the landscape layout puts the top line (layer 6).
int LyricPixels() { return EngineCanvas::Grab().CountNear(100, 800, 1080, 880, {255, 255, 255}); }

bool WaitForLyric(bool shown) {
    for (int i = 0; i < 200; ++i) {
        if ((LyricPixels() > 100) == shown) return true;
        ::Sleep(50);
    }
    return false;
}

// The video panel's play control.
void PanelPlay(int trackMode) {
    g_bMusicPlaying = true;
    if (g_bSongLoaded) {
        qel_player_resume();
        qel_player_original(trackMode);
    }
    if (g_bLyricOpened) {
        KaraokeLyricSetPos(0);
        KaraokeLyricPlay();
    }
}

// The video panel's stop, through the tab's link.
void PanelStop(MusicTabLink& tab) {
    g_bMusicPlaying = false;
    g_bSongLoaded = false;
    g_bLyricOpened = false;
    tab.ClearSongName();
    tab.SetSongLength(0);
    qel_player_stop();
    KaraokeLyricStop();
}

class MusicPlay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EngineCanvas::ResetEngine(); }
    void SetUp() override {
        ASSERT_TRUE(capture::Available()) << "STUDIO_AUDIO_FILE is not set for this test program";
        PutSong(L"PL_ONE", true);
        server.SetCatalog({{L"PL_ONE", L"月亮代表我的心", L"邓丽君"}});
        host.reset(new TabHost);
    }
    void TearDown() override {
        PanelStop(host->Tab());
        host.reset();
        RemoveSong(L"PL_ONE");
    }

    SongServer server;
    std::unique_ptr<TabHost> host;
};

TEST_F(MusicPlay, PanelCallsPlayThePickedSongOnTheChosenTrack) {
    struct Case {
        int trackMode;
        double hz;
    } cases[] = {{1, 880.0}, {0, 440.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trackMode);
        host->DoubleClickRow(0);
        ASSERT_TRUE(g_bSongLoaded);
        ASSERT_TRUE(g_bLyricOpened);
        ASSERT_EQ(QEL_PLAYER_PAUSED, qel_player_state());
        const size_t mark = capture::SettledMark();
        PanelPlay(c.trackMode);
        EXPECT_TRUE(WaitForLyric(true));
        // The song plays to its end.
        const DWORD start = ::GetTickCount();
        while (qel_player_state() != QEL_PLAYER_STOPPED && ::GetTickCount() - start < 60000) ::Sleep(50);
        ASSERT_EQ(QEL_PLAYER_STOPPED, qel_player_state());
        const capture::Channels sound = capture::Audible(capture::Since(mark));
        ASSERT_GT(sound.left.size(), 96000u);
        // The middle of what played: the pick's start-and-pause may leave a
        // moment of the earlier track choice at the front.
        const size_t quarter = sound.left.size() / 4;
        EXPECT_NEAR(c.hz, capture::ToneHz(sound.left, quarter, 2 * quarter), c.hz * 0.03);
        EXPECT_NEAR(c.hz, capture::ToneHz(sound.right, quarter, 2 * quarter), c.hz * 0.03);

        PanelStop(host->Tab());
        EXPECT_FALSE(g_bMusicPlaying || g_bSongLoaded || g_bLyricOpened);
        EXPECT_EQ(0, host->Tab().GetSongLength());
        EXPECT_TRUE(host->Tab().m_curmp3name.IsEmpty());
        EXPECT_TRUE(WaitForLyric(false));
    }
}

TEST_F(MusicPlay, CaptionSwitchHidesThenShowsTheLyric) {
    g_bCaptionHidden = false;
    host->DoubleClickRow(0);
    PanelPlay(2);
    ASSERT_TRUE(WaitForLyric(true));
    // Paused, no frame of the render thread shows a line again: what the canvas
    // shows is the switch's alone.
    KaraokeLyricPause();
    ChlidSetView_Mp3Dlg& tab = host->Tab();
    const CPoint box = tab.m_pBtnCapGlyphStage->GetPos().CenterPoint();
    host->Click(box.x, box.y);
    EXPECT_TRUE(g_bCaptionHidden);
    EXPECT_FALSE(tab.m_pBtnCapGlyphStage->GetCheck());
    EXPECT_TRUE(WaitForLyric(false));
    host->Click(box.x, box.y);
    EXPECT_FALSE(g_bCaptionHidden);
    EXPECT_TRUE(tab.m_pBtnCapGlyphStage->GetCheck());
    EXPECT_TRUE(WaitForLyric(true));
}

}  // namespace

// The exported functions of GlyphStage.dll with the render thread and the engine:
// a lyric opened, played, paused and stopped the way the studio does it.
#include <gtest/gtest.h>

#include <windows.h>

#include "GlyphStage.h"
#include "engine_canvas.h"
#include "script_fixture.h"

using namespace glyphstage_test;

namespace {

const std::vector<LyricLine> kSong = {
    {1000, 3000, L"你我他", L"500,500,1000"}, {3200, 5000, L"AB CD", L"900,900"},
    {6000, 8000, L"一二", L"1000,1000"},     {9000, 11000, L"三四", L"1000,1000"},
};

class Playback : public testing::Test {
protected:
    static void SetUpTestSuite() {
        InstallPictures();
        EngineCanvas::ResetEngine();
        WriteFile(L"song.hrt", Scramble(ScriptBytes(kSong), 0x5D));
        InitializaVar();
        SetHorVLyric(false);
    }
    void TearDown() override { KaraokeLyricStop(); }

    static int WhiteInTopLine() {
        return EngineCanvas::Grab().CountNear(70, 1300, 1070, 1380, Rgb{255, 255, 255});
    }
    // Waits (10 s at the most) until the render thread has drawn the top line.
    static bool TopLineDrawn() {
        for (int i = 0; i < 200; ++i) {
            if (WhiteInTopLine() > 100) return true;
            Sleep(50);
        }
        return false;
    }
};

TEST_F(Playback, PlayDrawsAndStopReturns) {
    ASSERT_EQ(KaraokeLyricOpen(L"song.hrt", L"歌名", L"歌手"), 11000);
    EXPECT_EQ(GetTotalLine(), 4);
    KaraokeLyricSetPos(0);
    ASSERT_NE(KaraokeLyricPlay(), 0);
    Sleep(200);
    EXPECT_TRUE(TopLineDrawn());  // line 0 is due from the first frame on
    KaraokeLyricStop();
    EXPECT_EQ(WhiteInTopLine(), 0);
    EXPECT_EQ(KaraokeLyricPause(), 0);
}

TEST_F(Playback, PauseReturnsTheSongTimeAndPlayResumes) {
    EXPECT_EQ(KaraokeLyricPause(), 0);  // stopped
    ASSERT_GT(KaraokeLyricOpen(L"song.hrt", L"歌名", L"歌手"), 0);
    ASSERT_NE(KaraokeLyricPlay(), 0);
    ASSERT_TRUE(TopLineDrawn());
    const int paused = KaraokeLyricPause();
    EXPECT_GT(paused, 0);
    EXPECT_LT(paused, 60000);
    EXPECT_EQ(KaraokeLyricPause(), 0);  // already paused
    EXPECT_EQ(KaraokeLyricPlay(), 1);
    EXPECT_EQ(KaraokeLyricPlay(), 1);
}

// Opening a lyric stops the running one first (its layers emptied); it plays again.
TEST_F(Playback, OpenStopsARunningLyric) {
    ASSERT_GT(KaraokeLyricOpen(L"song.hrt", L"歌名", L"歌手"), 0);
    ASSERT_NE(KaraokeLyricPlay(), 0);
    Sleep(100);
    ASSERT_GT(KaraokeLyricOpen(L"song.hrt", L"另一首", L""), 0);
    EXPECT_EQ(KaraokeLyricPause(), 0);
    EXPECT_EQ(WhiteInTopLine(), 0);
    ASSERT_NE(KaraokeLyricPlay(), 0);
    EXPECT_TRUE(TopLineDrawn());
}

// The studio's play switch: a position, then play; stop at any moment returns.
TEST_F(Playback, RepeatedStartsAndStopsReturn) {
    ASSERT_GT(KaraokeLyricOpen(L"song.hrt", L"一二三四五六七", L"歌手"), 0);
    SetCZCap(true);
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(KaraokeLyricPlay(), 0);
        Sleep(20 * (i % 3));
        KaraokeLyricSetPos(1000 * i);
        KaraokeLyricPlay();
        SetCZSingle(i % 2 == 1);
        SetMVCZMode(i % 4 == 1);
        SetShowMode();
        KaraokeLyricStop();
    }
    SetCZSingle(false);
    EXPECT_EQ(KaraokeLyricPause(), 0);
    EXPECT_EQ(GetMidWordTime(), 0);  // 9 words
}

}  // namespace

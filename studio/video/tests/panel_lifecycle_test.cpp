// The video panel's start with a stored side-mounted camera, and its end while
// a song plays and the beautify adapter's set-up may still be under way. One
// panel per process: its end ends the keying engine.
#include <gtest/gtest.h>

#include <atomic>

#include "Vistamat1080.h"
#include "audioplayer/QelAudioPlayer.h"
#include "canvas_recorder.h"
#include "libqcap.h"
#include "music_fixture.h"
#include "music_state.h"
#include "panel_fixture.h"
#include "panel_state.h"
#include "video/beautify_adapter.h"
#include "video/save_frame.h"

using namespace videotest;

namespace {

const RECT kWholeCanvas = {0, 0, 1080, 1920};

// Where the presenter's face lies relative to the shirt on the canvas: the
// face above the shirt when the camera picture stands upright, right of it
// when the picture is turned a quarter clockwise.
struct Pose {
    POINT face, shirt;
    bool Upright() const { return face.y < shirt.y - 100; }
    bool TurnedClockwise() const { return face.x > shirt.x + 100; }
};

Pose PoseOn(const vistamat_test::PlanarFrame& canvas) {
    return Pose{CentreOf(canvas, kWholeCanvas, kSkin[0], kSkin[1], kSkin[2]),
                CentreOf(canvas, kWholeCanvas, kShirt[0], kShirt[1], kShirt[2])};
}

TEST(VideoPanelLifecycle, AStoredTurnedCameraStartsTurnedAndEndsWithTheSong) {
    ASSERT_TRUE(InstallProgramPictures());
    ::WritePrivateProfileStringW(L"CamHorV", L"hv", L"1", L".//SetInfo.ini");
    std::string error;
    ASSERT_TRUE(TestMusicTab::WriteSongFiles(3, &error)) << error;
    ASSERT_TRUE(OpenTestCamera());
    CanvasRecorder recorder;
    g_pCaptureMpeg = &recorder;
    PanelHost host;
    ASSERT_TRUE(host.Open());
    // A call made to the adapter at once reaches it after its set-up.
    std::atomic<bool> calledAfterSetUp{false};
    CallBeautifyAdapter([&] { calledAfterSetUp = BeautifyAdapterSetUp(); });

    // Checked and turned at start; the first click stands the picture up.
    EXPECT_TRUE(host.CheckBox(CChlidVideoDlg::kCamHorV)->GetCheck());
    EXPECT_FALSE(host.Panel().m_bCamHorV);
    Pose pose;
    EXPECT_TRUE(PumpUntil([&] { return (pose = PoseOn(recorder.NextCanvas())).TurnedClockwise(); }))
        << "face " << pose.face.x << "," << pose.face.y << " shirt " << pose.shirt.x << "," << pose.shirt.y;
    host.Click(CChlidVideoDlg::kCamHorV);
    EXPECT_FALSE(host.CheckBox(CChlidVideoDlg::kCamHorV)->GetCheck());
    EXPECT_TRUE(host.Panel().m_bCamHorV);
    EXPECT_TRUE(PumpUntil([&] { return (pose = PoseOn(recorder.NextCanvas())).Upright(); }))
        << "face " << pose.face.x << "," << pose.face.y << " shirt " << pose.shirt.x << "," << pose.shirt.y;

    // Ending the panel in the middle of a song ends the watch and the song.
    {
        TestMusicTab tab;
        ASSERT_TRUE(tab.LoadSongPaused(3));
        host.Click(CChlidVideoDlg::kPlayPause);
        ASSERT_EQ(qel_player_state(), QEL_PLAYER_PLAYING);
        Pump(300);
        host.Close();
        EXPECT_FALSE(g_bPlaying);
        EXPECT_EQ(qel_player_state(), QEL_PLAYER_STOPPED);
        EXPECT_EQ(tab.clears, 1);
        EXPECT_FALSE(g_musicState.songLoaded || g_musicState.musicOn);
        // The end waited for the adapter's thread and the calls it had.
        EXPECT_TRUE(calledAfterSetUp);
        Pump(3500);  // past the song's end: nothing arrives for the gone panel
    }
    g_pCaptureMpeg = nullptr;
    LIBQCAP_DESTROY(7);
    qel_player_close();
}

}  // namespace

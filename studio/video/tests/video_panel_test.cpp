// The video panel in a host window as the main window creates it, with the real
// keying engine, capture layer, recording library, music player and lyric
// renderer: what the screen shows, the controls against the engine's state,
// the mouse, the saved layouts and the play switch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GlyphStage.h"
#include "Vistamat1080.h"
#include "audioplayer/QelAudioPlayer.h"
#include "canvas_recorder.h"
#include "engine_layout.h"
#include "libqcap.h"
#include "music_fixture.h"
#include "music_state.h"
#include "panel_fixture.h"
#include "panel_links.h"
#include "panel_state.h"
#include "screen_pixels.h"
#include "video/save_frame.h"

using namespace videotest;

namespace {

constexpr int kCameraSlot = 7;

// One panel, camera and recorder serve all the tests, because they are created once for the suite.
// SetUp and TearDown therefore bring the layout, the selection, the song and the second video back
// to a known state around each test.
class VideoPanel : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InstallProgramPictures());
        ::DeleteFileW(L"SetInfo.ini");
        // The settings file was deleted just before, so no layout saved by an earlier run can be
        // loaded. The songs last 1 and 10 seconds: one short enough to wait for its end, one long
        // enough to be stopped midway.
        std::string error;
        ASSERT_TRUE(TestMusicTab::WriteSongFiles(1, &error)) << error;
        ASSERT_TRUE(TestMusicTab::WriteSongFiles(10, &error)) << error;
        ASSERT_TRUE(OpenTestCamera());
        recorder = new CanvasRecorder;
        // The recorder is in place before the panel opens, so the panel finds it from its first
        // frame on.
        g_pCaptureMpeg = recorder;
        host = new PanelHost;
        // Taken before the panel is created, so the time printed by the first test includes the
        // creation.
        openedAt = ::GetTickCount();
        ASSERT_TRUE(host->Open());
    }
    static void TearDownTestSuite() {
        // The panel goes first and the global pointer is cleared before the recorder is deleted,
        // so nothing can hand a frame to a deleted object.
        delete host;
        host = nullptr;
        g_pCaptureMpeg = nullptr;
        delete recorder;
        LIBQCAP_DESTROY(kCameraSlot);
    }
    void SetUp() override {
        ASSERT_NE(host, nullptr);
        g_nSelectMode = kSelectWholeCamera;
        // The engine keeps its layout between tests, so each one starts from scale 1 and offset 0.
        host->Click(CChlidVideoDlg::kResetPos);
    }
    // Even after a failure the next test finds no song playing and no music flag set.
    void TearDown() override {
        if (host == nullptr) return;
        // Pressing the button stops the song the way a user would, which also brings the panel's
        // own play state back. The direct stops after it cover a song that was loaded but never
        // played.
        if (g_bPlaying) host->Click(CChlidVideoDlg::kPlayPause);
        qel_player_stop();
        KaraokeLyricStop();
        g_musicState.musicOn = g_musicState.songLoaded = g_musicState.lyricReady = false;
        // The button toggles, so it is pressed only while the second video is shown.
        if (Panel().m_bShowCam1) host->Click(CChlidVideoDlg::kShowCam1);
        g_nSelectMode = kSelectWholeCamera;
    }

    static CChlidVideoDlg& Panel() { return host->Panel(); }
    static HWND Preview() { return Panel().m_videoView.m_hWnd; }

    static void PreviewMouse(UINT message, WPARAM flags, int x, int y) {
        ::SendMessageW(Preview(), message, flags, MAKELPARAM(x, y));
    }
    // A wheel notch at a client point of the preview (or of the panel when outside).
    static void Wheel(int delta, POINT screen) {
        // The wheel message carries screen coordinates, unlike the button and move messages, which
        // carry client ones.
        Panel().SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(screen.x, screen.y));
    }
    static POINT PreviewCentreOnScreen() {
        const RECT r = ClientOnScreen(Preview());
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    static PanelHost* host;
    static CanvasRecorder* recorder;
    static DWORD openedAt;
};
// Static members start as null, which is how SetUp and TearDown notice that the suite's setup
// ended before the host was made.
PanelHost* VideoPanel::host;
CanvasRecorder* VideoPanel::recorder;
DWORD VideoPanel::openedAt;

const RECT kWholeCanvas = {0, 0, 1080, 1920};

int Skin(const ScreenArea& area) { return area.CountNear(kSkin[0], kSkin[1], kSkin[2]); }
int ScreenGreen(const ScreenArea& area) { return area.CountNear(kScreenGreen[0], kScreenGreen[1], kScreenGreen[2]); }

// The microphone meter's bars at the preview's bottom right, lit green to red.
int LitMeter(HWND preview) {
    RECT client = ClientOnScreen(preview);
    const RECT meter = {client.right - 48, client.bottom - 130, client.right, client.bottom};
    // Green, yellow and red all have little blue and at least one strong channel, so a single test
    // covers the whole range of the lit bars.
    return ScreenArea::Capture(meter).Count([](int r, int g, int b) { return b < 100 && std::max(r, g) > 150; });
}

TEST_F(VideoPanel, StartShowsTheKeyedPresenterTheMeterAndTheOutputWindow) {
    RECT preview = ClientOnScreen(Preview());
    // The meter is left out of the green check: its lit part is green.
    RECT picture = preview;
    // The meter is looked for in the right 48 pixels, so leaving out 50 clears it.
    picture.right -= 50;
    const RECT output = ClientOnScreen(Panel().m_fullScreen.m_hWnd);
    // The output window fills a portrait area of 1080 x 1920 just right of a 1920-pixel-wide main
    // screen, so the test needs a second monitor arranged like that.
    EXPECT_EQ(output.left, 1920);
    EXPECT_EQ(output.top, 0);
    EXPECT_EQ(output.right - output.left, 1080);
    EXPECT_EQ(output.bottom - output.top, 1920);

    // The camera, the keying and both windows need some time, so the screen is polled. The output
    // shows the canvas at full size and the preview at 1/2.4 of it, hence the higher limit for the
    // output.
    ASSERT_TRUE(PumpUntil([&] {
        return Skin(ScreenArea::Capture(picture)) > 1000 && Skin(ScreenArea::Capture(output)) > 5000;
    })) << "skin in the preview: " << Skin(ScreenArea::Capture(picture))
        << ", in the output: " << Skin(ScreenArea::Capture(output));
    std::printf("keyed presenter on both screens %lu ms after the panel's creation began\n", ::GetTickCount() - openedAt);
    // Not one pixel near the screen's green may be left, in the preview or in the output.
    EXPECT_EQ(ScreenGreen(ScreenArea::Capture(picture)), 0);
    EXPECT_EQ(ScreenGreen(ScreenArea::Capture(output)), 0);

    EXPECT_TRUE(Panel().m_bAudioStarted);
    // The beautify adapter set up the face-tracking kit from the program's layout.
    EXPECT_NE(::GetModuleHandleW(L"Qel3DShaderModer.enqel"), nullptr);
    // Started audio doesn't light the meter at once, so this waits for the first lit bars.
    EXPECT_TRUE(PumpUntil([&] { return LitMeter(Preview()) > 20; })) << "lit meter pixels: " << LitMeter(Preview());
    // For the screenshot, the swaying presenter in the middle of the picture.
    RECT leftHalf = picture, rightHalf = picture;
    leftHalf.right = rightHalf.left = (preview.left + preview.right) / 2;
    // The result is not checked: if the presenter doesn't reach the middle within 8 seconds, the
    // picture is taken anyway.
    PumpUntil([&] { return Skin(ScreenArea::Capture(leftHalf)) > 3000 && Skin(ScreenArea::Capture(rightHalf)) > 3000; },
              8000);
    EXPECT_TRUE(SaveScreenshot("video_panel.png"));
}

TEST_F(VideoPanel, TheOutputWindowIgnoresKeys) {
    MSG key = {Panel().m_fullScreen.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0};
    // Returning true marks the key as handled, so Escape goes no further and cannot close the
    // window.
    EXPECT_TRUE(Panel().m_fullScreen.PreTranslateMessage(&key));
    MSG other = {Panel().m_fullScreen.m_hWnd, WM_PAINT, 0, 0};  // everything else goes on
    EXPECT_FALSE(Panel().m_fullScreen.PreTranslateMessage(&other));
    EXPECT_TRUE(::IsWindow(Panel().m_fullScreen.m_hWnd));
}

TEST_F(VideoPanel, ResetRestoresTheLayout) {
    // These calls go to the engine directly and move all seven values away from their defaults, so
    // that the checks below can tell a full reset from a partial one.
    camresize(1.5f, 1.25f);
    cammove(100, -50);
    setrolexy(30, 40);
    setrolesize(0.5f);
    host->Click(CChlidVideoDlg::kResetPos);
    const EngineLayout l = EngineLayout::Read();
    EXPECT_EQ(l.cameraScaleX, 1.0);
    EXPECT_EQ(l.cameraScaleY, 1.0);
    EXPECT_EQ(l.cameraX, 0.0);
    EXPECT_EQ(l.cameraY, 0.0);
    EXPECT_EQ(l.personScale, 1.0);
    EXPECT_EQ(l.personX, 0.0);
    EXPECT_EQ(l.personY, 0.0);
    // The preview edits from the restored values, not from what was there before.
    g_nSelectMode = kSelectPerson;
    Wheel(120, PreviewCentreOnScreen());
    // One notch up from the restored 1.0 is 1.01. A scale remembered from before the reset would
    // give another number.
    EXPECT_NEAR(EngineLayout::Read().personScale, 1.01, 1e-6);
}

// The button is checked (highlighted) while the presenter is on screen.
TEST_F(VideoPanel, ShowCamHidesAndShowsThePresenter) {
    ZDUI_CheckBox* button = host->CheckBox(CChlidVideoDlg::kShowCam);
    // NextCanvas gives a frame composed after the call, so each count shows the effect of the
    // click before it and not an older picture.
    EXPECT_GT(CountNear(recorder->NextCanvas(), kWholeCanvas, kSkin[0], kSkin[1], kSkin[2]), 2000);
    EXPECT_TRUE(button->GetCheck());
    host->Click(CChlidVideoDlg::kShowCam);
    // The flag is true while the presenter is hidden, the reverse of the button's check mark.
    EXPECT_TRUE(Panel().m_bShowCam);
    EXPECT_EQ(CountNear(recorder->NextCanvas(), kWholeCanvas, kSkin[0], kSkin[1], kSkin[2]), 0);
    EXPECT_FALSE(button->GetCheck());
    host->Click(CChlidVideoDlg::kShowCam);
    EXPECT_FALSE(Panel().m_bShowCam);
    EXPECT_GT(CountNear(recorder->NextCanvas(), kWholeCanvas, kSkin[0], kSkin[1], kSkin[2]), 2000);
    EXPECT_TRUE(button->GetCheck());
}

TEST_F(VideoPanel, ShowCam1WithoutObjectsTabTogglesOnlyTheSecondVideo) {
    // With an objects tab the button would also act on that tab's clip, as a later test shows.
    ASSERT_EQ(g_pObjectsTabLink, nullptr);
    const std::vector<uint8_t> blue = vistamat_test::SolidBgr(1280, 720, 0, 0, 255, 3);
    // The second video gets its picture before it is switched on, so there is something to show at
    // the first click.
    copycap2buf(1280, 720, blue.data(), 0);
    // A 16:9 picture across the canvas width of 1080 is about 608 rows high, which is 768 - 160.
    const RECT band = {0, 160, 1080, 768};  // where the second video stands
    host->Click(CChlidVideoDlg::kShowCam1);
    EXPECT_TRUE(Panel().m_bShowCam1);
    vistamat_test::PlanarFrame canvas = recorder->NextCanvas();
    // The band holds 1080 x 608 = 656640 pixels. Asking for 300000 leaves room for the presenter
    // standing in front of the blue.
    EXPECT_GT(CountNear(canvas, band, 0, 0, 255, 60), 300000);
    EXPECT_GT(CountNear(canvas, kWholeCanvas, kSkin[0], kSkin[1], kSkin[2]), 2000);
    host->Click(CChlidVideoDlg::kShowCam1);
    EXPECT_FALSE(Panel().m_bShowCam1);
    canvas = recorder->NextCanvas();
    EXPECT_EQ(CountNear(canvas, band, 0, 0, 255, 60), 0);
    EXPECT_GT(CountNear(canvas, kWholeCanvas, kSkin[0], kSkin[1], kSkin[2]), 2000);
}

// Each row gives the horizontal offsets expected after the drag. A drag with the second video
// selected moves neither the camera nor the person.
struct DragCase {
    int mode;
    double cameraX, personX;
};

TEST_F(VideoPanel, ADragInThePreviewMovesWhatIsSelected) {
    // 100 pixels right in the 450-pixel preview are 240 canvas pixels.
    const DragCase cases[] = {{kSelectWholeCamera, 240, 0}, {kSelectPerson, 0, 240}, {kSelectSecondVideo, 0, 0}};
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // Offsets would add up from row to row without this.
        host->Click(CChlidVideoDlg::kResetPos);
        g_nSelectMode = c.mode;
        PreviewMouse(WM_MOUSEMOVE, 0, 100, 300);  // the pointer arrives: the preview takes the focus
        // The rest of the row relies on the preview having the focus, so the test ends here if it
        // was not taken.
        ASSERT_EQ(::GetFocus(), Preview());
        PreviewMouse(WM_LBUTTONDOWN, MK_LBUTTON, 100, 300);
        PreviewMouse(WM_MOUSEMOVE, MK_LBUTTON, 200, 300);
        PreviewMouse(WM_LBUTTONUP, 0, 200, 300);
        const EngineLayout l = EngineLayout::Read();
        EXPECT_EQ(l.cameraX, c.cameraX);
        EXPECT_EQ(l.personX, c.personX);
        // The pointer stays at height 300, so no vertical offset may appear.
        EXPECT_EQ(l.cameraY + l.personY, 0.0);
    }
}

// `overPreview` false sends the notch to a point beside the preview, where it must change nothing.
struct WheelCase {
    int mode;
    int delta;
    bool overPreview;
    double cameraScale, personScale;
};

TEST_F(VideoPanel, TheWheelOverThePreviewScalesWhatIsSelected) {
    const WheelCase cases[] = {
        {kSelectWholeCamera, 120, true, 1.02, 1.0}, {kSelectWholeCamera, -120, true, 0.98, 1.0},
        {kSelectPerson, 120, true, 1.0, 1.01},      {kSelectPerson, -120, true, 1.0, 0.99},
        {kSelectSecondVideo, 120, true, 1.0, 1.0},  {kSelectWholeCamera, 120, false, 1.0, 1.0},
    };
    RECT panel;
    Panel().GetWindowRect(&panel);
    // The preview is 450 pixels wide, and 500 pixels from the panel's left edge lies to the right
    // of it.
    const POINT besideThePreview = {panel.left + 500, panel.top + 300};
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.delta << " " << c.overPreview);
        host->Click(CChlidVideoDlg::kResetPos);
        g_nSelectMode = c.mode;
        Wheel(c.delta, c.overPreview ? PreviewCentreOnScreen() : besideThePreview);
        const EngineLayout l = EngineLayout::Read();
        // The scales are compared with a small tolerance because 1.02 and 0.98 have no exact
        // binary form. Both camera axes must change alike.
        EXPECT_NEAR(l.cameraScaleX, c.cameraScale, 1e-6);
        EXPECT_NEAR(l.cameraScaleY, c.cameraScale, 1e-6);
        EXPECT_NEAR(l.personScale, c.personScale, 1e-6);
    }
}

// Width of the red run in a canvas row.
int RedWidth(const vistamat_test::PlanarFrame& canvas, int left, int right, int y) {
    // The box is a single row high, so the number of red pixels in it is the width.
    return CountNear(canvas, RECT{left, y, right, y + 1}, 255, 0, 0, 70);
}

TEST_F(VideoPanel, TheWheelResizesTheSelectedOverlay) {
    const std::vector<uint8_t> red = vistamat_test::SolidBgra(100, 100, 255, 0, 0, 255);
    const int grow = 5, shrink = 6;
    // The two red squares stand at x 100 and x 500, both from y 100 to 200. Row 150 cuts through
    // the middle of each, and the ranges 0 to 400 and 400 to 800 keep them apart.
    copypic(grow, 100, 100, 100, 100, red.data());
    copypic(shrink, 100, 100, 500, 100, red.data());
    vistamat_test::PlanarFrame canvas = recorder->NextCanvas();
    EXPECT_NEAR(RedWidth(canvas, 0, 400, 150), 100, 2);
    EXPECT_NEAR(RedWidth(canvas, 400, 800, 150), 100, 2);

    for (int id : {grow, shrink}) {
        // The engine's resize call names no overlay and works on the engine's own selection, so
        // that selection and the panel's mode have to be set to the same id.
        selectpicc(id);
        g_nSelectMode = id;
        Wheel(id == grow ? 120 : -120, PreviewCentreOnScreen());
    }
    canvas = recorder->NextCanvas();
    // A notch up is 2 steps and a notch down is 1, at 5 pixels a step here: 100 grows to 110 and
    // shrinks to 95.
    EXPECT_NEAR(RedWidth(canvas, 0, 400, 150), 110, 2);
    EXPECT_NEAR(RedWidth(canvas, 400, 800, 150), 95, 2);

    // A right click in the preview deselects: the wheel scales the camera again.
    PreviewMouse(WM_RBUTTONDOWN, MK_RBUTTON, 10, 10);
    PreviewMouse(WM_RBUTTONUP, 0, 10, 10);
    EXPECT_EQ(g_nSelectMode, kSelectWholeCamera);
    Wheel(120, PreviewCentreOnScreen());
    EXPECT_NEAR(EngineLayout::Read().cameraScaleX, 1.02, 1e-6);
    // The overlay selected last keeps its 95 pixels, so the notch went to the camera alone.
    EXPECT_NEAR(RedWidth(recorder->NextCanvas(), 400, 800, 150), 95, 2);

    // The engine outlives the test, and deletepic takes no id, so each overlay is selected before
    // it is removed.
    for (int id : {grow, shrink}) {
        selectpicc(id);
        deletepic();
    }
}

// The default text tells a missing key from an empty one. The path starts with the current folder
// because Windows looks for a bare file name in its own directory.
std::wstring IniText(LPCWSTR section, LPCWSTR key) {
    wchar_t text[64] = {};
    ::GetPrivateProfileStringW(section, key, L"<none>", text, 64, L".//SetInfo.ini");
    return text;
}

// A press and release inside a layout tile, beside its save button.
void ClickTile(PanelHost& host, int tile) { host.ClickAt(520, 4 + 90 * tile + 60); }

TEST_F(VideoPanel, SavedLayoutsComeBackFromTheirTiles) {
    // These values are exact in binary and short in decimal, so they survive the way through text
    // unchanged and can be compared for equality below.
    camresize(1.25f, 1.5f);
    cammove(30, -40);
    setrolexy(50, 60);
    setrolesize(0.75f);
    const EngineLayout saved = EngineLayout::Read();
    host->Click(CChlidVideoDlg::kSavePos2);
    // The keys hold, in this order, the camera's scale (x, y), its offset (sx, sy), the person's
    // position (scamx, scamy) and the person's scale (scamk).
    const wchar_t* keys[] = {L"x", L"y", L"sx", L"sy", L"scamx", L"scamy", L"scamk"};
    const wchar_t* texts[] = {L"1.25", L"1.5", L"30", L"-40", L"50", L"60", L"0.75"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(IniText(L"CamPos2", keys[i]), texts[i]) << keys[i];

    // The reset moves the engine away from the saved values, so the checks below can pass only if
    // the tile loads them.
    host->Click(CChlidVideoDlg::kResetPos);
    // Tiles count from 0, so tile 1 belongs to the second save button. The click lands at (520,
    // 154), from 4 + 90 + 60.
    ClickTile(*host, 1);
    EXPECT_EQ(Panel().m_nSelectedPos, 1);
    const EngineLayout loaded = EngineLayout::Read();
    EXPECT_EQ(loaded.cameraScaleX, saved.cameraScaleX);
    EXPECT_EQ(loaded.cameraScaleY, saved.cameraScaleY);
    EXPECT_EQ(loaded.cameraX, saved.cameraX);
    EXPECT_EQ(loaded.cameraY, saved.cameraY);
    EXPECT_EQ(loaded.personScale, saved.personScale);
    EXPECT_EQ(loaded.personX, saved.personX);
    EXPECT_EQ(loaded.personY, saved.personY);

    // The save button's corner of a tile saves, it does not load.
    host->Click(CChlidVideoDlg::kResetPos);
    host->Click(CChlidVideoDlg::kSavePos1);
    // Loading the first tile would have made the selection 0.
    EXPECT_EQ(Panel().m_nSelectedPos, 1);
}

// Loading zeros would scale the camera picture and the presenter down to nothing.
TEST_F(VideoPanel, ATileNeverSavedLeavesTheLayoutAsItIs) {
    camresize(1.25f, 1.5f);
    setrolexy(50, 60);
    const EngineLayout before = EngineLayout::Read();
    const int selected = Panel().m_nSelectedPos;
    // Tile 3 must stay unsaved for this test. The suite starts without a settings file, and its
    // tests save only to the first three tiles.
    ClickTile(*host, 3);
    EXPECT_EQ(Panel().m_nSelectedPos, selected);
    const EngineLayout l = EngineLayout::Read();
    EXPECT_EQ(l.cameraScaleX, before.cameraScaleX);
    EXPECT_EQ(l.cameraScaleY, before.cameraScaleY);
    EXPECT_EQ(l.personScale, before.personScale);
    EXPECT_EQ(l.personX, before.personX);
    EXPECT_EQ(l.personY, before.personY);
}

TEST_F(VideoPanel, ATinyScaleSurvivesTheSettingsFile) {
    // Written with a fixed six decimals this scale would become 0, and loading it would lose the
    // picture. The file has to keep the exponent.
    camresize(1.49012e-08f, 1.0f);
    // The comparison at the end uses the value as the engine holds it, not the literal.
    const double tiny = EngineLayout::Read().cameraScaleX;
    host->Click(CChlidVideoDlg::kSavePos3);
    // Nine characters reach just past the sign of the exponent, so the number of exponent digits
    // doesn't matter.
    EXPECT_EQ(IniText(L"CamPos3", L"x").substr(0, 9), L"1.49012e-");
    host->Click(CChlidVideoDlg::kResetPos);
    ClickTile(*host, 2);
    EXPECT_EQ(EngineLayout::Read().cameraScaleX, tiny);
}

TEST_F(VideoPanel, TheAccompanimentSwitchToggles) {
    ZDUI_CheckBox* box = host->CheckBox(CChlidVideoDlg::kCompany);
    ASSERT_TRUE(Panel().m_bCompany);
    host->Click(CChlidVideoDlg::kCompany);
    EXPECT_FALSE(Panel().m_bCompany);
    // Only a change of the check mark is tested, not which state stands for the accompaniment
    // being on.
    const bool checked = box->GetCheck();
    host->Click(CChlidVideoDlg::kCompany);
    EXPECT_TRUE(Panel().m_bCompany);
    EXPECT_NE(box->GetCheck(), checked);
}

// Pixels of the lyric's top line on the canvas (two-line display, portrait
// layout): white words not yet sung, blue words sung.
int LyricPixels(const vistamat_test::PlanarFrame& canvas) {
    // The band covers only the top line of the lyric. White and blue are added together, so the
    // count holds up while the words turn from one colour to the other.
    const RECT line = {70, 1300, 1070, 1380};
    return CountNear(canvas, line, 255, 255, 255, 60) + CountNear(canvas, line, 0, 0, 255, 60);
}

TEST_F(VideoPanel, ASongPlaysAndStopsOnTheUiThreadAtItsEnd) {
    // The tab has to live as long as the song, because the panel reaches the song name and length
    // through it.
    TestMusicTab tab;
    ASSERT_TRUE(tab.LoadSongPaused(1));
    EXPECT_EQ(tab.GetSongLength(), 1000);
    ZDUI_CheckBox* play = host->CheckBox(CChlidVideoDlg::kPlayPause);

    // Read before the click, so the time measured below cannot come out shorter than the song's
    // run.
    const DWORD start = ::GetTickCount();
    host->Click(CChlidVideoDlg::kPlayPause);
    EXPECT_TRUE(play->GetCheck());
    EXPECT_TRUE(g_bPlaying);
    EXPECT_TRUE(g_musicState.musicOn);
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_PLAYING);
    // Pausing the player does not hold the watch: its count runs on.
    qel_player_pause();

    ASSERT_TRUE(PumpUntil([] { return !g_bPlaying; }));
    EXPECT_GE(::GetTickCount() - start, 1000u);
    // A 1000 ms song watched in 25 steps comes to 40 ms a step.
    EXPECT_EQ(Panel().SongWatchSteps(), 25);
    EXPECT_EQ(tab.clears, 1);
    // This thread created the panel and pumps its messages, so equal ids show that the stop ran on
    // the UI thread and not on a watching thread.
    EXPECT_EQ(tab.clearThread, ::GetCurrentThreadId());
    EXPECT_TRUE(tab.songName.empty());
    // The end of the song clears everything that loading it had set: name, length and flags.
    EXPECT_EQ(tab.GetSongLength(), 0);
    EXPECT_FALSE(g_musicState.musicOn || g_musicState.songLoaded || g_musicState.lyricReady);
    EXPECT_FALSE(play->GetCheck());
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_STOPPED);
}

TEST_F(VideoPanel, PlayShowsTheLyricAndASecondPressStopsAtOnce) {
    TestMusicTab tab;
    // Ten seconds leave time for the lyric to be drawn and for the second press to come before the
    // song's own end.
    ASSERT_TRUE(tab.LoadSongPaused(10));
    ASSERT_TRUE(g_musicState.lyricReady);
    host->Click(CChlidVideoDlg::kPlayPause);
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_PLAYING);
    // Each try waits for a newly composed canvas, as the lyric takes some frames to appear.
    ASSERT_TRUE(PumpUntil([&] { return LyricPixels(recorder->NextCanvas()) > 100; }));
    // The second press must meet the song still playing, or it would start it again.
    ASSERT_TRUE(g_bPlaying) << "the song ended before its lyric showed";

    host->Click(CChlidVideoDlg::kPlayPause);
    EXPECT_FALSE(g_bPlaying);
    EXPECT_FALSE(host->CheckBox(CChlidVideoDlg::kPlayPause)->GetCheck());
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_STOPPED);
    // The same clean-up as at a song's natural end is expected, with a single clearing of the
    // name.
    EXPECT_EQ(tab.GetSongLength(), 0);
    EXPECT_EQ(tab.clears, 1);
    EXPECT_FALSE(g_musicState.musicOn || g_musicState.songLoaded || g_musicState.lyricReady);
    EXPECT_EQ(LyricPixels(recorder->NextCanvas()), 0);
}

TEST_F(VideoPanel, PressingPlayTwiceStopsAtOnce) {
    TestMusicTab tab;
    ASSERT_TRUE(tab.LoadSongPaused(1));
    host->Click(CChlidVideoDlg::kPlayPause);
    // Follows at once, before the watch can have counted the song to its end.
    host->Click(CChlidVideoDlg::kPlayPause);
    EXPECT_FALSE(g_bPlaying);
    EXPECT_FALSE(host->CheckBox(CChlidVideoDlg::kPlayPause)->GetCheck());
    EXPECT_EQ(qel_player_state(), QEL_PLAYER_STOPPED);
    EXPECT_EQ(tab.GetSongLength(), 0);
    EXPECT_FALSE(g_musicState.songLoaded || g_musicState.lyricReady);
    // The 1-second song would take 25 steps to finish, so fewer show that the press ended it.
    EXPECT_LT(Panel().SongWatchSteps(), 25);
    Pump(1500);  // past the song's length: no late stop arrives
    // The one clearing came from the second press, and the watch has added none since.
    EXPECT_EQ(tab.clears, 1);
    EXPECT_FALSE(g_bPlaying);
}

TEST_F(VideoPanel, WithoutAMusicTabPlayPlaysNothing) {
    // The pointer is atomic, hence the load. A tab left over from an earlier test would make this
    // case pointless.
    ASSERT_EQ(g_pMusicTabLink.load(), nullptr);
    host->Click(CChlidVideoDlg::kPlayPause);
    // The button still switches the panel's play state, although the player has nothing to play.
    EXPECT_TRUE(g_bPlaying);
    EXPECT_NE(qel_player_state(), QEL_PLAYER_PLAYING);
    Pump(200);
    host->Click(CChlidVideoDlg::kPlayPause);
    EXPECT_FALSE(g_bPlaying);
    EXPECT_FALSE(host->CheckBox(CChlidVideoDlg::kPlayPause)->GetCheck());
}

// An objects tab that records what the panel asks of it.
class TestObjectsTab : public ObjectsTabLink {
public:
    // Becomes the objects tab on construction, so creating one in a test is enough for the panel
    // to find it.
    TestObjectsTab() { g_pObjectsTabLink = this; }
    int GetSecondSourceKind() const override { return kind; }
    void SetSecondSourceKind(int value) override { kind = value; }
    void SetClipPlaying(bool playing) override { clipPlaying = playing; }
    int GetSlideCount() const override { return slides; }
    int GetCurrentSlide() const override { return slide; }
    void SetCurrentSlide(int number) override { slide = number; }
    CString GetSlideFolder() const override { return L"D:\\PPTImage\\deck"; }
    void SetCurrentPicture(const CString& path) override { picture = path; }
    void ShowSlidePicture(CString path) override { shown = path; }
    int GetContentItemCount() const override { return items; }
    int GetSelectedContentItem() const override { return selected; }
    // Keeps a single selection. Switching off an item that isn't the selected one changes nothing,
    // so the panel may deselect the old item before or after selecting the new one.
    void SetContentItemSelected(int index, bool on) override {
        if (on) selected = index;
        else if (selected == index) selected = -1;
    }
    void ClickContentItem(int index) override { clicked = index; }

    // For `selected` and `clicked`, -1 means none, since items count from 0.
    int kind = 0, slides = 0, slide = 0, items = 0, selected = -1, clicked = -1;
    // Starts as true, so that a pause sent by the panel shows as a change.
    bool clipPlaying = true;
    CString picture, shown;
};

// The fields up to `key` set the scene and the rest is expected after the click. `clicked` stays
// -1 when no item is opened, and `shown` is empty when no slide is displayed.
struct PageCase {
    const char* name;
    int kind;
    bool secondShown;
    int slides, slide, items, selected;
    UINT key;
    int slideAfter, selectedAfter, clicked;
    const wchar_t* shown;
};

TEST_F(VideoPanel, PageKeysFollowTheObjectsTabsSecondSource) {
    const UINT next = CChlidVideoDlg::kNextPage, prev = CChlidVideoDlg::kPrevPage;
    // Slides count from 1 and content items from 0. Slides turn only while the second video is
    // shown, but clips and pictures also turn while it is hidden. At either end a slide is shown
    // again, whereas an item is not clicked again.
    const PageCase cases[] = {
        {"slides hidden", 0, false, 3, 1, 0, -1, next, 1, -1, -1, L""},
        {"next slide", 0, true, 3, 1, 0, -1, next, 2, -1, -1, L"D:\\PPTImage\\deck\\幻灯片2.JPG"},
        {"last slide stays", 0, true, 3, 3, 0, -1, next, 3, -1, -1, L"D:\\PPTImage\\deck\\幻灯片3.JPG"},
        {"first slide stays", 0, true, 3, 1, 0, -1, prev, 1, -1, -1, L"D:\\PPTImage\\deck\\幻灯片1.JPG"},
        {"no slides", 0, true, 0, 0, 0, -1, prev, 0, -1, -1, L""},
        {"next clip", 2, false, 0, 0, 3, 1, next, 0, 2, 2, L""},
        {"no clip after the last", 2, false, 0, 0, 3, 2, next, 0, 2, -1, L""},
        {"previous picture", 3, false, 0, 0, 3, 1, prev, 0, 0, 0, L""},
        {"no picture before the first", 3, false, 0, 0, 3, 0, prev, 0, 0, -1, L""},
        {"camera 2 has no pages", 1, true, 3, 1, 3, 1, next, 1, 1, -1, L""},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tab for each row, so nothing recorded in one row reaches the next.
        TestObjectsTab tab;
        tab.kind = c.kind;
        tab.slides = c.slides;
        tab.slide = c.slide;
        tab.items = c.items;
        tab.selected = c.selected;
        // The flag is set directly, without the button, so no click is needed to prepare a row.
        // TearDown hides the second video if the last row leaves it shown.
        Panel().m_bShowCam1 = c.secondShown;
        host->Click(c.key);
        EXPECT_EQ(tab.slide, c.slideAfter);
        EXPECT_EQ(tab.selected, c.selectedAfter);
        EXPECT_EQ(tab.clicked, c.clicked);
        EXPECT_EQ(CString(tab.shown), CString(c.shown));
        // The path stored as the current picture must be the one displayed, or both must be empty.
        EXPECT_EQ(tab.picture, tab.shown);
    }
}

TEST_F(VideoPanel, HidingAContentClipPausesItThroughTheObjectsTab) {
    TestObjectsTab tab;
    tab.kind = 2;
    // Marked as shown first, so that the click below hides it.
    Panel().m_bShowCam1 = true;
    host->Click(CChlidVideoDlg::kShowCam1);
    EXPECT_FALSE(Panel().m_bShowCam1);
    EXPECT_FALSE(tab.clipPlaying);
    // The tab showing a content item marks the second video shown.
    Panel().MarkSecondSourceShown();
    EXPECT_TRUE(Panel().m_bShowCam1);
    EXPECT_TRUE(host->CheckBox(CChlidVideoDlg::kShowCam1)->GetCheck());
    // Hides the second video again while the tab still exists.
    host->Click(CChlidVideoDlg::kShowCam1);
}

}  // namespace

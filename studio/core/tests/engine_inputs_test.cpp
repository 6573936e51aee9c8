// The four clip players bound to the keying engine: each delivers at the size
// and in the pixel format of its engine input, and its pictures show in the
// composed canvas where that layer lies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Vistamat1080.h"
#include "clip_players.h"
#include "clip_test_support.h"

namespace {

using cliptest::SinkFrame;
using cliptest::SinkRecord;

const char kDarkLeftClip[] = "dark-left.avi";    // 320 x 180: grey 0x404040 left, white right
const char kBlackLeftClip[] = "black-left.avi";  // 318 x 180: black left, white right
const char kNetworkName[] = "Studio Test Source";

// Studio-range luma of the clips' halves.
constexpr int kDarkLuma = 71;
// Full-range grey g becomes 16 + g * 219 / 255: 0x40, which is 64, gives 71, and 255 gives 235.
constexpr int kWhiteLuma = 235;
constexpr int kGreyLuma = 128;
// Leaves room for lossy coding and scaling, yet stays far below 57, the smallest gap between the
// dark, grey and white levels.
constexpr int kTolerance = 12;

// The index in this array is the number used for a player throughout: it also selects the bound
// input, the record and the spy, so the four arrays must keep one order.
ClipPlayer* const kPlayers[4] = {&g_firstVideoPlayer, &g_secondVideoPlayer, &g_backgroundPlayer,
                                 &g_frontOverlayPlayer};

// Every player's frames are recorded on their way to the engine input it is bound to.
FrameSink g_boundInputs[4];
SinkRecord g_spied[4];

// A sink is a plain function that is not told which player calls it, so the index is built in as a
// template argument. g_boundInputs[N] must be filled before a spy is installed, because the frame
// is passed on through it.
template <int N>
void SpySink(int width, int height, const BYTE* pixels) {
    g_spied[N].Add(width, height, pixels);
    g_boundInputs[N](width, height, pixels);
}
const FrameSink kSpies[4] = {&SpySink<0>, &SpySink<1>, &SpySink<2>, &SpySink<3>};

std::vector<BYTE> g_canvasLuma;
// The canvas starts with its luma plane, one byte per pixel, and that is the part copied.
void OnCanvas(unsigned char* frame) { g_canvasLuma.assign(frame, frame + 1080 * 1920); }

// Rows are 1080 bytes apart: (270, 960) is byte 960 * 1080 + 270 = 1037070. A Grab must have
// filled the plane first.
int CanvasLuma(int x, int y) { return g_canvasLuma[size_t(y) * 1080 + x]; }

// Even bytes of YUYV are luma and odd ones chroma, where 128 means no colour, so the result is an
// even grey.
void SolidBackground(int luma) {
    std::vector<BYTE> frame(size_t(1080) * 1920 * 2, BYTE(luma));
    for (size_t i = 1; i < frame.size(); i += 2) frame[i] = 128;
    copympegbuf(1080, 1920, frame.data());
}

class EngineInputs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        // The outcome is stored and asserted in SetUp, so a clip that could not be written fails
        // each test with its message.
        clips_written_ = cliptest::WriteHalfWhiteClip(kDarkLeftClip, 320, 180, "0x404040", &error) &&
                         cliptest::WriteHalfWhiteClip(kBlackLeftClip, 318, 180, "black", &error);
        clip_error_ = error;
        std::ofstream("ndi-sources.txt") << kNetworkName << "=" << kDarkLeftClip << "\n";
        LoadFinished();
        savedata(&OnCanvas);
        owner_ = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        BindClipPlayersToEngine(owner_);
        // Read back after the binding, since these are the sinks that the spies forward to and
        // TearDown restores.
        for (int i = 0; i < 4; ++i) g_boundInputs[i] = ClipPlayer::GetPlayState(kPlayers[i]->Id()).frame_sink;
    }
    static void TearDownTestSuite() {
        // The players stop before the engine exits, so that no frame is delivered to an engine
        // already shut down; the window they notify is destroyed last.
        for (ClipPlayer* player : kPlayers) player->Stop();
        savedata(nullptr);
        ExitSystem();
        DestroyWindow(owner_);
    }
    void SetUp() override {
        ASSERT_TRUE(clips_written_) << clip_error_;
        for (int i = 0; i < 4; ++i) g_spied[i].Clear();
    }
    // Runs after a failed assertion too, so a test that left early does not leave a player running
    // or a spy in place for the next one.
    void TearDown() override {
        for (int i = 0; i < 4; ++i) {
            kPlayers[i]->Stop();
            kPlayers[i]->SetFrameSink(g_boundInputs[i]);
        }
    }

    // Opens a source on player `n` and waits for a few frames. A clip gives
    // its frame count (2 s at 25 a second); a network source has none.
    static void Play(int n, const std::string& path, bool audio, bool keepSize, VIDEO_FMT format) {
        const double frames = kPlayers[n]->Open(CString(path.c_str()), audio, keepSize, format);
        // rfind with position 0 can match at the start alone, which makes this a prefix test.
        if (path.rfind("NDI:", 0) != 0) {
            ASSERT_EQ(50.0, frames) << path;
        }
        // A failed assertion in this helper ends the helper, not the calling test, which then goes
        // on and may report further failures.
        ASSERT_TRUE(cliptest::WaitFor([&] { return kPlayers[n]->GetPosition() >= 3; })) << path;
    }

    static void Grab() {
        // Emptied first, so that a grab which delivers no canvas fails the size check instead of
        // passing with the previous picture.
        g_canvasLuma.clear();
        grabvideo();
        ASSERT_EQ(size_t(1080) * 1920, g_canvasLuma.size());
    }

    static HWND owner_;
    static bool clips_written_;
    static std::string clip_error_;
};

HWND EngineInputs::owner_ = nullptr;
bool EngineInputs::clips_written_ = false;
std::string EngineInputs::clip_error_;

TEST_F(EngineInputs, BindingGivesEachPlayerItsInputSizeOwnerAndLoop) {
    const FrameSink inputs[4] = {&copypeompgbuf, &CopyCap2BufSink, &copympegbuf, &copyfrantmpg};
    const int sizes[4][2] = {{1080, 1920}, {1280, 720}, {1080, 1920}, {1080, 1920}};
    // These sizes hold until a clip is opened without keeping the size, which the later tests do
    // on players 1 and 2. This test therefore has to run before them.
    for (int i = 0; i < 4; ++i) {
        const ClipPlayer& player = *kPlayers[i];
        EXPECT_EQ(21 + i, player.Id());
        EXPECT_EQ(inputs[i], g_boundInputs[i]) << "player " << player.Id();
        EXPECT_EQ(sizes[i][0], player.Width()) << "player " << player.Id();
        EXPECT_EQ(sizes[i][1], player.Height()) << "player " << player.Id();
        EXPECT_EQ(owner_, player.OwnerWindow());
        const PlayState& state = ClipPlayer::GetPlayState(player.Id());
        EXPECT_EQ(owner_, state.notify_window);
        EXPECT_TRUE(state.loop);
    }
}

// The bytes of the first row at a quarter and at three quarters of the width.
void ExpectHalves(const SinkFrame& frame, VIDEO_FMT format, int leftLuma) {
    ASSERT_GE(frame.first_row.size(), size_t(frame.width) * 2);
    // An even x starts a YUYV pixel pair, so p[0] and p[2] are luma and p[1] and p[3] chroma.
    const int left = frame.width / 4 & ~1;
    // The row record holds width * 2 bytes, which is two thirds of a BGR24 row. Three fifths stays
    // inside: for 1280 pixels, x = 768 starts at byte 2304 of 2560.
    const int right = frame.width * 3 / 5 & ~1;
    auto close = [](int value, int expected) { return std::abs(value - expected) <= kTolerance; };
    if (format == VIDEO_FMT_YUYV422) {
        for (const auto& [x, luma] : {std::pair<int, int>{left, leftLuma}, {right, kWhiteLuma}}) {
            const BYTE* p = &frame.first_row[size_t(x) * 2];
            EXPECT_TRUE(close(p[0], luma) && close(p[2], luma) && close(p[1], 128) && close(p[3], 128))
                << "YUYV at " << x << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]) << " " << int(p[3]);
        }
    } else {
        // Converts studio range back to full range for BGR: 71 gives 55 * 255 / 219 = 64, and 16
        // gives 0.
        const int leftLevel = (leftLuma - 16) * 255 / 219;
        for (const auto& [x, level] : {std::pair<int, int>{left, leftLevel}, {right, 255}}) {
            const BYTE* p = &frame.first_row[size_t(x) * 3];
            EXPECT_TRUE(close(p[0], level) && close(p[1], level) && close(p[2], level))
                << "BGR at " << x << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        }
    }
}

TEST_F(EngineInputs, FramesReachTheInputsAtTheSizesAndFormatsOfEachUse) {
    struct Use {
        const char* what;
        int player;
        std::string path;
        bool audio;
        bool keepSize;
        VIDEO_FMT format;
        int width;
        int height;
    };
    const std::string network = std::string("NDI:") + kNetworkName;
    // For player 1 the order matters: its network row expects the bound 1280 x 720, and the
    // content clip after it replaces that size with the file's, 318 x 180 rounded up to 320 x 180.
    const Use uses[] = {
        {"A: network source", 0, network, false, true, VIDEO_FMT_YUYV422, 1080, 1920},
        {"A: media file as source 1", 0, kDarkLeftClip, true, true, VIDEO_FMT_YUYV422, 1080, 1920},
        {"B: network source as source 2", 1, network, false, true, VIDEO_FMT_BGR24, 1280, 720},
        {"B: content clip", 1, kBlackLeftClip, true, false, VIDEO_FMT_BGR24, 320, 180},
        {"C: background clip", 2, kBlackLeftClip, false, false, VIDEO_FMT_YUYV422, 320, 180},
        {"D: front overlay clip", 3, kDarkLeftClip, false, true, VIDEO_FMT_YUYV422, 1080, 1920},
    };
    for (const Use& use : uses) {
        SCOPED_TRACE(use.what);
        ClipPlayer& player = *kPlayers[use.player];
        player.SetFrameSink(kSpies[use.player]);
        // Players 0 and 1 each serve two rows, so the frames of the earlier row must go.
        g_spied[use.player].Clear();
        Play(use.player, use.path, use.audio, use.keepSize, use.format);
        player.Stop();
        const std::vector<SinkFrame> frames = g_spied[use.player].Frames();
        ASSERT_GE(frames.size(), 3u);
        for (const SinkFrame& frame : frames) {
            ASSERT_EQ(use.width, frame.width);
            ASSERT_EQ(use.height, frame.height);
        }
        // The network name stands for the dark clip, so its path needs no case of its own.
        const bool blackLeft = use.path == kBlackLeftClip;
        ExpectHalves(frames.back(), use.format, blackLeft ? 16 : kDarkLuma);
    }
}

TEST_F(EngineInputs, EachPlayersPicturesShowInItsLayerOfTheCanvas) {
    // Starts with keying off and the front overlay empty; the steps below then bring in one layer
    // at a time.
    resetall();
    setkeystate(0);
    setdispcap1(1);
    setcap2dist(0);
    cleanfrantbuf();
    auto expectLuma = [](int x, int y, int luma, const char* what) {
        EXPECT_NEAR(luma, CanvasLuma(x, y), kTolerance) << what << " at " << x << ", " << y;
    };

    // C: the background covers the canvas, cut to the middle of the clip.
    Play(2, kDarkLeftClip, false, false, VIDEO_FMT_YUYV422);
    Grab();
    // Filling 1920 rows from 180 scales by 10.67, so about 101 of the 320 columns remain visible.
    // Canvas x = 270 shows clip column 135 and x = 810 column 185, on either side of the edge at
    // 160.
    expectLuma(270, 960, kDarkLuma, "background");
    expectLuma(810, 960, kWhiteLuma, "background");
    kPlayers[2]->Stop();

    // D: the front overlay's black is transparent.
    SolidBackground(kGreyLuma);
    Play(3, kBlackLeftClip, false, true, VIDEO_FMT_YUYV422);
    Grab();
    // The clip's left half is black, so the grey laid underneath must show through here.
    expectLuma(270, 960, kGreyLuma, "front overlay");
    expectLuma(810, 960, kWhiteLuma, "front overlay");
    kPlayers[3]->Stop();
    cleanfrantbuf();

    // B: the second video in the upper band.
    setcap2tran90(0);
    setcap2dist(1);
    Play(1, kDarkLeftClip, true, false, VIDEO_FMT_BGR24);
    Grab();
    expectLuma(270, 464, kDarkLuma, "second video");
    expectLuma(810, 464, kWhiteLuma, "second video");
    // This grey is still the background laid for the front overlay step; the second video must not
    // reach down to this row.
    expectLuma(540, 1500, kGreyLuma, "below the second video");
    kPlayers[1]->Stop();
    setcap2dist(0);

    // A: the first video, at the canvas size, fills the canvas.
    setdispcap1(0);
    Play(0, kDarkLeftClip, true, true, VIDEO_FMT_YUYV422);
    Grab();
    // At the full canvas size the clip is not cropped, so its edge lies at x = 540, between the
    // two points.
    expectLuma(270, 960, kDarkLuma, "first video");
    expectLuma(810, 960, kWhiteLuma, "first video");
    kPlayers[0]->Stop();
    setdispcap1(1);
}

}  // namespace

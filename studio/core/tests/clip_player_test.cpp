// A clip player driving the real media player: opening, delivery to its
// frame sink, looping, stopping, the controls and the trace of Open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clip_player.h"
#include "clip_players.h"
#include "clip_test_support.h"
#include "media_fixture.h"

namespace {

using cliptest::Clips;
using cliptest::FrameIndexOfLuma;
using cliptest::Recorded;
using cliptest::SinkFrame;
using cliptest::WaitFor;

// The record of frames and the trace log both outlive a single player, so they are emptied before
// a test; otherwise its counts would include what an earlier test left behind.
class ClipPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Recorded().Clear();
        DeleteFileW(L"QelProjectOpen.log");
    }

    // A player at the test clips' own size that records its frames.
    static void Prepare(ClipPlayer& player) {
        player.SetSize(320, 240);
        player.SetFrameSink(&cliptest::RecordingSink);
        // A sink call carries no player id, so the position stored with a frame is looked up
        // through the id named here.
        cliptest::WatchPositionOf(player.Id());
    }

    // Decodes the first byte of each recorded row as luma. That fits YUYV; in a BGR24 row the
    // first byte is a blue level, so the result would not be a frame index.
    static std::vector<int> Indexes() {
        std::vector<int> indexes;
        for (const SinkFrame& frame : Recorded().Frames()) indexes.push_back(FrameIndexOfLuma(frame.first_row[0]));
        return indexes;
    }

    // True once no frame has come for 300 ms (a frame on its way when the
    // player paused may still arrive).
    static bool DeliveryRests() {
        // A count is never -1, so the first check fails and at least one 300 ms wait lies between
        // the two counts that are found equal.
        int count = -1;
        return WaitFor([&] {
            const int before = count;
            count = Recorded().Count();
            if (before == count) return true;
            Sleep(300);
            return false;
        });
    }

    // Playback has ended by itself once the player let go of its output.
    static bool Ended(ClipPlayer& player) { return player.GetVolume() == 0; }
};

TEST_F(ClipPlayerTest, PlayersTakeIdsInOrderAndKeepAStateFromConstructionToDestruction) {
    EXPECT_EQ(21, g_firstVideoPlayer.Id());
    EXPECT_EQ(22, g_secondVideoPlayer.Id());
    EXPECT_EQ(23, g_backgroundPlayer.Id());
    EXPECT_EQ(24, g_frontOverlayPlayer.Id());
    // Kept outside the block because it is needed after both players are destroyed, to look for
    // entries they should have taken out of the map.
    int id = 0;
    {
        ClipPlayer player;
        ClipPlayer next;
        id = player.Id();
        EXPECT_GT(id, 24);
        EXPECT_EQ(id + 1, next.Id());
        // The player reports 1080 x 1920 by default while its state, checked below, holds 1920 x
        // 1080. The two pairs are expected to differ.
        EXPECT_EQ(1080, player.Width());
        EXPECT_EQ(1920, player.Height());
        // Asserted before the lookup, since at() throws for a missing id.
        ASSERT_EQ(1u, PlayStates().count(id));
        const PlayState& state = PlayStates().at(id);
        EXPECT_EQ(0, state.open_attempts);
        EXPECT_TRUE(state.path.IsEmpty());
        EXPECT_EQ(0, int(state.position));
        EXPECT_EQ(100, state.volume);
        EXPECT_FALSE(state.loop);
        EXPECT_EQ(nullptr, state.notify_window);
        EXPECT_TRUE(state.audio);
        EXPECT_EQ(1920, state.width);
        EXPECT_EQ(1080, state.height);
        EXPECT_EQ(VIDEO_FMT_BGR8, state.format);
        EXPECT_EQ(nullptr, state.frame_sink);
    }
    EXPECT_EQ(0u, PlayStates().count(id));
    EXPECT_EQ(0u, PlayStates().count(id + 1));
}

TEST_F(ClipPlayerTest, TheFrameCallbackHandsOnlyVideoToTheSink) {
    ClipPlayer player;
    Prepare(player);
    PlayState& state = ClipPlayer::GetPlayState(player.Id());
    // The state is held by reference, so the callback sees this size. 4 x 2 pixels at two bytes
    // each fill the 16-byte buffer, and the recording sink copies the first 4 x 2 = 8 bytes of it.
    state.width = 4;
    state.height = 2;
    BYTE pixels[16] = {200, 128, 200, 128};

    // An audio block is accepted with 0, the same result as a picture, so the record and the
    // position have to show that it was dropped.
    EXPECT_EQ(0, ClipPlayer::OnVideoFrame(player.Id(), FRAME_TYPE_AUDIO, pixels, 16, nullptr));
    EXPECT_EQ(0, Recorded().Count());
    EXPECT_EQ(0, player.GetPosition());

    EXPECT_EQ(0, ClipPlayer::OnVideoFrame(player.Id(), FRAME_TYPE_VIDEO, pixels, 16, nullptr));
    ASSERT_EQ(1, Recorded().Count());
    EXPECT_EQ(4, Recorded().Frames()[0].width);
    EXPECT_EQ(2, Recorded().Frames()[0].height);
    EXPECT_EQ(200, Recorded().Frames()[0].first_row[0]);
    EXPECT_EQ(1, player.GetPosition());

    long start = -1;
    long end = -1;
    FRAME_TYPE type = FRAME_TYPE_VIDEO;
    EXPECT_EQ(nullptr, ClipPlayer::OnStreamEnd(player.Id(), start, end, type, nullptr));
    EXPECT_EQ(1, player.GetPosition());
    EXPECT_FALSE(player.IsLoop());
    player.SetLoop();
    EXPECT_TRUE(player.IsLoop());
    // With the loop set, the end of the stream returns a non-null answer and puts the position
    // back to 0; start and end keep the -1 they came in with.
    EXPECT_STREQ("loop", ClipPlayer::OnStreamEnd(player.Id(), start, end, type, nullptr));
    EXPECT_EQ(0, player.GetPosition());
    EXPECT_EQ(-1, start);
    EXPECT_EQ(-1, end);
}

TEST_F(ClipPlayerTest, OpenWithKeptSizeDeliversVideoAtThePlayersSizeAndTracesItsSteps) {
    ClipPlayer player;
    Prepare(player);
    // Differs from the clip's own 320 x 240, so the frame sizes below prove that the player's size
    // was kept and not the file's.
    player.SetSize(352, 288);
    EXPECT_EQ(50.0, player.Open(CString(Clips::kWithSound), true, true, VIDEO_FMT_YUYV422));
    ASSERT_TRUE(WaitFor([&] { return player.GetPosition() >= 10; }));
    // Stopping first keeps the state and the record from changing while they are checked.
    player.Stop();

    const PlayState& state = ClipPlayer::GetPlayState(player.Id());
    EXPECT_EQ(CString(Clips::kWithSound), state.path);
    EXPECT_TRUE(state.audio);
    EXPECT_EQ(VIDEO_FMT_YUYV422, state.format);
    EXPECT_EQ(0, state.open_attempts);
    // Audio blocks of the clip never reach the sink: every frame is a picture.
    int previous = 0;
    for (const SinkFrame& frame : Recorded().Frames()) {
        ASSERT_EQ(352, frame.width);
        ASSERT_EQ(288, frame.height);
        const int index = FrameIndexOfLuma(frame.first_row[0]);
        EXPECT_EQ(testmedia::FrameLuma(index), frame.first_row[0]);
        // In YUYV, bytes 0 and 2 are the luma of two neighbouring pixels and byte 1 is chroma,
        // which is about 128 for grey.
        EXPECT_EQ(frame.first_row[0], frame.first_row[2]);
        EXPECT_NEAR(128, frame.first_row[1], 2);
        EXPECT_GE(index, previous - 1);  // the first picture may come once more as the preview
        previous = index;
    }
    const std::vector<std::string> log = cliptest::TraceLogLines();
    ASSERT_EQ(3u, log.size());
    // The first eight characters of a trace line are left out of the comparison; the text is
    // compared from the colon on.
    EXPECT_EQ(": open start_editor", log[0].substr(8));
    EXPECT_EQ(": open get_file_total_video_frames", log[1].substr(8));
    EXPECT_EQ(": open end", log[2].substr(8));
}

TEST_F(ClipPlayerTest, OpenWithoutKeptSizeTakesTheFileSizeWithTheWidthRoundedUpToEight) {
    ClipPlayer player;
    Prepare(player);
    // 318 becomes 320, while 180, no multiple of eight either, stays. Prepare had already set the
    // width to 320, so it is the height, 240 before, that shows the file's size was taken.
    EXPECT_EQ(25.0, player.Open(CString(Clips::kOddWidth), false, false, VIDEO_FMT_BGR24));
    EXPECT_EQ(320, player.Width());
    EXPECT_EQ(180, player.Height());
    const PlayState& state = ClipPlayer::GetPlayState(player.Id());
    EXPECT_EQ(320, state.width);
    EXPECT_EQ(180, state.height);
    EXPECT_FALSE(state.audio);
    ASSERT_TRUE(WaitFor([&] { return Recorded().Count() >= 3; }));
    player.Stop();
    for (const SinkFrame& frame : Recorded().Frames()) {
        ASSERT_EQ(320, frame.width);
        ASSERT_EQ(180, frame.height);
        // 24-bit BGR of a grey picture: three equal bytes.
        EXPECT_NEAR(frame.first_row[0], frame.first_row[1], 2);
        EXPECT_NEAR(frame.first_row[1], frame.first_row[2], 2);
    }
}

TEST_F(ClipPlayerTest, ASourceThatCannotBeStartedGivesMinusOneAfterOneAttempt) {
    for (const char* path : {"missing.avi", Clips::kNotMedia}) {
        SCOPED_TRACE(path);
        // SetUp runs once for the whole test, not once per path, so the log is removed again to
        // count the lines of this attempt alone.
        DeleteFileW(L"QelProjectOpen.log");
        ClipPlayer player;
        Prepare(player);
        EXPECT_EQ(-1.0, player.Open(CString(path), false, false, VIDEO_FMT_YUYV422));
        // Nothing could be probed: the output size is what the probe left.
        EXPECT_EQ(0, player.Width());
        EXPECT_EQ(0, player.Height());
        // A successful Open leaves this at 0, as the test of the kept size shows; a failed start
        // leaves 1.
        EXPECT_EQ(1, ClipPlayer::GetPlayState(player.Id()).open_attempts);
        const std::vector<std::string> log = cliptest::TraceLogLines();
        ASSERT_EQ(1u, log.size());
        EXPECT_EQ(": open start_editor", log[0].substr(8));
        EXPECT_EQ(0, Recorded().Count());
    }
}

TEST_F(ClipPlayerTest, ALoopingClipRestartsAndItsPositionCountsFromZeroAgain) {
    ClipPlayer player;
    Prepare(player);
    player.SetLoop();
    ASSERT_EQ(25.0, player.Open(CString(Clips::kShort), false, true, VIDEO_FMT_YUYV422));
    // The clip has 25 frames, so 40 reach well into its second run. The number should stay below
    // 50: a third run would bring another drop in position and fail the last check of this test.
    ASSERT_TRUE(WaitFor([&] { return Recorded().Count() >= 40; }));
    player.Stop();
    EXPECT_EQ(0, player.GetPosition());

    const std::vector<SinkFrame> frames = Recorded().Frames();
    const std::vector<int> indexes = Indexes();
    // 0 stands for "not found", which cannot clash with a result because the search compares pairs
    // and starts at 1.
    size_t restart = 0;
    for (size_t i = 1; i < indexes.size() && !restart; ++i)
        if (indexes[i - 1] == 24 && indexes[i] == 0) restart = i;
    ASSERT_GT(restart, 0u) << "the clip did not start again";
    // The sink sees the position before its own frame is counted. Frame 24 therefore carries 24,
    // or more if the first picture came twice, and the restarted frame 0 carries about 0.
    EXPECT_GE(frames[restart - 1].position, 24);
    EXPECT_LE(frames[restart].position, 1);
    for (size_t i = restart + 1; i < frames.size(); ++i) EXPECT_EQ(frames[i - 1].position + 1, frames[i].position);
}

TEST_F(ClipPlayerTest, WithoutLoopPlaybackEndsAfterTheLastFrame) {
    ClipPlayer player;
    Prepare(player);
    ASSERT_EQ(25.0, player.Open(CString(Clips::kShort), false, true, VIDEO_FMT_YUYV422));
    ASSERT_TRUE(WaitFor([&] { return Recorded().Count() >= 25 && Ended(player); }));
    const int delivered = Recorded().Count();
    // Gives a late frame time to show up before the count is compared.
    Sleep(300);
    EXPECT_EQ(delivered, Recorded().Count());
    // Without a loop the end of the clip does not reset the position, so it still equals the
    // number of frames delivered.
    EXPECT_EQ(delivered, player.GetPosition());
    EXPECT_EQ(24, Indexes().back());
}

TEST_F(ClipPlayerTest, ControlsReachTheMediaPlayerAndStopEndsDeliveryBeforeItReturns) {
    // A message-only window is never shown but can receive posted messages. It belongs to the
    // test's thread, so PeekMessageW can fetch the seek notice below without a message loop.
    HWND owner = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, owner);
    ClipPlayer player;
    Prepare(player);
    player.SetOwnerWindow(owner);
    EXPECT_EQ(owner, player.OwnerWindow());
    EXPECT_EQ(owner, ClipPlayer::GetPlayState(player.Id()).notify_window);
    ASSERT_EQ(100.0, player.Open(CString(Clips::kLong), false, true, VIDEO_FMT_YUYV422));
    ASSERT_TRUE(WaitFor([&] { return Recorded().Count() >= 3; }));

    EXPECT_TRUE(player.Pause());
    // Clearing before delivery rests would let a late frame from before the pause count as the
    // result of the seek.
    ASSERT_TRUE(DeliveryRests());
    Recorded().Clear();
    player.Seek(20);
    MSG message = {};
    // The filter takes just the seek message out of the queue; its lParam carries the target
    // frame.
    ASSERT_TRUE(PeekMessageW(&message, owner, WM_CLIP_PLAYER_SEEK, WM_CLIP_PLAYER_SEEK, PM_REMOVE));
    EXPECT_EQ(0u, message.wParam);
    EXPECT_EQ(20, message.lParam);
    // Paused, the media player shows the target frame alone and pauses again.
    ASSERT_TRUE(WaitFor([&] { return Recorded().Count() >= 1; }));
    ASSERT_TRUE(DeliveryRests());
    EXPECT_EQ(std::vector<int>{20}, Indexes());
    // The position moves on just after the frame is handed over.
    EXPECT_TRUE(WaitFor([&] { return player.GetPosition() == 21; })) << player.GetPosition();
    EXPECT_TRUE(player.Resume());
    ASSERT_TRUE(WaitFor([&] { return Recorded().Count() >= 3; }));
    // Entry 0 is frame 20, shown by the seek while paused, so entry 1 is the first frame after
    // Resume and must follow it directly.
    EXPECT_EQ(21, Indexes()[1]);

    player.SetVolume(40);
    EXPECT_EQ(40, ClipPlayer::GetPlayState(player.Id()).volume);
    EXPECT_EQ(40, player.GetVolume());
    EXPECT_EQ(0, player.StartSeek(true));
    EXPECT_EQ(0, player.StartSeek(false));

    player.Stop();
    // Counted after Stop has returned; a frame handed over later would make the two counts differ.
    const int delivered = Recorded().Count();
    EXPECT_EQ(0, player.GetPosition());
    Sleep(300);
    EXPECT_EQ(delivered, Recorded().Count());
    EXPECT_EQ(0, player.GetPosition());
    DestroyWindow(owner);
}

}  // namespace

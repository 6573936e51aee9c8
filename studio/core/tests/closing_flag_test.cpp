// The closing flag, in a program of its own: once set it stays set.
#include <gtest/gtest.h>

#include <atomic>

#include "clip_player.h"
#include "clip_test_support.h"
#include "closing_flag.h"
#include "framedeck/DEruzir.h"

namespace {

using cliptest::Recorded;
using cliptest::WaitFor;

// A sink that takes its time, so that frames are in it when the flag is set.
std::atomic<bool> g_closedSeen{false};
std::atomic<int> g_afterClosing{0};

void SlowSink(int width, int height, const BYTE* pixels) {
    if (g_closedSeen) ++g_afterClosing;
    Sleep(5);
    cliptest::RecordingSink(width, height, pixels);
}

TEST(ClosingFlag, StopsDeliveryAtOnceAndEndsEveryClipAtItsEnd) {
    ASSERT_EQ(0, vezevaruri::DEruzir::prepare_all());
    std::string error;
    ASSERT_TRUE(cliptest::Clips::Write(&error)) << error;
    EXPECT_FALSE(IsProgramClosing());
    {
        ClipPlayer player;
        player.SetSize(320, 240);
        player.SetFrameSink(&SlowSink);
        player.SetLoop();
        ASSERT_EQ(25.0, player.Open(CString(cliptest::Clips::kShort), false, true, VIDEO_FMT_YUYV422));
        ASSERT_TRUE(WaitFor([] { return Recorded().Count() >= 5; }));

        SetProgramClosing();
        g_closedSeen = true;
        const int delivered = Recorded().Count();
        EXPECT_TRUE(IsProgramClosing());

        // The looping clip plays on to its end without handing a frame on, and is not restarted.
        EXPECT_TRUE(WaitFor([&] { return player.GetVolume() == 0; }));
        EXPECT_EQ(0, g_afterClosing.load());
        EXPECT_EQ(delivered, Recorded().Count());

        // The callbacks themselves refuse at once.
        BYTE pixels[16] = {};
        EXPECT_EQ(-1, ClipPlayer::OnVideoFrame(player.Id(), FRAME_TYPE_VIDEO, pixels, 16, nullptr));
        EXPECT_EQ(-1, ClipPlayer::OnVideoFrame(player.Id(), FRAME_TYPE_AUDIO, pixels, 16, nullptr));
        long start = -1;
        long end = -1;
        FRAME_TYPE type = FRAME_TYPE_VIDEO;
        EXPECT_EQ(nullptr, ClipPlayer::OnStreamEnd(player.Id(), start, end, type, nullptr));
        EXPECT_EQ(delivered, Recorded().Count());
    }
    vezevaruri::DEruzir::clear_all();
}

// A frame sink that sets the flag itself (the program's exit from a callback's
// thread) does not wait for its own delivery.
TEST(ClosingFlag, SettingItFromInsideADeliveryReturns) {
    const FrameDeliveryScope delivery;
    SetProgramClosing();
    EXPECT_TRUE(IsProgramClosing());
}

}  // namespace

// clear_all ends the threads of every player still open. The library is
// prepared again afterwards for the other tests.
#include <gtest/gtest.h>

#include "framedeck/DEruzir.h"
#include "player_fixture.h"

using vezevaruri::DEruzir;

namespace playertest {
namespace {

TEST(ZTeardown, ClearAllEndsEveryPlayersThreads) {
    DEruzir player;
    Recorder recorder;
    recorder.answer = "loop";
    recorder.Register(player);
    ASSERT_EQ(player.start_editor(1, Media::kAvClip, true, nullptr, nullptr, 0, -1, -1, FRAME_TYPE_VIDEO, 0, 0,
                                  VIDEO_FMT_YUYV422, false), 0);
    ASSERT_TRUE(WaitFor([&] { return recorder.video > 5; }));
    EXPECT_EQ(DEruzir::clear_all(), 0);
    recorder.closed = true;
    SleepMs(300);
    EXPECT_EQ(recorder.after_close, 0);
    EXPECT_EQ(player.stop_editor(), -1);
    EXPECT_EQ(DEruzir::clear_all(), 1);
    EXPECT_EQ(DEruzir::prepare_all(), 0);
}

}  // namespace
}  // namespace playertest

// Threads that render through the kit and then end, round after round, as the
// beautify adapter's thread and a caller's workers come and go: the kit's
// scratch memory (the face search's resampled pyramid and the tracker's
// reduced crops) must not be tied to a thread's end. Each round's threads take
// the kit in turn (one call at a time, as the kit asks), follow a moving face
// and end in any order while another thread allocates; between rounds the main
// thread allocates and frees and validates the heaps; at the end the process
// leaves through its normal exit. The rounds run in a process of their own with
// a time limit on its whole life.
#include <gtest/gtest.h>

#include <mutex>
#include <cstdio>
#include <vector>

#include "face_fixture.h"
#include "kit_session.h"
#include "thread_rounds.h"

using namespace facetest;

namespace {

// 20 rounds of 3 threads, a round's own limit 90 s (naming the round that
// hangs: on a busy machine a round of searches takes seconds), the heap
// measured after round 4.
constexpr studio_test::RoundsOptions kRounds = {"rounds of threads rendering through the kit", 20, 3, 61, 90, 4};
constexpr int kFramesEach = 3;
constexpr int kProcessSeconds = 600;  // the process's limit, its exit included

// Run by KitCallerThreadsEnd in a process of its own.
TEST(Rounds, DISABLED_ThreadsFollowingAFace) {
    KitSession& kit = KitSession::Get();
    ASSERT_TRUE(kit.Ready()) << kit.Error();
    const Picture portrait = LoadPhoto("Tom_Cruise_avp_2014_4.jpg");
    ASSERT_GT(portrait.width, 0);
    // The portrait along its path: searched for (the pyramid) and followed (the
    // crops, larger than the predictor's and the check's windows).
    std::vector<Picture> frames;
    for (int i = 0; i < 12; ++i) {
        frames.push_back(GreyFrame());
        DrawPhoto(portrait, MovingPortrait(portrait, i * 3), frames.back());
    }
    kit.Fu().fuOnCameraChange();
    kit.Fu().fuSetMaxFaces(2);  // the search goes on beside the followed face
    ASSERT_GE(kit.TrackUntil(frames[0], 1, 24), 0) << "the portrait's face is not found";

    std::mutex turn;
    int frameId = 0, tracked = 0, renders = 0;
    const studio_test::RoundsResult result = studio_test::RunRounds(kRounds, [&](int round, int t) {
        for (int f = 0; f < kFramesEach; ++f) {
            std::lock_guard<std::mutex> mine(turn);
            // A lost face now and then: a thread searches afresh.
            if (round % 4 == 3 && t == 0 && f == 0) kit.Fu().fuOnCameraChange();
            const Picture& frame = frames[static_cast<std::size_t>(frameId) % frames.size()];
            kit.Render(frame, {}, frameId++);
            tracked += kit.Fu().fuIsTracking() > 0;
            ++renders;
        }
    });
    ASSERT_EQ(result.corruptAfterRound, -1) << "a heap is corrupt after round " << result.corruptAfterRound;
    std::printf("%s\n", result.DescribeGrowth().c_str());
    // The face stays followed through the threads' changes (it is lost only on purpose).
    EXPECT_GT(tracked, renders * 3 / 4);
    // The heap holds no more however many threads ended (beyond what the kit's
    // own state, the faces it follows and has lost, may take).
    EXPECT_LT(result.Growth(), 128 * 1024) << result.DescribeGrowth();
}

TEST(KitCallerThreadsEnd, RoundsOfThreadsFollowingAFace) {
    const studio_test::ChildRun run = studio_test::RunThisProgram("Rounds.DISABLED_ThreadsFollowingAFace", kProcessSeconds);
    EXPECT_TRUE(run.Passed()) << run.Describe();
}

}  // namespace

// Threads that hand the engine a camera frame, measure the key from it and then
// end, round after round: the measurement's scratch memory must not be tied to
// a thread's end. The threads of a round end in any order while another thread
// allocates; between rounds the main thread allocates and frees and validates
// the heaps; at the end the process leaves through its normal exit. The rounds
// run in a process of their own (the engine is the process's) with a time limit
// on its whole life.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "engine_harness.h"
#include "green_screen_scene.h"
#include "thread_rounds.h"

namespace vistamat_test {
namespace {

// 30 rounds of 3 threads, a round's own limit 60 s (naming the round that
// hangs), the heap measured after round 4.
constexpr studio_test::RoundsOptions kRounds = {"rounds of threads measuring the key", 30, 3, 61, 60, 4};
constexpr int kProcessSeconds = 420;  // the process's limit, its exit included

struct KeyReading {
    bool blue = true;
    int high = -1000, low = -1000, rangeMax = 0, rangeMin = 0;
    bool operator==(const KeyReading& o) const {
        return blue == o.blue && high == o.high && low == o.low && rangeMax == o.rangeMax && rangeMin == o.rangeMin;
    }
};

KeyReading MeasureKey(const std::vector<uint8_t>& yuyv, int width, int height) {
    copypeompgbuf(width, height, yuyv.data());
    KeyReading k;
    autotestkey(&k.blue, &k.high, &k.low, &k.rangeMax, &k.rangeMin);
    return k;
}

// Run by EngineCallerThreadsEnd in a process of its own.
TEST(Rounds, DISABLED_ThreadsMeasuringTheKey) {
    ResetEngine();
    SceneOptions options;
    options.width = 360;
    options.height = 640;
    options.shadow = true;
    const Scene scene = MakeScene(options);
    const KeyReading expected = MeasureKey(scene.yuyv, scene.width, scene.height);
    ASSERT_FALSE(expected.blue) << "the green screen is not recognised";

    std::vector<int> wrong(kRounds.threads, 0);
    const studio_test::RoundsResult result = studio_test::RunRounds(kRounds, [&](int, int t) {
        if (!(MeasureKey(scene.yuyv, scene.width, scene.height) == expected)) ++wrong[t];
    });
    ASSERT_EQ(result.corruptAfterRound, -1) << "a heap is corrupt after round " << result.corruptAfterRound;
    std::printf("%s\n", result.DescribeGrowth().c_str());
    for (int t = 0; t < kRounds.threads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t << " of the rounds";
    // The heap holds no more however many threads ended.
    EXPECT_LT(result.Growth(), 16 * 1024) << result.DescribeGrowth();
}

TEST(EngineCallerThreadsEnd, RoundsOfThreadsMeasuringTheKey) {
    const studio_test::ChildRun run = studio_test::RunThisProgram("Rounds.DISABLED_ThreadsMeasuringTheKey", kProcessSeconds);
    EXPECT_TRUE(run.Passed()) << run.Describe();
}

}  // namespace
}  // namespace vistamat_test

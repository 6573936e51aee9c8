// Threads that hand the engine a camera frame, measure the key from it and then
// end, round after round: the measurement's scratch memory must not be tied to
// a thread's end. The threads of a round end in any order while another thread
// allocates; between rounds the main thread allocates and frees and validates
// the heaps; at the end the process leaves through its normal exit. The rounds
// run in a process of their own (the engine is the process's) with a time limit
// on its whole life.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "engine_harness.h"
#include "green_screen_scene.h"
#include "thread_rounds.h"

namespace vistamat_test {
namespace {

constexpr int kRounds = 30;
constexpr int kThreads = 3;
constexpr int kWatchdogSeconds = 150;  // the rounds' own limit, naming the round that hangs
constexpr int kProcessSeconds = 240;   // the process's, its exit included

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

    std::mt19937 rng(61);
    studio_test::Watchdog watchdog("rounds of threads measuring the key", kWatchdogSeconds);
    std::vector<int> wrong(kThreads, 0);
    long long settled = -1;
    for (int round = 0; round < kRounds; ++round) {
        watchdog.At(round);
        {
            studio_test::HeapChurn churn(static_cast<unsigned>(round));
            studio_test::RunThreads(kThreads, rng, [&](int t) {
                if (!(MeasureKey(scene.yuyv, scene.width, scene.height) == expected)) ++wrong[t];
            });
        }
        studio_test::AllocateAndFree(rng);
        ASSERT_TRUE(studio_test::HeapsValid()) << "a heap is corrupt after round " << round;
        if (round == 4) settled = studio_test::CrtHeapBytesInUse();
    }
    const long long end = studio_test::CrtHeapBytesInUse();
    std::printf("C runtime heap in use after round 4: %lld bytes, at the end: %lld\n", settled, end);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t << " of the rounds";
    // The heap holds no more however many threads ended.
    EXPECT_LT(end - settled, 16 * 1024) << "the heap grew from " << settled << " to " << end << " bytes over "
                                        << (kRounds - 5) * kThreads << " threads";
}

TEST(EngineCallerThreadsEnd, RoundsOfThreadsMeasuringTheKey) {
    const studio_test::ChildRun run = studio_test::RunThisProgram(
        "--gtest_also_run_disabled_tests --gtest_filter=Rounds.DISABLED_ThreadsMeasuringTheKey", kProcessSeconds);
    EXPECT_TRUE(run.Passed()) << run.Describe();
}

}  // namespace
}  // namespace vistamat_test

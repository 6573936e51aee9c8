// The library loaded as a caller loads it, used by caller threads that come and
// go: rounds of several threads, each calling every export that takes a
// temporary picture on pictures of its own and then ending, in any order, while
// another thread allocates. Between rounds the main thread allocates and frees
// and validates the heaps; at the end the process leaves through its normal
// exit. Each case runs in a process of its own with a time limit on its whole
// life, with exitdll called (between rounds and by a thread in the middle of its
// calls) or never.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "qelcutdisp.h"
#include "test_buffers.h"
#include "thread_rounds.h"

namespace {

constexpr int kRounds = 150;
constexpr int kThreads = 4;
constexpr int kCallsEach = 3;
constexpr int kRoundSeconds = 60;     // a round's own limit, naming the round that hangs
constexpr int kProcessSeconds = 280;  // the process's, its exit included (two fit in the test's time)

// One thread's pictures: sizes from 64 x 48 to about 90 x 70, odd ones among them.
struct Pictures {
    int w = 0, h = 0;
    std::vector<std::uint8_t> image, background, frames, person;
};

Pictures MakePictures(int w, int h, std::mt19937& rng) {
    Pictures p;
    p.w = w;
    p.h = h;
    const std::size_t pixels = static_cast<std::size_t>(w) * h;
    p.image = imaging_test::RandomBytes(pixels * 3, rng);
    p.background = imaging_test::RandomBytes(pixels * 3, rng);
    p.frames = imaging_test::RandomBytes(pixels * 3 * 7, rng);
    p.person = imaging_test::RandomBytes(pixels * 4, rng);
    return p;
}

// Every export that takes a temporary picture.
const std::vector<std::function<void(Pictures&)>>& TemporaryTakers() {
    static const std::vector<std::function<void(Pictures&)>> calls = {
        [](Pictures& p) { LiveSoulOut(p.image.data(), p.person.data(), p.w, p.h, 1.3, 200); },
        [](Pictures& p) { SetRepeatResize(p.image.data(), p.w, p.h, 1.4); },
        [](Pictures& p) { SetGrayBack(p.image.data(), p.background.data(), p.w, p.h); },
        [](Pictures& p) { SetMulScreen(p.image.data(), p.w, p.h, 4); },
        [](Pictures& p) { SetGhostImage(p.image.data(), p.frames.data(), p.w, p.h, 7); },
        [](Pictures& p) { SetBinaryImage(p.image.data(), p.w, p.h); },
    };
    return calls;
}

// A thread's calls: every export kCallsEach times, starting at export `first`;
// with `exitMidway` it calls exitdll after the first half.
void CallEveryTaker(Pictures& p, std::size_t first, bool exitMidway) {
    const auto& calls = TemporaryTakers();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (exitMidway && i == calls.size() / 2) exitdll();
        for (int k = 0; k < kCallsEach; ++k) calls[(first + i) % calls.size()](p);
    }
}

struct Case {
    const char* name;
    bool exitdll;
};

void RunCase(const Case& c) {
    std::mt19937 rng(c.exitdll ? 61 : 16);
    // The picture sets the threads take in turn, with the results of their calls
    // made on this thread first.
    const int sizes[][2] = {{64, 48}, {90, 70}, {77, 53}, {65, 49}, {89, 64}, {72, 70}, {80, 51}, {67, 66}};
    std::vector<Pictures> inputs, expected;
    for (const auto& s : sizes) {
        inputs.push_back(MakePictures(s[0], s[1], rng));
        expected.push_back(inputs.back());
        CallEveryTaker(expected.back(), (inputs.size() - 1) % TemporaryTakers().size(), false);
    }
    if (c.exitdll) exitdll();

    std::vector<int> wrong(inputs.size(), 0);
    const studio_test::RoundsResult result = studio_test::RunRounds(
        {c.name, kRounds, kThreads, c.exitdll ? 7u : 8u, kRoundSeconds, 9},
        [&](int round, int t) {
            const std::size_t set = static_cast<std::size_t>(round * kThreads + t) % inputs.size();
            Pictures p = inputs[set];
            CallEveryTaker(p, set % TemporaryTakers().size(), c.exitdll && t == round % kThreads && round % 3 == 0);
            if (p.image != expected[set].image) ++wrong[set];  // each set is one thread's in a round
        },
        [&](int round) {
            if (c.exitdll && (round % 2 == 1 || round == kRounds - 1)) exitdll();
        });
    ASSERT_EQ(result.corruptAfterRound, -1) << "a heap is corrupt after round " << result.corruptAfterRound;
    std::printf("%s\n", result.DescribeGrowth().c_str());
    for (std::size_t s = 0; s < wrong.size(); ++s) EXPECT_EQ(wrong[s], 0) << "picture set " << s;
    // After the first rounds the heap holds no more however many threads ended:
    // without exitdll the library keeps a few blocks (at most 8) of these
    // pictures' size (below 64 KB each), with it none.
    EXPECT_LT(result.Growth(), c.exitdll ? 16 * 1024 : 8 * 64 * 1024) << result.DescribeGrowth();
}

// The cases as the child processes run them.
TEST(Rounds, DISABLED_WithExitdll) { RunCase({"rounds of threads calling the exports and exitdll", true}); }
TEST(Rounds, DISABLED_WithoutExitdll) { RunCase({"rounds of threads calling the exports", false}); }

TEST(CallerThreadsEnd, WithExitdll) {
    const studio_test::ChildRun run = studio_test::RunThisProgram("Rounds.DISABLED_WithExitdll", kProcessSeconds);
    EXPECT_TRUE(run.Passed()) << run.Describe();
}
TEST(CallerThreadsEnd, WithoutExitdll) {
    const studio_test::ChildRun run = studio_test::RunThisProgram("Rounds.DISABLED_WithoutExitdll", kProcessSeconds);
    EXPECT_TRUE(run.Passed()) << run.Describe();
}

}  // namespace

// How Open retries a media player that is busy switching items.
#include <gtest/gtest.h>

#include <vector>

#include "start_attempts.h"

namespace {

struct Case {
    const char* name;
    std::vector<int> results;  // start_editor's answers in turn (the last one repeats)
    int calls;                 // attempts made
    int waits;                 // 100 ms pauses taken
    int result;
    int failures;
};

// The failures column counts the non-zero answers, so {-4, -1} gives 2. For {-4}, 31 calls have 30
// gaps between them and the first gap has no pause, which leaves 29 waits.
TEST(StartAttempts, RetriesOnlyWhileBusyAndGivesUpAfterThirtyOneCalls) {
    const Case cases[] = {
        {"started at once", {0}, 1, 0, 0, 0},
        {"other error at once", {-1}, 1, 0, -1, 1},
        {"first retry follows at once", {-4, 0}, 2, 0, 0, 1},
        {"later retries after a pause", {-4, -4, -4, 0}, 4, 2, 0, 3},
        {"error after busy, after a pause", {-4, -1}, 2, 1, -1, 2},
        {"busy for good", {-4}, 31, 29, -4, 31},
    };
    for (const Case& c : cases) {
        int calls = 0;
        // The pauses are recorded, not slept, so the 29 waits of the longest case cost no time.
        std::vector<DWORD> waits;
        int failures = 0;
        const int result = RunStartAttempts(
            failures,
            [&] {
                // The index stops at the last entry while calls goes on counting; a case therefore
                // needs at least one result, since size() - 1 would wrap on an empty vector.
                const size_t i = std::min(size_t(calls++), c.results.size() - 1);
                return c.results[i];
            },
            [&](DWORD ms) { waits.push_back(ms); });
        EXPECT_EQ(c.calls, calls) << c.name;
        EXPECT_EQ(std::vector<DWORD>(size_t(c.waits), 100), waits) << c.name;
        EXPECT_EQ(c.result, result) << c.name;
        EXPECT_EQ(c.failures, failures) << c.name;
    }
}

}  // namespace

// Rounds of caller threads that use a library and then end, for the tests of
// the libraries that keep memory between calls. A library that runs code of its
// own when a caller's thread ends can corrupt the heap there; under Wine a
// fault in that code is swallowed by the loader and can leave a heap's lock held
// by the thread that ended, so that the next allocation anywhere waits forever.
// These helpers make such faults show: the threads end in any order while
// another thread allocates, the heaps are validated after every round, a
// watchdog ends a process whose round stops (a hang stops a round; a busy
// machine only makes every round slower) with a message naming the round, and
// the rounds run in a process of their own whose whole life, its exit included,
// has a time limit.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace studio_test {

struct RoundsOptions {
    const char* what = "rounds of threads";  // for the watchdog's message
    int rounds = 0;
    int threads = 0;
    unsigned seed = 0;
    int roundSeconds = 0;     // the process is ended when one round takes longer
    int settleRound = 0;      // the heap in use is measured after this round and at the end
};

struct RoundsResult {
    int corruptAfterRound = -1;  // the round after which a heap was found corrupt (the rounds stopped)
    long long settledBytes = 0;  // the C runtime heap's bytes in use after the settle round
    long long endBytes = 0;      // and after the last round
    int threadsSince = 0;        // threads that ended in between

    long long Growth() const { return endBytes - settledBytes; }
    std::string DescribeGrowth() const;
};

// Runs the rounds. In each, `threads` threads (std::thread, as callers make
// them) run work(round, index) and are joined in a random order while another
// thread allocates and frees; then this thread allocates and frees, runs
// afterRound(round) (when given) and validates every heap of the process. The
// heap that the DLLs' malloc shares with the program is measured after the
// settle round and after the last one.
RoundsResult RunRounds(const RoundsOptions& options, const std::function<void(int round, int thread)>& work,
                       const std::function<void(int round)>& afterRound = nullptr);

// How a run of this program in a process of its own went.
struct ChildRun {
    bool exited = false;  // within the time limit (else it was ended)
    DWORD exitCode = 0;
    std::string output;   // standard output and error
    // Exited with 0 after gtest reported its one test passed. Under Wine a crash
    // can end a process with 0, so the exit code alone does not tell.
    bool Passed() const { return exited && exitCode == 0 && output.find("[  PASSED  ] 1 test.") != std::string::npos; }
    // How it ended and its output, for a failure's message.
    std::string Describe() const;
};

// Runs this program again with the gtest filter `test` (typically a disabled
// case, which the child is told to run) and waits at most `seconds` for the
// process to end, its exit included; then ends it. The child gets no
// GTEST_OUTPUT: its report would replace this program's.
ChildRun RunThisProgram(const std::string& test, int seconds);

}  // namespace studio_test

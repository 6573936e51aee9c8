// Rounds of caller threads that use a library and then end, for the tests of
// the libraries that keep memory between calls. A library that runs code of its
// own when a caller's thread ends can corrupt the heap there; under Wine a
// fault in that code is swallowed by the loader and can leave a heap's lock held
// by the thread that ended, so that the next allocation anywhere waits forever.
// These helpers make such faults show: the threads end in any order while
// another thread allocates, the heaps are validated after every round, a
// watchdog ends a hung process with a message naming the round, and the rounds
// run in a process of their own whose whole life, its exit included, has a time
// limit.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <random>
#include <string>
#include <thread>

namespace studio_test {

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

// Runs this program again with `arguments` (a gtest filter naming one case,
// typically a disabled one, with --gtest_also_run_disabled_tests) and waits at
// most `seconds` for the process to end, its exit included; then ends it. The
// child gets no GTEST_OUTPUT: its report would replace this program's.
ChildRun RunThisProgram(const std::string& arguments, int seconds);

// Ends the process with exit code 3 and a message on standard error when it is
// not dismissed (destroyed) within `seconds`. It allocates nothing when it
// fires: a heap's lock may be what holds the process.
class Watchdog {
public:
    Watchdog(const char* what, int seconds);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // The round the process is in, for the message.
    void At(int round) { round_.store(round); }

private:
    static DWORD WINAPI Watch(void* self);

    const char* what_;
    DWORD milliseconds_;
    std::atomic<int> round_{-1};
    HANDLE dismissed_ = nullptr;
    HANDLE thread_ = nullptr;
};

// Allocates and frees blocks of many sizes on a thread of its own (with malloc,
// new and the process heap) until destroyed, as a program's other threads do
// while a caller's threads end.
class HeapChurn {
public:
    explicit HeapChurn(unsigned seed);
    ~HeapChurn();
    HeapChurn(const HeapChurn&) = delete;
    HeapChurn& operator=(const HeapChurn&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Allocates and frees blocks of many sizes on the calling thread.
void AllocateAndFree(std::mt19937& rng);

// Every heap of the process validated; false when one is corrupt.
bool HeapsValid();

// The bytes that the C runtime's heap holds in use: the heap that the DLLs'
// malloc shares with the program.
long long CrtHeapBytesInUse();

// Starts `count` threads (std::thread, as callers make them) running
// work(index), and joins them in an order drawn from `rng`.
void RunThreads(int count, std::mt19937& rng, const std::function<void(int)>& work);

}  // namespace studio_test

#include "thread_rounds.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace studio_test {
namespace {

// Appends text or a decimal number to a fixed buffer (no heap, no locale).
struct Line {
    char text[256];
    std::size_t length = 0;
    void Add(const char* s) {
        while (*s && length + 1 < sizeof text) text[length++] = *s++;
    }
    void Add(long long v) {
        char digits[24];
        int n = 0;
        const bool negative = v < 0;
        unsigned long long u = negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        do {
            digits[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        if (negative) Add("-");
        while (n && length + 1 < sizeof text) text[length++] = digits[--n];
    }
};

// Ends the process with exit code 3 and a message on standard error when one
// round takes longer than its time, until dismissed (destroyed). It allocates
// nothing when it fires: a heap's lock may be what holds the process.
class Watchdog {
public:
    Watchdog(const char* what, int seconds) : what_(what), milliseconds_(static_cast<ULONGLONG>(seconds) * 1000) {
        dismissed_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, &Watchdog::Watch, this, 0, nullptr);
    }
    ~Watchdog() {
        SetEvent(dismissed_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        CloseHandle(dismissed_);
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // The round the process starts now: its time begins.
    void At(int round) {
        roundStart_.store(GetTickCount64());
        round_.store(round);
    }

private:
    static DWORD WINAPI Watch(void* self) {
        Watchdog* w = static_cast<Watchdog*>(self);
        while (WaitForSingleObject(w->dismissed_, 500) != WAIT_OBJECT_0)
            if (GetTickCount64() - w->roundStart_.load() > w->milliseconds_) w->Fire();
        return 0;
    }

    void Fire() {
        Line line;
        line.Add("watchdog: ");
        line.Add(what_);
        line.Add(": round ");
        line.Add(static_cast<long long>(round_.load()));
        line.Add(" did not finish within ");
        line.Add(static_cast<long long>(milliseconds_ / 1000));
        line.Add(" s (hung); ending the process\n");
        DWORD written;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.text, static_cast<DWORD>(line.length), &written, nullptr);
        TerminateProcess(GetCurrentProcess(), 3);
    }

    const char* what_;
    ULONGLONG milliseconds_;
    std::atomic<int> round_{-1};
    std::atomic<ULONGLONG> roundStart_{GetTickCount64()};
    HANDLE dismissed_ = nullptr;
    HANDLE thread_ = nullptr;
};

// Allocates and frees blocks of many sizes (with malloc, new and the process
// heap) on the calling thread, small ones most of all: the size of the blocks
// that hold a thread's TLS.
void AllocateAndFree(std::mt19937& rng) {
    std::vector<void*> blocks;
    std::vector<std::unique_ptr<char[]>> arrays;
    std::uniform_int_distribution<int> size(1, 96 * 1024);
    for (int i = 0; i < 48; ++i) {
        const int n = i % 8 == 0 ? size(rng) : size(rng) % 256 + 1;
        void* p = std::malloc(static_cast<std::size_t>(n));
        if (p) std::memset(p, i, static_cast<std::size_t>(n));
        blocks.push_back(p);
        arrays.emplace_back(new char[static_cast<std::size_t>(n % 512 + 1)]);
        if (i % 3 == 2) {
            std::free(blocks[blocks.size() / 2]);
            blocks[blocks.size() / 2] = nullptr;
        }
    }
    HANDLE heap = GetProcessHeap();
    for (int i = 0; i < 8; ++i) HeapFree(heap, 0, HeapAlloc(heap, 0, static_cast<SIZE_T>(size(rng) % 4096 + 1)));
    std::shuffle(blocks.begin(), blocks.end(), rng);
    for (void* p : blocks) std::free(p);
}

// AllocateAndFree on a thread of its own until destroyed, as a program's other
// threads do while a caller's threads end.
class HeapChurn {
public:
    explicit HeapChurn(unsigned seed) {
        thread_ = std::thread([this, seed] {
            std::mt19937 rng(seed);
            while (!stop_.load()) AllocateAndFree(rng);
        });
    }
    ~HeapChurn() {
        stop_.store(true);
        thread_.join();
    }
    HeapChurn(const HeapChurn&) = delete;
    HeapChurn& operator=(const HeapChurn&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

bool HeapsValid() {
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    for (DWORD i = 0; i < count && i < 64; ++i)
        if (!HeapValidate(heaps[i], 0, nullptr)) return false;
    return true;
}

// The bytes that the C runtime's heap holds in use: the heap that the DLLs'
// malloc shares with the program.
long long CrtHeapBytesInUse() {
    HANDLE heap = reinterpret_cast<HANDLE>(_get_heap_handle());
    long long bytes = 0;
    if (!HeapLock(heap)) return -1;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry))
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += static_cast<long long>(entry.cbData);
    HeapUnlock(heap);
    return bytes;
}

}  // namespace

std::string RoundsResult::DescribeGrowth() const {
    return "the C runtime's heap held " + std::to_string(settledBytes) + " bytes in use after the first rounds and " +
           std::to_string(endBytes) + " at the end, " + std::to_string(threadsSince) + " threads later";
}

RoundsResult RunRounds(const RoundsOptions& options, const std::function<void(int round, int thread)>& work,
                       const std::function<void(int round)>& afterRound) {
    RoundsResult result;
    std::mt19937 rng(options.seed);
    Watchdog watchdog(options.what, options.roundSeconds);
    for (int round = 0; round < options.rounds; ++round) {
        watchdog.At(round);
        {
            HeapChurn churn(options.seed + static_cast<unsigned>(round));
            std::vector<std::thread> threads;
            for (int t = 0; t < options.threads; ++t) threads.emplace_back(work, round, t);
            std::shuffle(threads.begin(), threads.end(), rng);
            for (std::thread& t : threads) t.join();
        }
        AllocateAndFree(rng);
        if (afterRound) afterRound(round);
        if (!HeapsValid()) {
            result.corruptAfterRound = round;
            return result;
        }
        if (round == options.settleRound) result.settledBytes = CrtHeapBytesInUse();
        if (round > options.settleRound) result.threadsSince += options.threads;
    }
    result.endBytes = CrtHeapBytesInUse();
    return result;
}

std::string ChildRun::Describe() const {
    std::string how = exited ? "exited with code " + std::to_string(exitCode) : "did not end within its time limit";
    return "the process " + how + "; its output:\n" + output;
}

ChildRun RunThisProgram(const std::string& test, int seconds) {
    ChildRun run;
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::string arguments = " --gtest_also_run_disabled_tests --gtest_filter=" + test;
    std::wstring command = L"\"" + std::wstring(path) + L"\"" + std::wstring(arguments.begin(), arguments.end());

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    // The environment is copied at creation: clear GTEST_OUTPUT for the child only.
    // Children started from several threads at once take turns here, so that
    // none is started while another thread has the variable put back.
    static std::mutex starting;
    std::unique_lock<std::mutex> turn(starting);
    wchar_t report[1024];
    const DWORD reportLength = GetEnvironmentVariableW(L"GTEST_OUTPUT", report, 1024);
    SetEnvironmentVariableW(L"GTEST_OUTPUT", nullptr);
    const BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                        &process);
    if (reportLength > 0 && reportLength < 1024) SetEnvironmentVariableW(L"GTEST_OUTPUT", report);
    turn.unlock();
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        run.output = "the program could not be started again";
        return run;
    }
    // The output is read while the child runs (a full pipe would stop it), by
    // polling: a process the child started may hold the pipe open after it ended.
    auto drain = [&] {
        char buffer[4096];
        DWORD available = 0, got = 0;
        while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
               ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
            run.output.append(buffer, got);
    };
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    for (;;) {
        drain();
        if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) {
            run.exited = true;
            break;
        }
        if (GetTickCount64() > deadline) break;
    }
    if (!run.exited) TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    drain();
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(readEnd);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

}  // namespace studio_test

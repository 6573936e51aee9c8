// Exports under a short heap: a temporary picture or a resize table that cannot
// be had leaves the caller's picture as it was, and nothing is thrown. And the
// temporary pictures kept between calls: a few blocks for the calls of every
// thread, grown for a larger picture, freed by exitdll, and calls on several
// threads at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <random>
#include <vector>

#include "core/aligned_buffer.h"
#include "exports/temporary_pool.h"
#include "qelcutdisp.h"
#include "test_buffers.h"

using qelcutdisp::g_heapHooks;
using qelcutdisp::HeapHooks;

namespace {

int g_allocations = 0, g_failAt = 0;

void* FailingAllocate(std::size_t n) { return ++g_allocations == g_failAt ? nullptr : std::malloc(n); }
void* FailingAllocateZeroed(std::size_t n, std::size_t size) {
    return ++g_allocations == g_failAt ? nullptr : std::calloc(n, size);
}

class ShortHeap : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_heapHooks;
        g_heapHooks.allocate = FailingAllocate;
        g_heapHooks.allocateZeroed = FailingAllocateZeroed;
    }
    void TearDown() override { g_heapHooks = saved_; }
    HeapHooks saved_;
};

}  // namespace

TEST_F(ShortHeap, EveryAllocatingExportLeavesThePictureUnchanged) {
    std::mt19937 rng(99);
    const int w = 40, h = 24;
    const auto background = imaging_test::RandomBytes(static_cast<std::size_t>(w * h * 3), rng);
    const auto frames = imaging_test::RandomBytes(static_cast<std::size_t>(w * h * 3 * 7), rng);
    const auto person = imaging_test::RandomBytes(static_cast<std::size_t>(w * h * 4), rng);
    const std::vector<std::function<void(unsigned char*)>> effects = {
        [&](unsigned char* p) { SetBinaryImage(p, w, h); },
        [&](unsigned char* p) { SetRepeatResize(p, w, h, 1.5); },
        [&](unsigned char* p) { SetGrayBack(p, background.data(), w, h); },
        [&](unsigned char* p) { SetMulScreen(p, w, h, 4); },
        [&](unsigned char* p) { SetGhostImage(p, frames.data(), w, h, 7); },
        [&](unsigned char* p) { LiveSoulOut(p, person.data(), w, h, 1.5, 255); },
    };
    for (std::size_t e = 0; e < effects.size(); ++e) {
        // The first allocation is the export's temporary picture, the next ones
        // the resize's tables and row buffers.
        for (g_failAt = 1; g_failAt <= 7; ++g_failAt) {
            exitdll();  // no kept temporary picture: the first allocation is it
            g_allocations = 0;
            auto image = imaging_test::RandomBytes(static_cast<std::size_t>(w * h * 3), rng);
            const auto before = image;
            effects[e](image.data());
            if (g_allocations >= g_failAt) {
                EXPECT_EQ(image, before) << "effect " << e << " failing allocation " << g_failAt;
            }
        }
    }
}

namespace {

// Counts the blocks of at least a picture's size that the heap hands out and
// takes back, by address. With g_holdUntil set, a thread that gets one waits
// (up to a few seconds) until that many have been handed out: the threads then
// hold their blocks at once.
std::mutex g_blocksLock;
std::map<void*, std::size_t> g_bigBlocks;
std::atomic<int> g_bigAllocations{0}, g_bigReleases{0}, g_holdUntil{0};
constexpr std::size_t kBig = 40 * 24 * 3;

void* CountingAllocate(std::size_t n) {
    void* p = std::malloc(n);
    if (p && n >= kBig) {
        {
            std::lock_guard<std::mutex> guard(g_blocksLock);
            g_bigBlocks[p] = n;
            ++g_bigAllocations;
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (g_bigAllocations < g_holdUntil && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    }
    return p;
}
void CountingRelease(void* p) {
    {
        std::lock_guard<std::mutex> guard(g_blocksLock);
        if (g_bigBlocks.erase(p)) ++g_bigReleases;
    }
    std::free(p);
}

class KeptTemporaries : public ::testing::Test {
protected:
    void SetUp() override {
        exitdll();
        saved_ = g_heapHooks;
        g_heapHooks.allocate = CountingAllocate;
        g_heapHooks.release = CountingRelease;
        g_bigAllocations = 0;
        g_bigReleases = 0;
        g_holdUntil = 0;
    }
    void TearDown() override {
        exitdll();
        g_heapHooks = saved_;
    }
    HeapHooks saved_;
};

}  // namespace

TEST_F(KeptTemporaries, AreKeptBetweenCallsGrownAndFreedByExitdll) {
    std::mt19937 rng(5);
    const int w = 40, h = 24;
    auto image = imaging_test::RandomBytes(static_cast<std::size_t>(w * h * 3), rng);
    auto person = imaging_test::RandomBytes(static_cast<std::size_t>(w * h * 4), rng);
    SetRepeatResize(image.data(), w, h, 1.3);
    EXPECT_EQ(g_bigAllocations, 1);
    for (int i = 0; i < 5; ++i) SetRepeatResize(image.data(), w, h, 1.3);
    SetBinaryImage(image.data(), w, h);  // smaller: the same block
    EXPECT_EQ(g_bigAllocations, 1);
    EXPECT_EQ(g_bigReleases, 0);
    LiveSoulOut(image.data(), person.data(), w, h, 1.3, 200);  // two 4-byte pictures: grown
    EXPECT_EQ(g_bigAllocations, 2);
    EXPECT_EQ(g_bigReleases, 1);
    SetRepeatResize(image.data(), w, h, 1.3);
    EXPECT_EQ(g_bigAllocations, 2);
    exitdll();
    EXPECT_EQ(g_bigReleases, 2);
    SetRepeatResize(image.data(), w, h, 1.3);  // taken afresh after exitdll
    EXPECT_EQ(g_bigAllocations, 3);
}

TEST_F(KeptTemporaries, ServeTheNextThreadAndStayFewHoweverManyThreadsEnd) {
    std::mt19937 rng(6);
    const int w = 40, h = 24;
    // Threads one after another: the first one's block serves them all.
    for (int i = 0; i < 20; ++i) {
        auto image = imaging_test::RandomBytes(static_cast<std::size_t>(w * h * 3), rng);
        std::thread([&] { SetRepeatResize(image.data(), w, h, 1.3); }).join();
    }
    EXPECT_EQ(g_bigAllocations, 1);
    EXPECT_EQ(g_bigReleases, 0);
    // More threads at once than blocks are kept: each holds a block of its own,
    // and as they end the library keeps kKeptTemporaries of them.
    exitdll();
    constexpr int kAtOnce = qelcutdisp::kKeptTemporaries + 4;
    g_bigAllocations = 0;
    g_bigReleases = 0;
    g_holdUntil = kAtOnce;
    std::vector<std::vector<std::uint8_t>> images;
    for (int t = 0; t < kAtOnce; ++t) images.push_back(imaging_test::RandomBytes(static_cast<std::size_t>(w * h * 3), rng));
    std::vector<std::thread> threads;
    for (int t = 0; t < kAtOnce; ++t) threads.emplace_back([&, t] { SetRepeatResize(images[t].data(), w, h, 1.3); });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(g_bigAllocations, kAtOnce);
    EXPECT_EQ(g_bigReleases, kAtOnce - qelcutdisp::kKeptTemporaries);
    exitdll();
    EXPECT_EQ(g_bigReleases, kAtOnce);
}

TEST(ThreadTemporaries, CallsOnSeveralThreadsGiveTheOneThreadResults) {
    std::mt19937 rng(7);
    const int w = 96, h = 64, threads = 4, rounds = 20;
    const auto person = imaging_test::RandomBytes(static_cast<std::size_t>(w * h * 4), rng);
    std::vector<std::vector<std::uint8_t>> pictures, expected;
    for (int t = 0; t < threads; ++t) {
        pictures.push_back(imaging_test::RandomBytes(static_cast<std::size_t>(w * h * 3), rng));
        auto result = pictures.back();
        for (int r = 0; r < rounds; ++r) {
            SetRepeatResize(result.data(), w, h, 1.0 + 0.1 * t);
            LiveSoulOut(result.data(), person.data(), w, h, 1.2, 180 + t);
        }
        expected.push_back(result);
    }
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int r = 0; r < rounds; ++r) {
                SetRepeatResize(pictures[t].data(), w, h, 1.0 + 0.1 * t);
                LiveSoulOut(pictures[t].data(), person.data(), w, h, 1.2, 180 + t);
                if (t == 0 && r % 5 == 0) exitdll();  // frees the others' blocks as their calls end
            }
        });
    for (auto& worker : workers) worker.join();
    for (int t = 0; t < threads; ++t) EXPECT_EQ(pictures[t], expected[t]) << "thread " << t;
}

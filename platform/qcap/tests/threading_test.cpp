// The layer's thread machinery: the callback gate, the paced loop and the
// DirectShow worker thread.
#include "callback_gate.h"
#include "dshow/com_worker.h"
#include "paced_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace qcap {
namespace {

using namespace std::chrono_literals;

// The producer stays inside its delivery for 300 ms while the test closes the gate. If Close
// returned early, finished would still be false at the check.
TEST(CallbackGate, CloseWaitsForTheDeliveryUnderWay) {
    CallbackGate gate;
    gate.Open();
    std::atomic<bool> entered{false}, finished{false};
    std::thread producer([&] {
        gate.Pass([&] {
            entered = true;
            std::this_thread::sleep_for(300ms);
            finished = true;
        });
    });
    while (!entered) std::this_thread::sleep_for(1ms);
    gate.Close();
    EXPECT_TRUE(finished);
    bool ran = false;
    // A closed gate must both report false and leave the callable unrun; opening it again restores
    // both.
    EXPECT_FALSE(gate.Pass([&] { ran = true; }));
    EXPECT_FALSE(ran);
    producer.join();
    gate.Open();
    EXPECT_TRUE(gate.Pass([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST(PacedLoop, TicksAtItsRateAndStopsWhenTold) {
    PacedLoop loop;
    std::atomic<int> ticks{0};
    const auto start = std::chrono::steady_clock::now();
    // The limit of 1000 ticks lies far beyond what the test waits for, so it is Stop that ends
    // this loop.
    loop.Start(50ms, [&] { return ++ticks < 1000; });
    while (ticks < 11) std::this_thread::sleep_for(1ms);
    // Ten intervals passed before tick 11; never faster than the rate.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 500ms);
    loop.Stop();
    const int after_stop = ticks;
    // Three intervals long, so a loop still running would add ticks.
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(ticks, after_stop);
}

TEST(PacedLoop, TickReturningFalseEndsTheLoopAndStartRunsAgain) {
    PacedLoop loop;
    std::atomic<int> ticks{0};
    // Ticks 1 and 2 return true and tick 3 returns false. The 50 ms sleep below then leaves time
    // for many unwanted ticks to show.
    loop.Start(1ms, [&] { return ++ticks < 3; });
    while (ticks < 3) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(ticks, 3);
    // Starts again without a Stop in between, as a loop that ended by itself must allow. The
    // counter carries on, so tick 4 continues and tick 5 ends it.
    loop.Start(1ms, [&] { return ++ticks < 5; });
    while (ticks < 5) std::this_thread::sleep_for(1ms);
    loop.Stop();
    EXPECT_EQ(ticks, 5);
}

TEST(ComWorker, TasksRunInOrderOnOneThreadOfItsOwn) {
    ComWorker worker;
    ASSERT_TRUE(worker.Ready());
    DWORD first = 0, second = 0;
    std::vector<int> order;
    // Post is not waited for, yet its task must come before the later Call. The vector has no
    // lock: the tasks share one thread, and the test reads it only after the last Call returns.
    worker.Post([&] { order.push_back(1); });
    ASSERT_TRUE(worker.Call([&] {
        first = GetCurrentThreadId();
        order.push_back(2);
    }));
    worker.Call([&] {
        second = GetCurrentThreadId();
        // A call made on the worker itself runs at once.
        worker.Call([&] { order.push_back(3); });
    });
    EXPECT_NE(first, GetCurrentThreadId());
    EXPECT_EQ(first, second);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(ComWorker, TasksRunWhileAModalWindowIsOpenAndClosingEndsIt) {
    // Declared outside the block because the worker's task writes it while the worker is being
    // destroyed.
    std::atomic<bool> box_returned{false};
    {
        ComWorker worker;
        ASSERT_TRUE(worker.Ready());
        // A modal window on the worker, like a driver's property page.
        worker.Post([&] {
            MessageBoxW(nullptr, L"modal", L"qcap worker test", MB_OKCANCEL);
            box_returned = true;
        });
        // The box opens on another thread, so the test polls for its title; the limit makes a
        // missing box fail the test rather than hang it.
        const auto give_up = std::chrono::steady_clock::now() + 20s;
        while (!FindWindowW(nullptr, L"qcap worker test") && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(10ms);
        ASSERT_NE(FindWindowW(nullptr, L"qcap worker test"), nullptr);
        bool ran = false;
        // The first task is still inside MessageBoxW, so this one can run only from the box's own
        // message loop. That box_returned is still false proves the nesting.
        EXPECT_TRUE(worker.Call([&] { ran = true; }));
        EXPECT_TRUE(ran);
        EXPECT_FALSE(box_returned);
    }  // the destructor closes the window and joins
    EXPECT_TRUE(box_returned);
}

}  // namespace
}  // namespace qcap

/*
 * Runs a tick function on its own thread against an advancing due time, so the length of a tick
 * does not add to the interval.
 */
#include "paced_loop.h"

namespace qcap {

void PacedLoop::Start(std::chrono::nanoseconds interval, Tick tick) {
    Stop();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = false;
    }
    thread_ = std::thread([this, interval, tick = std::move(tick)] { Run(interval, tick); });
}

// Sets the flag under the mutex so the loop cannot miss the wake-up between its check and its
// wait. The tick must not call this, as a thread cannot join itself.
void PacedLoop::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void PacedLoop::Run(std::chrono::nanoseconds interval, const Tick& tick) {
    using Clock = std::chrono::steady_clock;
    auto due = Clock::now();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
        }
        if (!tick()) return;
        due += interval;
        const auto now = Clock::now();
        // With a 40 ms interval, being over 160 ms late resets the schedule.
        if (now - due > 4 * interval) due = now;
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_until(lock, due, [this] { return stop_; })) return;
    }
}

}  // namespace qcap

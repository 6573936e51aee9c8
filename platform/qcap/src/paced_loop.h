// A thread that calls a tick function at a steady rate (a test device's clock).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qcap {

class PacedLoop {
public:
    using Tick = std::function<bool()>;  // false ends the loop

    PacedLoop() = default;
    PacedLoop(const PacedLoop&) = delete;
    PacedLoop& operator=(const PacedLoop&) = delete;
    ~PacedLoop() { Stop(); }

    // Starts the thread (after joining a loop that ended by itself). The first
    // tick runs at once, tick n at start + n * interval; a loop that falls more
    // than a few ticks behind continues from the present instead of catching up.
    void Start(std::chrono::nanoseconds interval, Tick tick);

    // Ends the loop and joins its thread.
    void Stop();

private:
    void Run(std::chrono::nanoseconds interval, const Tick& tick);

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace qcap

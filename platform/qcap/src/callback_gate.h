// Lets deliveries through while open; closing waits for the one under way, so
// that once Close returns no delivery runs until the next Open.
#pragma once

#include <condition_variable>
#include <mutex>

namespace qcap {

class CallbackGate {
public:
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
    }

    void Close() {
        std::unique_lock<std::mutex> lock(mutex_);
        open_ = false;
        idle_.wait(lock, [this] { return busy_ == 0; });
    }

    // Runs `deliver` when the gate is open; false when it is closed.
    template <typename Deliver>
    bool Pass(Deliver&& deliver) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!open_) return false;
            ++busy_;
        }
        struct Leave {
            CallbackGate* gate;
            ~Leave() {
                std::lock_guard<std::mutex> lock(gate->mutex_);
                if (--gate->busy_ == 0) gate->idle_.notify_all();
            }
        } leave{this};
        deliver();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable idle_;
    bool open_ = false;
    int busy_ = 0;
};

}  // namespace qcap

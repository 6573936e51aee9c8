// Work shared out over threads: a ParallelFor runs job(item) for every item in
// [0, count), on any threads in any order, and returns when all are done. The
// keyer's steps between its two passes hand it their rows of blocks.
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace vistamat {

using ParallelFor = std::function<void(int count, const std::function<void(int item)>& job)>;

// Rows of blocks (8 x 8 pixels) a chain's item takes (BandChain): one row's
// work is a few microseconds.
constexpr int kBlockRowsPerItem = 8;

// Every item on the calling thread, in order.
inline void RunSerially(int count, const std::function<void(int item)>& job) {
    for (int i = 0; i < count; ++i) job(i);
}

// Two independent steps side by side: the other step's first job, handed out
// by Along(), carries these items too (one job, one wait for both).
class SideBySide {
public:
    SideBySide(const ParallelFor& parallel, int count, std::function<void(int item)> job)
        : parallel_(parallel), count_(count), job_(std::move(job)) {}

    ParallelFor Along() {
        return [this](int count, const std::function<void(int item)>& other) {
            if (done_) return parallel_(count, other);
            done_ = true;
            parallel_(count_ + count, [&](int item) { item < count_ ? job_(item) : other(item - count_); });
        };
    }
    // Runs these items if no job of the other step carried them.
    void Finish() {
        if (!done_) parallel_(count_, job_);
        done_ = true;
    }

private:
    const ParallelFor& parallel_;
    const int count_;
    const std::function<void(int item)> job_;
    bool done_ = false;
};

// Steps that follow each other over the same bands (of rows, or of rows of
// blocks) without a barrier between them: a band's step starts as soon as the
// step before it is done on the bands within the step's reach (the rows around
// the band that it reads), however far the other bands have come. Every thread
// that calls Work takes the steps' bands in order, step after step: a band it
// waits for is always being worked on (never merely handed out), so any number
// of threads, in any order, finish the chain.
class BandChain {
public:
    // reach[s]: how many bands on either side step s reads of step s - 1's work
    // (reach[0] is not used). `bandsPerItem` bands make one item of a step (in
    // order, on one thread): bands of little work (a row of blocks) grouped so
    // that the hand-over and the waits do not outweigh the work.
    BandChain(int bands, std::vector<int> reach, int bandsPerItem = 1)
        : bands_(std::max(0, bands)),
          perItem_(std::max(1, bandsPerItem)),
          itemsPerStep_((bands_ + perItem_ - 1) / perItem_),
          reach_(std::move(reach)),
          done_(static_cast<size_t>(itemsPerStep_) * reach_.size()) {}

    int Items() const { return static_cast<int>(done_.size()); }

    // Runs run(step, band) for the items left; returns when none is left to take
    // (others may still be working on theirs).
    template <class Fn>
    void Work(const Fn& run) {
        for (;;) {
            const int item = next_.fetch_add(1, std::memory_order_relaxed);
            if (item >= Items()) return;
            const int step = item / itemsPerStep_, group = item % itemsPerStep_;
            if (step > 0) {
                // The items holding the bands within reach of this item's bands.
                const int reach = (reach_[static_cast<size_t>(step)] + perItem_ - 1) / perItem_;
                const size_t before = static_cast<size_t>(step - 1) * itemsPerStep_;
                for (int g = std::max(0, group - reach); g <= std::min(itemsPerStep_ - 1, group + reach); ++g)
                    while (!done_[before + g].load(std::memory_order_acquire)) std::this_thread::yield();
            }
            for (int band = group * perItem_; band < std::min(bands_, (group + 1) * perItem_); ++band) {
                if (BeforeStepHook()) BeforeStepHook()(step, band);
                run(step, band);
            }
            done_[static_cast<size_t>(item)].store(true, std::memory_order_release);
        }
    }

    // The whole chain by `parallel` (one taker per item: the spare ones find none left).
    template <class Fn>
    void Run(const ParallelFor& parallel, const Fn& run) {
        parallel(Items(), [&](int) { Work(run); });
    }

    // Tests only: called before each step of a band (to hold some bands back
    // and see that no band's step runs ahead of the bands within its reach).
    static void SetBeforeStepHook(void (*hook)(int step, int band)) { BeforeStepHook() = hook; }

private:
    static void (*&BeforeStepHook())(int step, int band) {
        static void (*hook)(int step, int band) = nullptr;
        return hook;
    }

    const int bands_, perItem_, itemsPerStep_;
    const std::vector<int> reach_;
    std::vector<std::atomic<bool>> done_;
    std::atomic<int> next_{0};
};

}  // namespace vistamat

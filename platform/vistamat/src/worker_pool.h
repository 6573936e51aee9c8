// The engine's worker threads. Run() splits a job into items that the workers and
// the calling thread take in turn, and returns when every item is done. Each
// thread has a slot number (0 for the caller) to pick its own scratch memory.
//
// A frame hands the pool dozens of short jobs in a row: between them the workers
// spin a little while before they sleep, and Run() waits only for the items, not
// for every worker to wake (a worker the machine has descheduled joins the next
// job, or none).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace vistamat {

class WorkerPool {
public:
    using Job = std::function<void(int item, int slot)>;

    WorkerPool();
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Starts `workers` threads (stopping the present ones first); 0 runs every job
    // on the calling thread.
    void Start(int workers);
    void Stop();
    int Workers() const { return static_cast<int>(threads_.size()); }
    // Number of slots a job may see: workers + the calling thread.
    int Slots() const { return Workers() + 1; }

    void Run(int items, const Job& job);

    // Tests only: called by a worker between joining a job and working on it,
    // where a late worker would meet the next job.
    void SetBeforeWorkHook(void (*hook)(int slot)) { beforeWork_ = hook; }

private:
    void WorkerLoop(int slot, unsigned seen);
    // Takes the current job's items until none is left.
    void Work(int slot);
    // Waits (spinning, then asleep) until the generation differs from `seen`
    // or the pool stops; returns false when it stops.
    bool AwaitJob(unsigned seen);

    struct Sync;
    Sync* sync_;
    std::vector<std::thread> threads_;
    const Job* job_ = nullptr;
    // The job's items, claimed one at a time: its generation, its item count and
    // the next item in one word, so that a worker still holding a finished job's
    // word can never claim an item of the next job from it.
    std::atomic<uint64_t> ticket_{0};
    std::atomic<int> done_{0};
    std::atomic<unsigned> generation_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<int> sleepers_{0};      // workers asleep (or going to sleep) on the wake condition
    std::atomic<bool> callerAsleep_{false};
    void (*beforeWork_)(int slot) = nullptr;
};

}  // namespace vistamat

// The engine's worker threads. Run() splits a job into items that the workers and
// the calling thread take in turn, and returns when every item is done. Each
// thread has a slot number (0 for the caller) to pick its own scratch memory.
#pragma once

#include <atomic>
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
    void Work(int slot);

    struct Sync;
    Sync* sync_;
    std::vector<std::thread> threads_;
    const Job* job_ = nullptr;
    int items_ = 0;
    std::atomic<int> next_{0};
    std::atomic<int> done_{0};
    unsigned generation_ = 0;
    int active_ = 0;  // workers still inside the current generation
    bool stopping_ = false;
    void (*beforeWork_)(int slot) = nullptr;
};

}  // namespace vistamat

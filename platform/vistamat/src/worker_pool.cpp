#include "worker_pool.h"

#include <windows.h>

namespace vistamat {

// Slim locks and condition variables: under Wine they wait in the kernel without
// a round trip to the server, which keeps a frame's hand-overs cheap.
struct WorkerPool::Sync {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;
    CONDITION_VARIABLE finished = CONDITION_VARIABLE_INIT;
};

WorkerPool::WorkerPool() : sync_(new Sync) {}

WorkerPool::~WorkerPool() {
    Stop();
    delete sync_;
}

void WorkerPool::Start(int workers) {
    Stop();
    // A new worker counts from the generation of its start: the jobs before it
    // (whose counts left it out) are not its own.
    AcquireSRWLockExclusive(&sync_->lock);
    stopping_ = false;
    const unsigned current = generation_;
    ReleaseSRWLockExclusive(&sync_->lock);
    for (int i = 0; i < workers; ++i) threads_.emplace_back(&WorkerPool::WorkerLoop, this, i + 1, current);
}

void WorkerPool::Stop() {
    if (threads_.empty()) return;
    AcquireSRWLockExclusive(&sync_->lock);
    stopping_ = true;
    ReleaseSRWLockExclusive(&sync_->lock);
    WakeAllConditionVariable(&sync_->wake);
    for (auto& t : threads_) t.join();
    threads_.clear();
}

void WorkerPool::Work(int slot) {
    for (;;) {
        const int item = next_.fetch_add(1, std::memory_order_relaxed);
        if (item >= items_) return;
        (*job_)(item, slot);
        done_.fetch_add(1, std::memory_order_release);
    }
}

void WorkerPool::WorkerLoop(int slot, unsigned seen) {
    AcquireSRWLockExclusive(&sync_->lock);
    for (;;) {
        while (!stopping_ && generation_ == seen) SleepConditionVariableSRW(&sync_->wake, &sync_->lock, INFINITE, 0);
        if (stopping_) break;
        seen = generation_;
        ReleaseSRWLockExclusive(&sync_->lock);
        if (beforeWork_) beforeWork_(slot);
        Work(slot);
        AcquireSRWLockExclusive(&sync_->lock);
        if (--active_ == 0) WakeConditionVariable(&sync_->finished);
    }
    ReleaseSRWLockExclusive(&sync_->lock);
}

void WorkerPool::Run(int items, const Job& job) {
    if (items <= 0) return;
    if (threads_.empty() || items == 1) {
        for (int i = 0; i < items; ++i) job(i, 0);
        return;
    }
    AcquireSRWLockExclusive(&sync_->lock);
    job_ = &job;
    items_ = items;
    next_.store(0, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    active_ = static_cast<int>(threads_.size());
    ++generation_;
    ReleaseSRWLockExclusive(&sync_->lock);
    WakeAllConditionVariable(&sync_->wake);
    Work(0);
    // Every worker leaves the generation before the job may go out of scope.
    AcquireSRWLockExclusive(&sync_->lock);
    while (active_ > 0) SleepConditionVariableSRW(&sync_->finished, &sync_->lock, INFINITE, 0);
    job_ = nullptr;
    ReleaseSRWLockExclusive(&sync_->lock);
}

}  // namespace vistamat

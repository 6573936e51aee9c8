#include "worker_pool.h"

#include <windows.h>

#include <algorithm>
#include <chrono>

namespace vistamat {
namespace {

// How long an idle thread spins before it sleeps: longer than the serial steps
// between a frame's jobs, far shorter than a frame. (Under Wine a sleeping
// thread takes tens of microseconds to wake, more on a busy machine.)
constexpr std::chrono::microseconds kWorkerSpin{300};
constexpr std::chrono::microseconds kCallerSpin{300};

constexpr int kCountBits = 20;
constexpr uint64_t kCountMask = (uint64_t{1} << kCountBits) - 1;
constexpr int kMaxItems = static_cast<int>(kCountMask);

uint64_t Ticket(unsigned generation, int items) {
    return (static_cast<uint64_t>(generation) << (2 * kCountBits)) | (static_cast<uint64_t>(items) << kCountBits);
}
int NextOf(uint64_t ticket) { return static_cast<int>(ticket & kCountMask); }
int ItemsOf(uint64_t ticket) { return static_cast<int>((ticket >> kCountBits) & kCountMask); }

// Spins until `ready()` holds or `budget` has passed; true when it holds.
template <class Ready>
bool SpinUntil(const Ready& ready, std::chrono::microseconds budget) {
    const auto end = std::chrono::steady_clock::now() + budget;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) return true;
            YieldProcessor();
        }
        if (std::chrono::steady_clock::now() >= end) return ready();
    }
}

}  // namespace

// Slim locks and condition variables for the sleeps: under Wine they wait in
// the kernel without a round trip to the server.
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
    stopping_.store(false);
    // A new worker waits for the job after the present one.
    const unsigned current = generation_.load();
    for (int i = 0; i < workers; ++i) threads_.emplace_back(&WorkerPool::WorkerLoop, this, i + 1, current);
}

void WorkerPool::Stop() {
    if (threads_.empty()) return;
    AcquireSRWLockExclusive(&sync_->lock);
    stopping_.store(true);
    ReleaseSRWLockExclusive(&sync_->lock);
    WakeAllConditionVariable(&sync_->wake);
    for (auto& t : threads_) t.join();
    threads_.clear();
}

bool WorkerPool::AwaitJob(unsigned seen) {
    auto ready = [&] { return stopping_.load(std::memory_order_acquire) || generation_.load() != seen; };
    if (!SpinUntil(ready, kWorkerSpin)) {
        // Counted as asleep before the last look: Run wakes the sleepers it sees,
        // and a worker counted after Run's look sees the new generation.
        AcquireSRWLockExclusive(&sync_->lock);
        sleepers_.fetch_add(1);
        while (!ready()) SleepConditionVariableSRW(&sync_->wake, &sync_->lock, INFINITE, 0);
        sleepers_.fetch_sub(1);
        ReleaseSRWLockExclusive(&sync_->lock);
    }
    return !stopping_.load(std::memory_order_acquire);
}

void WorkerPool::Work(int slot) {
    uint64_t ticket = ticket_.load(std::memory_order_acquire);
    for (;;) {
        const int item = NextOf(ticket), items = ItemsOf(ticket);
        if (item >= items) return;
        if (!ticket_.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel,
                                           std::memory_order_acquire))
            continue;
        // The item is ours: its job stays until it is done.
        (*job_)(item, slot);
        if (done_.fetch_add(1) + 1 == items && callerAsleep_.load()) {
            AcquireSRWLockExclusive(&sync_->lock);
            ReleaseSRWLockExclusive(&sync_->lock);
            WakeConditionVariable(&sync_->finished);
        }
        ticket = ticket_.load(std::memory_order_acquire);
    }
}

void WorkerPool::WorkerLoop(int slot, unsigned seen) {
    while (AwaitJob(seen)) {
        seen = generation_.load();
        if (beforeWork_) beforeWork_(slot);
        Work(slot);
    }
}

void WorkerPool::Run(int items, const Job& job) {
    if (items <= 0) return;
    if (threads_.empty() || items == 1) {
        for (int i = 0; i < items; ++i) job(i, 0);
        return;
    }
    if (items > kMaxItems) {
        for (int first = 0; first < items; first += kMaxItems)
            Run(std::min(kMaxItems, items - first), [&](int item, int slot) { job(first + item, slot); });
        return;
    }
    job_ = &job;
    done_.store(0);
    const unsigned generation = generation_.load() + 1;
    ticket_.store(Ticket(generation, items), std::memory_order_release);
    generation_.store(generation);
    if (sleepers_.load() > 0) {
        AcquireSRWLockExclusive(&sync_->lock);
        ReleaseSRWLockExclusive(&sync_->lock);
        WakeAllConditionVariable(&sync_->wake);
    }
    Work(0);
    // Only the items count: a worker that has not come by now takes none of them.
    auto finished = [&] { return done_.load() == items; };
    if (!SpinUntil(finished, kCallerSpin)) {
        AcquireSRWLockExclusive(&sync_->lock);
        callerAsleep_.store(true);
        while (!finished()) SleepConditionVariableSRW(&sync_->finished, &sync_->lock, INFINITE, 0);
        callerAsleep_.store(false);
        ReleaseSRWLockExclusive(&sync_->lock);
    }
    job_ = nullptr;
}

}  // namespace vistamat

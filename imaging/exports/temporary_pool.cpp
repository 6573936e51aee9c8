#include "exports/temporary_pool.h"

#include <mutex>
#include <new>

#include "core/aligned_buffer.h"

namespace qelcutdisp {
namespace {

struct Kept {
    std::uint8_t* block;
    std::size_t size;
    void (*release)(void*);
};

// The lock is held only to pick and place blocks, never over a heap call.
struct Pool {
    std::mutex lock;
    Kept kept[kKeptTemporaries] = {};
    int count = 0;
    unsigned epoch = 0;

    Kept TakeAt(int i) {
        const Kept k = kept[i];
        kept[i] = kept[--count];
        return k;
    }
};

// Made on first use and never destroyed: calls may come after the library's
// static objects are gone.
Pool& ThePool() {
    alignas(Pool) static unsigned char storage[sizeof(Pool)];
    static Pool* pool = new (storage) Pool;
    return *pool;
}

// Frees the kept blocks; `wait` false gives up when another thread holds the
// lock (at the library's end that thread was ended holding it; the process is
// going).
void FreeKept(bool wait) {
    Pool& pool = ThePool();
    Kept freed[kKeptTemporaries];
    int n = 0;
    {
        std::unique_lock<std::mutex> guard(pool.lock, std::defer_lock);
        if (wait)
            guard.lock();
        else if (!guard.try_lock())
            return;
        while (pool.count > 0) freed[n++] = pool.TakeAt(pool.count - 1);
        ++pool.epoch;
    }
    for (int i = 0; i < n; ++i) freed[i].release(freed[i].block);
}

struct LibraryEnd {
    ~LibraryEnd() { FreeKept(false); }
} g_libraryEnd;

}  // namespace

Temporaries TakeTemporaries(std::size_t bytes) {
    Pool& pool = ThePool();
    Temporaries taken;
    Kept replaced = {nullptr, 0, nullptr};
    {
        std::lock_guard<std::mutex> guard(pool.lock);
        taken.epoch = pool.epoch;
        int fitting = -1, largest = -1;
        for (int i = 0; i < pool.count; ++i) {
            const std::size_t size = pool.kept[i].size;
            if (size >= bytes && (fitting < 0 || size < pool.kept[fitting].size)) fitting = i;
            if (largest < 0 || size > pool.kept[largest].size) largest = i;
        }
        if (fitting >= 0) {
            const Kept k = pool.TakeAt(fitting);
            taken.block = k.block;
            taken.size = k.size;
            taken.release = k.release;
            return taken;
        }
        // None is big enough: the largest kept one makes way for the new block.
        if (largest >= 0) replaced = pool.TakeAt(largest);
    }
    if (replaced.block) replaced.release(replaced.block);
    taken.block = static_cast<std::uint8_t*>(g_heapHooks.allocate(bytes));
    if (!taken.block) return Temporaries{};
    taken.size = bytes;
    taken.release = g_heapHooks.release;
    return taken;
}

void GiveBackTemporaries(const Temporaries& taken) {
    if (!taken.block) return;
    Pool& pool = ThePool();
    {
        std::lock_guard<std::mutex> guard(pool.lock);
        if (taken.epoch == pool.epoch && pool.count < kKeptTemporaries) {
            pool.kept[pool.count++] = Kept{taken.block, taken.size, taken.release};
            return;
        }
    }
    taken.release(taken.block);
}

void ReleaseAllTemporaries() { FreeKept(true); }

}  // namespace qelcutdisp

/*
 * Hands each thread a reusable scratch block and takes it back, with a plain heap block when the
 * thread's own is already in use. One registry lock guards the list of caches and their fields, so
 * one thread can free or mark the blocks of the others. It is held over the heap calls too.
 */
#include "exports/thread_temporaries.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/aligned_buffer.h"

namespace qelcutdisp {
namespace {

struct Cache {
    std::uint8_t* block = nullptr;
    std::size_t size = 0;
    void (*release)(void*) = nullptr;  // the heap entry of the block's allocation
    bool busy = false;
    bool freeWhenGivenBack = false;

    void Free() {
        if (block) release(block);
        block = nullptr;
        size = 0;
    }
};

// Every thread's cache, for exitdll and the library's end. Never destroyed:
// threads may end after the library's static objects are gone.
struct Registry {
    std::mutex lock;
    std::vector<Cache*> caches;
};

Registry& Caches() {
    static Registry* registry = new Registry;
    return *registry;
}

// The calling thread's cache, registered while the thread lives.
struct ThreadCache {
    Cache cache;
    ThreadCache() {
        Registry& r = Caches();
        std::lock_guard<std::mutex> guard(r.lock);
        r.caches.push_back(&cache);
    }
    // Unlisting and freeing under one lock keeps ReleaseAllTemporaries from reaching a cache whose
    // thread is ending.
    ~ThreadCache() {
        Registry& r = Caches();
        std::lock_guard<std::mutex> guard(r.lock);
        r.caches.erase(std::remove(r.caches.begin(), r.caches.end(), &cache), r.caches.end());
        cache.Free();
    }
};

Cache& ThisThreadsCache() {
    thread_local ThreadCache mine;
    return mine.cache;
}

struct LibraryEnd {
    ~LibraryEnd() { ReleaseAllTemporaries(); }
} g_libraryEnd;

}  // namespace

std::uint8_t* TakeTemporaries(std::size_t bytes, bool* cached) {
    // Must come before the lock: a thread's first call constructs its ThreadCache, which takes the
    // same non-recursive mutex.
    Cache& c = ThisThreadsCache();
    std::lock_guard<std::mutex> guard(Caches().lock);
    *cached = !c.busy;
    if (!*cached) return static_cast<std::uint8_t*>(g_heapHooks.allocate(bytes));
    // A kept block of 1000 bytes serves a request for 600; one for 1500 frees it first, so old
    // contents are lost. If the allocation fails, size stays 0 and busy false.
    if (c.size < bytes) {
        c.Free();
        c.block = static_cast<std::uint8_t*>(g_heapHooks.allocate(bytes));
        if (!c.block) return nullptr;
        c.size = bytes;
        c.release = g_heapHooks.release;
    }
    c.busy = true;
    return c.block;
}

// Call on the thread that took the block, with the flag it received: the cache is looked up by
// calling thread.
void GiveBackTemporaries(std::uint8_t* block, bool cached) {
    if (!cached) {
        g_heapHooks.release(block);
        return;
    }
    Cache& c = ThisThreadsCache();
    std::lock_guard<std::mutex> guard(Caches().lock);
    c.busy = false;
    if (c.freeWhenGivenBack) c.Free();
    c.freeWhenGivenBack = false;
}

void ReleaseAllTemporaries() {
    Registry& r = Caches();
    std::lock_guard<std::mutex> guard(r.lock);
    for (Cache* c : r.caches) {
        if (c->busy)
            c->freeWhenGivenBack = true;
        else
            c->Free();
    }
}

}  // namespace qelcutdisp

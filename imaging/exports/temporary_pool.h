// The exports' temporary pictures, kept between calls in a small pool that the
// calls of every thread take from and give back to. Committing and first
// touching a fresh picture-sized block costs more than the work done in it
// (many times more under Wine), so a per-frame call must not get a new one each
// time.
//
// No block belongs to a thread, and nothing of the library runs when a caller's
// thread ends: a block a thread gave back serves the next call of any thread,
// and the pool keeps at most kKeptTemporaries blocks however many threads come
// and go. (A thread_local cache freed at thread exit cannot be had safely in a
// MinGW DLL: there the destructor runs after the thread's TLS storage, which
// holds the object itself, has been freed.)
#pragma once

#include <cstddef>
#include <cstdint>

namespace qelcutdisp {

// Blocks kept between calls at most: as many calls at once as this find one.
constexpr int kKeptTemporaries = 8;

// A block held by a call, to be given back when the call ends.
struct Temporaries {
    std::uint8_t* block = nullptr;
    std::size_t size = 0;
    void (*release)(void*) = nullptr;  // the heap entry that frees it
    unsigned epoch = 0;                // ReleaseAllTemporaries calls before it was taken
};

// At least `bytes` bytes: the smallest kept block that holds them, else a new
// one (in place of a kept block too small, so that the kept blocks grow with the
// pictures, not in number); a null block when the heap cannot give them.
Temporaries TakeTemporaries(std::size_t bytes);
// Keeps the block for the next call, or frees it when the pool is full or
// ReleaseAllTemporaries was called since it was taken.
void GiveBackTemporaries(const Temporaries& taken);

// Frees every kept block, and each block in use when its call gives it back.
void ReleaseAllTemporaries();

}  // namespace qelcutdisp

// The exports' temporary pictures, kept between calls: one block per thread,
// grown when a call needs more, freed by exitdll, when the thread ends and when
// the library ends. Committing and first touching a fresh picture-sized block
// costs more than the work done in it (many times more under Wine), so a
// per-frame call must not get a new one each time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qelcutdisp {

// At least `bytes` bytes for the calling thread until GiveBackTemporaries; null
// when the heap cannot give them. A call nested in another one of the same
// thread gets a block of its own from the heap.
std::uint8_t* TakeTemporaries(std::size_t bytes, bool* cached);
void GiveBackTemporaries(std::uint8_t* block, bool cached);

// Frees the block of every thread: at once where no call uses it, else when the
// call gives it back.
void ReleaseAllTemporaries();

}  // namespace qelcutdisp

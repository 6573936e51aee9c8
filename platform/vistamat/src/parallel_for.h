// Work shared out over threads: a ParallelFor runs job(item) for every item in
// [0, count), on any threads in any order, and returns when all are done. The
// keyer's steps between its two passes hand it their rows of blocks.
#pragma once

#include <functional>

namespace vistamat {

using ParallelFor = std::function<void(int count, const std::function<void(int item)>& job)>;

// Every item on the calling thread, in order.
inline void RunSerially(int count, const std::function<void(int item)>& job) {
    for (int i = 0; i < count; ++i) job(i);
}

}  // namespace vistamat

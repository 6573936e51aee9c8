// Process-wide state of the media source player library.
#pragma once

#include <condition_variable>
#include <mutex>
#include <set>

#include "ndi/ndi_lib.h"

namespace vezevaruri {

class PlayerCore;

struct LibraryState {
    std::mutex lock;  // prepare_all, clear_all and the player registry
    bool prepared = false;
    // The display adapter scan loads the system's graphics drivers (about a
    // third of a second under Wine): prepare_all starts it on a thread of its
    // own, once per process, and the first clip that chooses its decoder waits
    // for its answer.
    std::mutex scan_lock;
    std::condition_variable scan_done;
    bool scan_started = false;
    bool scanned = false;
    bool nvidia = false;  // an NVIDIA adapter exists: NVIDIA's decoders are tried

    std::mutex finder_lock;  // the finder's answers stay valid only until its next query
    NDIlib_find_instance_t finder = nullptr;

    std::set<PlayerCore*> players;  // every player alive, for clear_all
};

LibraryState& Library();

// Whether an NVIDIA adapter exists; waits for the adapter scan.
bool NvidiaAdapter();

void RegisterPlayer(PlayerCore* player);
void UnregisterPlayer(PlayerCore* player);

}  // namespace vezevaruri

namespace vezevaruri {

// Bodies of prepare_all and clear_all.
int PrepareLibrary();
int ClearLibrary();

}  // namespace vezevaruri

// Process-wide state of the media source player library.
#pragma once

#include <mutex>
#include <set>

#include "ndi/ndi_lib.h"

namespace vezevaruri {

class PlayerCore;

struct LibraryState {
    std::mutex lock;  // prepare_all, clear_all and the player registry
    bool prepared = false;
    bool nvidia = false;  // an NVIDIA adapter exists: NVIDIA's decoders are tried

    std::mutex finder_lock;  // the finder's answers stay valid only until its next query
    NDIlib_find_instance_t finder = nullptr;

    std::set<PlayerCore*> players;  // every player alive, for clear_all
};

LibraryState& Library();

void RegisterPlayer(PlayerCore* player);
void UnregisterPlayer(PlayerCore* player);

}  // namespace vezevaruri

namespace vezevaruri {

// Bodies of prepare_all and clear_all.
int PrepareLibrary();
int ClearLibrary();

}  // namespace vezevaruri

#include "engine_options.h"

#include <windows.h>

#include <algorithm>
#include <thread>

namespace vistamat {

EngineOptions EngineOptions::Read() {
    EngineOptions options;
    const int threads = static_cast<int>(GetPrivateProfileIntW(L"Engine", L"Threads", -1, L".\\Vistamat1080.ini"));
    options.threads = threads < 0 ? -1 : std::min(threads, 16);
    return options;
}

int EngineOptions::DefaultThreads() {
    // Decoders and the host share the machine: leave them a core, and keep a few.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, 3);
}

}  // namespace vistamat

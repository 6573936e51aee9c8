#include "library_state.h"

#include <SDL.h>
#include <portaudio.h>

#include <cstdio>
#include <thread>

extern "C" {
#include <libavdevice/avdevice.h>
}

#include "adapter_scan.h"
#include "player_core.h"

namespace vezevaruri {

LibraryState& Library() {
    static LibraryState state;
    return state;
}

namespace {

void StartAdapterScan(LibraryState& library) {
    {
        std::lock_guard<std::mutex> guard(library.scan_lock);
        if (library.scan_started) return;
        library.scan_started = true;
    }
    // Detached: nothing waits for it at the process's end.
    std::thread([&library] {
        const bool nvidia = AnyNvidiaAdapter(DisplayAdapterDescriptions());
        {
            std::lock_guard<std::mutex> guard(library.scan_lock);
            library.nvidia = nvidia;
            library.scanned = true;
        }
        library.scan_done.notify_all();
    }).detach();
}

}  // namespace

bool NvidiaAdapter() {
    LibraryState& library = Library();
    std::unique_lock<std::mutex> guard(library.scan_lock);
    if (!library.scan_started) return false;
    library.scan_done.wait(guard, [&] { return library.scanned; });
    return library.nvidia;
}

void RegisterPlayer(PlayerCore* player) {
    std::lock_guard<std::mutex> guard(Library().lock);
    Library().players.insert(player);
}

void UnregisterPlayer(PlayerCore* player) {
    std::lock_guard<std::mutex> guard(Library().lock);
    Library().players.erase(player);
}

int PrepareLibrary() {
    LibraryState& library = Library();
    std::lock_guard<std::mutex> guard(library.lock);
    if (library.prepared) return 1;
    // FFmpeg 5 registers formats and codecs by itself; devices still need it.
    avdevice_register_all();
    if (!NDIlib_initialize()) return -1;
    {
        std::lock_guard<std::mutex> finderGuard(library.finder_lock);
        if (!library.finder) library.finder = NDIlib_find_create2(nullptr);
    }
    if (Pa_Initialize() != paNoError) return -1;
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "init SDL error: %s\n", SDL_GetError());
        Pa_Terminate();
        return -1;
    }
    // The players take no typed text. With text input on (SDL's default), the
    // output thread that lets go of a caller's window ends its IME composition
    // there, which waits on the window's own thread: a thread that may itself be
    // waiting for that player to stop.
    SDL_StopTextInput();
    StartAdapterScan(library);
    library.prepared = true;
    return 0;
}

int ClearLibrary() {
    LibraryState& library = Library();
    std::lock_guard<std::mutex> guard(library.lock);
    if (!library.prepared) return 1;
    // No player may outlive the audio and video systems it plays through.
    for (PlayerCore* player : library.players) player->Stop();
    Pa_Terminate();
    SDL_Quit();
    {
        std::lock_guard<std::mutex> finderGuard(library.finder_lock);
        NDIlib_find_destroy(library.finder);
        library.finder = nullptr;
    }
    NDIlib_destroy();
    library.prepared = false;
    return 0;
}

}  // namespace vezevaruri

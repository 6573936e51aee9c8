#include "library_state.h"

#include <SDL.h>
#include <portaudio.h>

#include <cstdio>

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
    library.nvidia = AnyNvidiaAdapter(DisplayAdapterDescriptions());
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

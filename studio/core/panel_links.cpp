#include "panel_links.h"

#include <mutex>
#include <shared_mutex>

namespace {

// Held shared while the song-end watcher reads through the music link, and
// exclusively while a music tab goes away.
std::shared_mutex g_musicLinkLock;

}  // namespace

std::atomic<MusicTabLink*> g_pMusicTabLink{nullptr};
ObjectsTabLink* g_pObjectsTabLink = nullptr;

MusicTabLink::~MusicTabLink() {
    std::unique_lock<std::shared_mutex> lock(g_musicLinkLock);
    MusicTabLink* self = this;
    g_pMusicTabLink.compare_exchange_strong(self, nullptr);
}

int ReadSongLength() {
    std::shared_lock<std::shared_mutex> lock(g_musicLinkLock);
    const MusicTabLink* tab = g_pMusicTabLink.load();
    return tab != nullptr ? tab->GetSongLength() : 0;
}

ObjectsTabLink::~ObjectsTabLink() {
    if (g_pObjectsTabLink == this) g_pObjectsTabLink = nullptr;
}

/*
 * Watches for a song's end on a thread that adds up its own 40 ms waits and posts the ticket once
 * the sum reaches the song length. The length is read again at each step, so setting it to zero
 * ends the watch without a message.
 */
#include "video/song_end_watcher.h"

#include "closing_flag.h"
#include "panel_links.h"

namespace {

constexpr DWORD kStepMs = 40;

}  // namespace

SongEndWatcher::SongEndWatcher() : stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

SongEndWatcher::~SongEndWatcher() {
    Stop();
    ::CloseHandle(stop_);
}

void SongEndWatcher::Start(HWND notify, UINT message, WPARAM ticket) {
    // The old thread must be joined before the event is reset, or it could miss its stop signal.
    Stop();
    ::ResetEvent(stop_);
    steps_ = 0;
    thread_ = std::thread(&SongEndWatcher::SongEndWatchThread, this, notify, message, ticket);
}

void SongEndWatcher::Stop() {
    ::SetEvent(stop_);
    if (thread_.joinable()) thread_.join();
}

void SongEndWatcher::SongEndWatchThread(HWND notify, UINT message, WPARAM ticket) {
    int elapsed = 0;
    for (;;) {
        const int length = ReadSongLength();
        if (length == 0 || IsProgramClosing()) return;
        if (elapsed >= length) {
            ::PostMessageW(notify, message, ticket, 0);
            return;
        }
        if (::WaitForSingleObject(stop_, kStepMs) != WAIT_TIMEOUT) return;
        elapsed += kStepMs;
        ++steps_;
    }
}

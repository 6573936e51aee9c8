// The song-end watcher: counts the playing song's time in 40 ms steps on its own
// thread and, when the count reaches the music tab's song length, posts a
// message to the video panel, whose UI thread then stops playback (the music
// player, the lyric renderer and the skin controls are UI-thread calls). The
// count runs on while the song is paused.
//
// The watch ends without a message when the song length becomes 0 (playback
// stopped or another song), when the program closes, or when Stop is called.
#pragma once

#include <windows.h>

#include <atomic>
#include <thread>

class SongEndWatcher {
public:
    SongEndWatcher();
    // Stops and joins a running watch.
    ~SongEndWatcher();
    SongEndWatcher(const SongEndWatcher&) = delete;
    SongEndWatcher& operator=(const SongEndWatcher&) = delete;

    // Ends a running watch, then starts one that posts `message` with wParam
    // `ticket` to `notify` at the song's end.
    void Start(HWND notify, UINT message, WPARAM ticket);
    // Ends the watch and waits for its thread.
    void Stop();

    // 40 ms steps the last watch waited before it ended.
    int StepsTaken() const { return steps_.load(); }

private:
    // The watch's thread function.
    void SongEndWatchThread(HWND notify, UINT message, WPARAM ticket);

    HANDLE stop_;  // manual-reset event
    std::thread thread_;
    std::atomic<int> steps_{0};
};

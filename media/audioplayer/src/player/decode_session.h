// One play of a song on the decode thread: the files it reads, its input
// buffer, its pause and its end. A stop cancels the session; a thread that
// outlives its stop touches nothing of the player once cancelled.
#pragma once

#include "mpa/mpa_file.h"
#include "stored_form.h"

#include <windows.h>

#include <atomic>
#include <mad.h>
#include <memory>
#include <string>

namespace player {

struct DecodeSession {
    DecodeSession();
    ~DecodeSession();
    DecodeSession(const DecodeSession&) = delete;
    DecodeSession& operator=(const DecodeSession&) = delete;

    // Pause and resume: the thread waits in its steps while paused.
    int SetPaused(bool paused);  // the previous pause count (0 or 1)
    // Waits while paused; false once the session is cancelled.
    bool WaitWhilePaused();
    void Cancel();
    bool Cancelled() const { return cancelled; }

    std::wstring path;  // the main file
    // The parsed main file (track 0) and second file (track 1), guarded by the
    // player's description lock.
    std::unique_ptr<CMPAFile> descriptions[2];
    HANDLE done;        // manual reset: the thread has released its files
    HANDLE resume;      // manual reset: set while not paused
    std::atomic<bool> cancelled{false};
    std::atomic<int> pauseCount{0};

    // Input record.
    HANDLE mainFile = INVALID_HANDLE_VALUE;
    HANDLE secondFile = INVALID_HANDLE_VALUE;
    HANDLE readingFile = INVALID_HANDLE_VALUE;
    unsigned long long readOffset = 0;
    static constexpr DWORD kInputBytes = 2048;
    // Room for the held-back bytes of a stored frame start and libmad's guard.
    BYTE input[kInputBytes + storedform::kStartBytes + MAD_BUFFER_GUARD] = {};
    BYTE stored[kInputBytes] = {};
    DWORD validBytes = 0;
    bool endReached = false;
    storedform::StreamDecoder storedDecoder;
    BYTE pcm[1152 * 4] = {};
};

}  // namespace player

/*
 * Creates and closes the handles of one play, and pairs its pause and cancel flags with the event
 * that wakes the waiting thread.
 */
#include "player/decode_session.h"

namespace player {

DecodeSession::DecodeSession()
    : done(CreateEventW(nullptr, TRUE, FALSE, nullptr)), resume(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {}

DecodeSession::~DecodeSession() {
    for (HANDLE f : {mainFile, secondFile})
        if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    CloseHandle(done);
    CloseHandle(resume);
}

int DecodeSession::SetPaused(bool paused) {
    int previous = pauseCount.exchange(paused ? 1 : 0);
    if (paused)
        ResetEvent(resume);
    else
        SetEvent(resume);
    return previous;
}

// The 100 ms slices bound how long a change of either flag can go unnoticed.
bool DecodeSession::WaitWhilePaused() {
    while (pauseCount != 0 && !cancelled) WaitForSingleObject(resume, 100);
    return !cancelled;
}

void DecodeSession::Cancel() {
    cancelled = true;
    SetEvent(resume);
}

}  // namespace player

// How a clip player retries starting its media player: while the player is
// switching items it answers -4 (busy) and is asked again, at once the first
// time and after a pause later on; any other failure ends the attempts.
#pragma once

#include <windows.h>

#include <functional>

constexpr int kStartBusy = -4;
constexpr int kMaxFailedStarts = 30;
constexpr DWORD kStartRetryPauseMs = 100;

// `start` makes one attempt and returns start_editor's result; `wait` pauses.
// Failed attempts are counted in `failures`. Returns 0 once an attempt
// succeeded, else the result of the last attempt.
int RunStartAttempts(int& failures, const std::function<int()>& start,
                     const std::function<void(DWORD)>& wait);

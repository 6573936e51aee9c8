/*
 * Repeats a start callback while it reports busy, up to a failure limit.
 */
#include "start_attempts.h"

int RunStartAttempts(int& failures, const std::function<int()>& start,
                     const std::function<void(DWORD)>& wait) {
    for (;;) {
        const int result = start();
        if (result == 0) return 0;
        ++failures;
        // Counting from 0, the 31st failure returns here, after 29 pauses.
        if (failures > kMaxFailedStarts) return result;
        if (failures > 1) wait(kStartRetryPauseMs);
        if (result != kStartBusy) return result;
    }
}

// Where the program's start-up spends its time, for the start-up benchmark:
// when the environment names a file in STUDIO_STARTUP_TRACE, each step of the
// start appends one line "<milliseconds since 1970> <step>" to it. Without the
// variable nothing is written.
#pragma once

#include <windows.h>

void TraceStartupStep(const char* step);

// The same for a step that ended at `unixMs` (for example the process's creation).
void TraceStartupStepAt(long long unixMs, const char* step);

// Milliseconds since 1970 of a FILETIME.
long long UnixMilliseconds(const FILETIME& time);

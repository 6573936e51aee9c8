// The job the studio's helper programs (the transcoder) run in. The job ends
// every program in it when its last handle closes, which the system does when
// the studio's process ends, however it ends: no helper outlives the studio.
#pragma once

#include <windows.h>

// Starts the command line without a window, in the job. FALSE when it did not
// start; *process then holds no handles. A program the job cannot take (the
// studio itself running in a job that allows none) runs all the same.
BOOL StartInProgramJob(wchar_t* commandLine, PROCESS_INFORMATION* process);

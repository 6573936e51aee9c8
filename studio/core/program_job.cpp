#include "program_job.h"

namespace {

// Created once and never closed: the system closes it with the process.
HANDLE ProgramJob() {
    static const HANDLE job = [] {
        HANDLE created = ::CreateJobObjectW(nullptr, nullptr);
        if (created == nullptr) return created;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!::SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
            ::CloseHandle(created);
            return HANDLE(nullptr);
        }
        return created;
    }();
    return job;
}

}  // namespace

BOOL StartInProgramJob(wchar_t* commandLine, PROCESS_INFORMATION* process) {
    *process = PROCESS_INFORMATION{};
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // Suspended until it is in the job, so that nothing it starts escapes it.
    if (!::CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr,
                          nullptr, &startup, process))
        return FALSE;
    if (HANDLE job = ProgramJob()) ::AssignProcessToJobObject(job, process->hProcess);
    ::ResumeThread(process->hThread);
    return TRUE;
}

/*
 * Starts programs by their path, either through the shell or hidden in a job object with a time
 * limit. RunBatchHidden and RunProgramForExitCode check the file, build a quoted command line and
 * give it to a JobProcess, whose Wait returns the exit code or ends the job. OpenProgram does not
 * wait for its program.
 */
#include "app/helper_process.h"

#include <shellapi.h>

namespace {

bool FileExists(const CString& path) {
    const DWORD attributes = ::GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// "C:\app\x.bat" gives "C:\app". A path without a backslash gives an empty string, which
// JobProcess passes on as null, so the child inherits the current directory.
CString Folder(const CString& path) {
    const int slash = path.ReverseFind(L'\\');
    return slash < 0 ? CString() : path.Left(slash);
}

// A process started suspended inside a job, so that everything it starts can
// be ended with it; the handles close with the object.
class JobProcess {
public:
    // The command line is taken by value because CreateProcessW may write into its buffer.
    JobProcess(const CString& application, CString commandLine, const CString& folder) {
        job_ = ::CreateJobObjectW(nullptr, nullptr);
        STARTUPINFOW startup = {sizeof startup};
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
        if (!::CreateProcessW(application, commandLine.GetBuffer(), nullptr, nullptr, FALSE,
                              CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, folder.IsEmpty() ? nullptr : folder.GetString(),
                              &startup, &process_)) {
            // Zeroed handles make Started() false and leave the destructor only the job to close.
            process_ = {};
            return;
        }
        // The process is still suspended here, so it cannot start a child before it belongs to the
        // job.
        if (job_ != nullptr) ::AssignProcessToJobObject(job_, process_.hProcess);
        ::ResumeThread(process_.hThread);
    }
    ~JobProcess() {
        if (process_.hThread != nullptr) ::CloseHandle(process_.hThread);
        if (process_.hProcess != nullptr) ::CloseHandle(process_.hProcess);
        if (job_ != nullptr) ::CloseHandle(job_);
    }
    JobProcess(const JobProcess&) = delete;
    JobProcess& operator=(const JobProcess&) = delete;

    bool Started() const { return process_.hProcess != nullptr; }

    // The exit code, or nothing when it still runs after `limitMs`: then the
    // whole job is ended.
    bool Wait(DWORD limitMs, DWORD* exitCode) {
        if (::WaitForSingleObject(process_.hProcess, limitMs) == WAIT_OBJECT_0) {
            ::GetExitCodeProcess(process_.hProcess, exitCode);
            return true;
        }
        // Ending the job reaches the children too; the call after it covers a process that has no
        // job.
        if (job_ != nullptr) ::TerminateJobObject(job_, 1);
        ::TerminateProcess(process_.hProcess, 1);
        // Programs the batch started may still be coming down: give them time.
        ::WaitForSingleObject(process_.hProcess, 5000);
        // exitCode stays untouched, so the caller's initial 0 remains.
        return false;
    }

private:
    HANDLE job_ = nullptr;
    PROCESS_INFORMATION process_ = {};
};

}  // namespace

CString WorkingDirectoryFile(LPCWSTR name) {
    CString folder;
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, folder.GetBuffer(MAX_PATH));
    // A length of MAX_PATH or more means the folder did not fit; the result is then the bare name.
    folder.ReleaseBuffer(length < MAX_PATH ? int(length) : 0);
    // A drive root such as "D:\" already ends in a backslash.
    if (!folder.IsEmpty() && folder.Right(1) != L"\\") folder += L"\\";
    return folder + name;
}

bool RunBatchHidden(const CString& batchPath, DWORD limitMs) {
    if (!FileExists(batchPath)) return false;
    wchar_t system[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    const CString cmd = CString(system) + L"\\cmd.exe";
    // /s: cmd drops only the outer quotes, so the quoted path survives spaces.
    CString commandLine;
    // For C:\My App\a.bat the part after /c is ""C:\My App\a.bat"", of which cmd keeps the inner
    // pair. /d skips AutoRun commands.
    commandLine.Format(L"\"%s\" /d /s /c \"\"%s\"\"", cmd.GetString(), batchPath.GetString());
    JobProcess batch(cmd, commandLine, Folder(batchPath));
    if (!batch.Started()) return false;
    DWORD code = 0;
    batch.Wait(limitMs, &code);
    // Also true when the batch was ended at the limit: the result tells only that it started.
    return true;
}

bool OpenProgram(HWND owner, const CString& programPath) {
    if (!FileExists(programPath)) return false;
    const HINSTANCE result =
        ::ShellExecuteW(owner, L"open", programPath, nullptr, Folder(programPath), SW_SHOW);
    // ShellExecuteW reports success with a value above 32.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

DWORD RunProgramForExitCode(const CString& programPath, LPCWSTR parameters, DWORD limitMs) {
    if (!FileExists(programPath)) return 0;
    CString commandLine;
    commandLine.Format(L"\"%s\" %s", programPath.GetString(), parameters);
    JobProcess program(programPath, commandLine, Folder(programPath));
    if (!program.Started()) return 0;
    DWORD code = 0;
    return program.Wait(limitMs, &code) ? code : 0;
}

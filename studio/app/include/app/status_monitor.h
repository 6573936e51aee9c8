// The main window's status line: processor load, memory load, used share of
// drive D: and the date and time, renewed once a second by a worker thread
// (StatusMonitorThread) while the UI thread paints it. Text and overload flag
// are read and written under one lock.
#pragma once

#include <afxwin.h>

#include <functional>
#include <mutex>

// What one pass reads of the system.
struct SystemSample {
    ULONGLONG idle = 0, kernel = 0, user = 0;  // GetSystemTimes, 100 ns units (kernel includes idle)
    int memoryLoad = 0;                         // GlobalMemoryStatusEx, percent
    bool driveKnown = false;                    // GetDiskFreeSpaceExW("D:\") succeeded
    ULONGLONG driveFree = 0, driveTotal = 0;    // total free bytes, total bytes
    SYSTEMTIME now = {};                        // local time
};

SystemSample ReadSystemSample();

// Busy share of the time between two samples, rounded to the nearest percent
// (.5 rounds down); 0 when no time passed.
int CpuLoadPercent(const SystemSample& before, const SystemSample& after);

struct StatusLine {
    CString text;
    bool overload = false;  // processor or memory load above 80 %
};

// The line of a pass; `driveText` keeps the drive's text between passes (a
// failed drive query leaves it as it was).
StatusLine MakeStatusLine(const SystemSample& before, const SystemSample& after, CString& driveText);

class StatusMonitor {
public:
    using Sampler = std::function<SystemSample()>;

    StatusMonitor();
    // Stops and joins the thread.
    ~StatusMonitor();
    StatusMonitor(const StatusMonitor&) = delete;
    StatusMonitor& operator=(const StatusMonitor&) = delete;

    // Where the samples come from (the system unless a test says otherwise);
    // before Start.
    void SetSampler(Sampler sampler) { sampler_ = std::move(sampler); }

    // Starts the thread; each pass invalidates `area` of `window` (not erased).
    void Start(HWND window, const RECT& area);
    // Ends the thread and waits for it. Safe to call more than once.
    void Stop();
    void SetArea(const RECT& area);

    StatusLine Line() const;

private:
    friend UINT StatusMonitorThread(LPVOID param);
    void Run();

    Sampler sampler_;
    mutable std::mutex lock_;
    StatusLine line_;
    HWND window_ = nullptr;
    RECT area_ = {};
    HANDLE stop_ = nullptr;    // manual-reset event: the thread ends
    HANDLE thread_ = nullptr;
};

// The thread function; parameter: the StatusMonitor.
UINT StatusMonitorThread(LPVOID param);

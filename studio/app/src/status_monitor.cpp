/*
 * Samples processor, memory and drive D: about once a second on a worker thread and turns each
 * pair of successive samples into a status line. Start launches the thread, whose loop stores the
 * newest line and invalidates the window area that shows it; the window then fetches a copy
 * through Line while painting. The line and the area are shared between the threads under one
 * lock. Stop signals an event and waits for the thread, so the monitor outlives its loop.
 */
#include "app/status_monitor.h"

#include <process.h>

#include "closing_flag.h"

namespace {

constexpr DWORD kPassMs = 1000;
constexpr int kOverloadPercent = 80;

ULONGLONG FromFileTime(const FILETIME& t) { return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// Gives _beginthreadex the calling convention and return type it requires.
unsigned __stdcall ThreadEntry(void* monitor) { return StatusMonitorThread(monitor); }

}  // namespace

// A query that fails leaves its members at their initial values. The drive counts as known only
// with a non-zero size, which keeps the later division valid.
SystemSample ReadSystemSample() {
    SystemSample s;
    FILETIME idle, kernel, user;
    if (::GetSystemTimes(&idle, &kernel, &user)) {
        s.idle = FromFileTime(idle);
        s.kernel = FromFileTime(kernel);
        s.user = FromFileTime(user);
    }
    MEMORYSTATUSEX memory = {sizeof memory};
    if (::GlobalMemoryStatusEx(&memory)) s.memoryLoad = int(memory.dwMemoryLoad);
    ULARGE_INTEGER available, total, free;
    if (::GetDiskFreeSpaceExW(L"D:\\", &available, &total, &free) && total.QuadPart != 0) {
        s.driveKnown = true;
        s.driveFree = free.QuadPart;
        s.driveTotal = total.QuadPart;
    }
    ::GetLocalTime(&s.now);
    return s;
}

int CpuLoadPercent(const SystemSample& before, const SystemSample& after) {
    // 64-bit deltas: the low words alone wrap every seven minutes of processor time.
    const ULONGLONG idle = after.idle - before.idle;
    // Kernel time already includes idle time, so idle is not added. For idle 194, kernel 900 and
    // user 100 the total is 1000 and the busy share 80.6, giving 81.
    const ULONGLONG total = (after.kernel - before.kernel) + (after.user - before.user);
    // Covers two samples without time between them, and an idle share that would make the unsigned
    // subtraction below wrap.
    if (total == 0 || idle > total) return 0;
    const ULONGLONG busy = (total - idle) * 100;
    ULONGLONG percent = busy / total;
    if ((busy % total) * 2 > total) ++percent;  // a fraction above .5 rounds up
    return int(percent);
}

// driveText belongs to the caller and carries over between passes: when the drive is unknown, the
// last text is shown again. A load of exactly 80 is not yet an overload.
StatusLine MakeStatusLine(const SystemSample& before, const SystemSample& after, CString& driveText) {
    StatusLine line;
    const int cpu = CpuLoadPercent(before, after);
    line.overload = cpu > kOverloadPercent || after.memoryLoad > kOverloadPercent;
    CString cpuText, memoryText;
    cpuText.Format(L"CPU：%d%%", cpu);
    memoryText.Format(L"内存：%d%%", after.memoryLoad);
    if (after.driveKnown) {
        const float used = float((1.0 - double(after.driveFree) / double(after.driveTotal)) * 100.0);
        driveText.Format(L"D盘：%0.2f%%", double(used));
    }
    const SYSTEMTIME& t = after.now;
    CString time;
    time.Format(L"%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    const CString gap(L"    ");
    line.text = cpuText + gap + memoryText + gap + driveText + gap + time;
    return line;
}

StatusMonitor::StatusMonitor() : sampler_(&ReadSystemSample) {}

StatusMonitor::~StatusMonitor() { Stop(); }

void StatusMonitor::Start(HWND window, const RECT& area) {
    // A running thread is kept, and the new window and area are ignored.
    if (thread_ != nullptr) return;
    window_ = window;
    area_ = area;
    // Manual-reset, and created before the thread that waits on it.
    stop_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &ThreadEntry, this, 0, nullptr));
}

void StatusMonitor::Stop() {
    // The thread must have ended before its event is closed. Clearing both handles makes a second
    // call do nothing.
    if (thread_ != nullptr) {
        ::SetEvent(stop_);
        ::WaitForSingleObject(thread_, INFINITE);
        ::CloseHandle(thread_);
        thread_ = nullptr;
    }
    if (stop_ != nullptr) {
        ::CloseHandle(stop_);
        stop_ = nullptr;
    }
}

void StatusMonitor::SetArea(const RECT& area) {
    std::lock_guard<std::mutex> hold(lock_);
    area_ = area;
}

StatusLine StatusMonitor::Line() const {
    std::lock_guard<std::mutex> hold(lock_);
    return line_;
}

void StatusMonitor::Run() {
    // The baseline for the first pass, which follows at once, so a line appears without waiting a
    // second.
    SystemSample before = sampler_();
    CString driveText;
    while (!IsProgramClosing()) {
        const SystemSample now = sampler_();
        const StatusLine line = MakeStatusLine(before, now, driveText);
        before = now;
        RECT area;
        {
            // Held just for the copies; sampling and invalidating happen outside it, so a paint is
            // not kept waiting.
            std::lock_guard<std::mutex> hold(lock_);
            line_ = line;
            area = area_;
        }
        ::InvalidateRect(window_, &area, FALSE);
        // Paces the loop and also ends it promptly when Stop sets the event.
        if (::WaitForSingleObject(stop_, kPassMs) == WAIT_OBJECT_0) break;
    }
    ::ClipCursor(nullptr);
}

UINT StatusMonitorThread(LPVOID param) {
    static_cast<StatusMonitor*>(param)->Run();
    return 0;
}

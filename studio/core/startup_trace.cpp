/*
 * Turns system times into Unix milliseconds and appends trace lines under a lock, reopening the
 * file for each line so that no handle stays open between steps.
 */
#include <windows.h>

#include "startup_trace.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex g_traceLock;

}  // namespace

long long UnixMilliseconds(const FILETIME& time) {
    const unsigned long long ticks = (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // FILETIME ticks are 100 ns since 1601; 116444736000000000 ticks give 11644473600000 ms, hence
    // 0 after the subtraction.
    return static_cast<long long>(ticks / 10000ULL) - 11644473600000LL;
}

void TraceStartupStepAt(long long unixMs, const char* step) {
    wchar_t path[MAX_PATH] = L"";
    const DWORD length = ::GetEnvironmentVariableW(L"STUDIO_STARTUP_TRACE", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    std::lock_guard<std::mutex> guard(g_traceLock);
    FILE* file = _wfopen(path, L"a");
    if (file == nullptr) return;
    std::fprintf(file, "%lld %s\n", unixMs, step);
    std::fclose(file);
}

void TraceStartupStep(const char* step) {
    FILETIME now;
    ::GetSystemTimePreciseAsFileTime(&now);
    TraceStartupStepAt(UnixMilliseconds(now), step);
}

/*
 * Collects the player's callback reports in shared vectors, all guarded by one mutex, and hands
 * them to tests as copies, so a snapshot stays fixed while later reports arrive. Waiting is done
 * by polling these records, not by a signal from the callbacks. Counts run from the last Reset, so
 * call it before the play whose reports matter; it leaves the state hook installed.
 */
#include "player_events.h"

#include <mutex>

namespace events {

namespace {
std::mutex g_lock;
std::vector<int> g_states;
std::vector<std::array<int, 3>> g_positions;
std::vector<std::pair<int, long long>> g_progress;
std::vector<std::pair<char, int>> g_log;
std::function<void(int, int)> g_stateHook;  // called outside g_lock: it may call the player
}  // namespace

void Reset() {
    std::lock_guard<std::mutex> hold(g_lock);
    g_states.clear();
    g_positions.clear();
    g_progress.clear();
    g_log.clear();
}

void OnProgress(int percent, long long remainder) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_progress.emplace_back(percent, remainder);
    g_log.emplace_back('P', percent);
}

void OnPosition(int a, int b, int c) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_positions.push_back({a, b, c});
}

// The count passed to the hook includes this report: after states 1, 0, 0 the last call is hook(0,
// 2).
void OnState(int state) {
    std::function<void(int, int)> hook;
    int count = 0;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        g_states.push_back(state);
        g_log.emplace_back('S', state);
        for (int s : g_states) count += s == state ? 1 : 0;
        // Copied under the lock so SetStateHook may replace it meanwhile; a copy already taken
        // still runs.
        hook = g_stateHook;
    }
    if (hook) hook(state, count);
}

void SetStateHook(std::function<void(int state, int count)> hook) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_stateHook = std::move(hook);
}

std::vector<int> States() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_states;
}

std::vector<std::array<int, 3>> Positions() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_positions;
}

std::vector<std::pair<int, long long>> Progress() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_progress;
}

std::vector<std::pair<char, int>> Log() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_log;
}

int CountState(int value) {
    std::lock_guard<std::mutex> hold(g_lock);
    int n = 0;
    for (int s : g_states) n += s == value ? 1 : 0;
    return n;
}

// The condition runs without g_lock held, so it may call States() or CountState(), which take that
// non-recursive mutex themselves.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    const ULONGLONG until = GetTickCount64() + timeoutMs;
    while (!condition()) {
        // Tested once more so that a condition met during the last sleep still counts.
        if (GetTickCount64() > until) return condition();
        Sleep(10);
    }
    return true;
}

bool WaitForState(int value, int count, DWORD timeoutMs) {
    return WaitFor([&] { return CountState(value) >= count; }, timeoutMs);
}

}  // namespace events

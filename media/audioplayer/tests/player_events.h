// Records what the music player reports through its callbacks, for tests to
// wait on and inspect.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <vector>

namespace events {

void Reset();
void OnProgress(int percent, long long remainder);
void OnPosition(int a, int b, int c);
void OnState(int state);

std::vector<int> States();
std::vector<std::array<int, 3>> Positions();
std::vector<std::pair<int, long long>> Progress();
int CountState(int value);
// Progress ('P', percent) and state ('S', value) reports in the order they came.
std::vector<std::pair<char, int>> Log();

// Called on the reporting thread after each state report, with the state and
// how often it has been reported; an empty hook removes it.
void SetStateHook(std::function<void(int state, int count)> hook);

// Polls the condition until it holds or the time runs out; whether it held.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs);
// Waits until the state callback has reported `value` at least `count` times.
bool WaitForState(int value, int count, DWORD timeoutMs);

}  // namespace events

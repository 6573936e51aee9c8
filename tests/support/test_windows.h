// Small helpers of the Windows tests: waiting for a condition while messages
// flow, removing a folder with its content, reading the screen.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Pumps this thread's messages until done() holds or the time is up (generous limits only).
bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs);

// Removes the folder and everything in it; nothing happens when it is absent.
void RemoveFolderTree(const wchar_t* path);

// The colour of one pixel of the screen.
COLORREF ScreenPixel(int x, int y);

// The Windows path of build/screenshots/<name> (the folder made when absent);
// empty when the test runs without STUDIO_TEST_BINARY_DIR.
std::wstring ScreenshotFile(const wchar_t* name);

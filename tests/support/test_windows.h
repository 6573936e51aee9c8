// Small helpers of the Windows tests: waiting for a condition while messages
// flow, and removing a folder with its content.
#pragma once

#include <windows.h>

#include <functional>

// Pumps this thread's messages until done() holds or the time is up (generous limits only).
bool PumpMessagesUntil(const std::function<bool()>& done, DWORD timeoutMs);

// Removes the folder and everything in it; nothing happens when it is absent.
void RemoveFolderTree(const wchar_t* path);

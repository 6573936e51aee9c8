// Waiting on a thread that other threads send messages to (a UI thread), for a
// thread that may itself be sending to it.
#pragma once

#include <windows.h>

// Waits for the handle while handling the messages other threads send to this
// thread (never the posted ones), so a thread blocked in SendMessage to this one
// goes on. False when the time ran out.
bool WaitHandlingSentMessages(HANDLE handle, DWORD timeoutMs);

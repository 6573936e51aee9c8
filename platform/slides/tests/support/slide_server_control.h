// What the slide tests need around SlideAutomation.exe: the fixture
// presentations, registering and unregistering the server, seeing it run.
#pragma once

#include <windows.h>

#include <string>

// A presentation of the build tree's fixture folder (a host path: drive Z:).
std::wstring SlideFixturePath(const wchar_t* name);

// Runs the SlideAutomation.exe beside the test with the option ("/RegServer",
// "/UnregServer") and gives its exit code, 999 when it did not start or end.
DWORD RunSlideServer(const wchar_t* option);

// Whether a SlideAutomation.exe process is running.
bool SlideServerRunning();

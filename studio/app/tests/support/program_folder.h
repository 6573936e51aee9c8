// The main program's tests: a working folder laid out like the run folder,
// the helper program, and waiting for windows of other processes.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "test_windows.h"

namespace apptest {

// The folder of the running test program (where the programs are built).
std::wstring ProgramFolder();
// The stand-in helper program beside the tests.
std::wstring HelperProgram();

bool WriteTextFile(const std::wstring& path, const std::string& text);
bool FileExists(const std::wstring& path);

// Waits up to `seconds` for the condition, pumping this thread's messages.
bool WaitFor(const std::function<bool()>& condition, double seconds = 30);

// Visible top-level windows of a process with the given class name ("" any).
std::vector<HWND> WindowsOf(DWORD processId, const wchar_t* className = L"#32770");
std::wstring WindowText(HWND window);
// The first window at any depth under `top` with this control id (null: none).
HWND FindControl(HWND top, int id);
// The window's own text and its children's texts, joined by new lines.
std::wstring AllText(HWND window);

}  // namespace apptest

// Command lines for helper programs.
#pragma once

#include <windows.h>

#include <string>

namespace qelprocess {

// One argument as CommandLineToArgvW and the C runtime read it back: quoted
// when empty or holding blanks or quotes, backslashes before a quote doubled.
std::wstring QuoteArgument(const std::wstring& argument);

// Starts the program with the line, no window, standard handles on NUL so it
// holds neither the caller's console nor its pipes. Returns FALSE when it did
// not start; *process gets its handle (null when Wine gives none, as for host
// programs) or the handle is closed when process is null.
BOOL StartQuietProcess(const std::wstring& program, const std::wstring& commandLine, HANDLE* process);

}  // namespace qelprocess

// Paths in the form FFmpeg's file functions take on Windows: UTF-8.
#pragma once

#include <string>

// From text of the thread's ANSI code page.
std::string AnsiPathToUtf8(const char* path);
// From wide text, every character kept.
std::string WidePathToUtf8(const wchar_t* path);
// Wide text in the thread's ANSI code page (characters it lacks become "?").
std::string WidePathToAnsi(const wchar_t* path);

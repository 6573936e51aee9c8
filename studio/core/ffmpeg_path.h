// Paths in the form FFmpeg's file functions take on Windows: UTF-8.
#pragma once

#include <string>

// From text of the thread's ANSI code page.
std::string AnsiPathToUtf8(const char* path);

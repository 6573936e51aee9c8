// Paths reach the library in the ANSI code page; FFmpeg opens files by UTF-8 names.
#pragma once

#include <string>

namespace compressor {

std::string AnsiToUtf8(const std::string& ansi);

}  // namespace compressor

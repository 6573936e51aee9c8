/*
 * Converts a path from the ANSI code page to UTF-8 by way of UTF-16, asking for the needed length
 * before each conversion.
 */
#include "ansi_path.h"

#include <windows.h>

namespace compressor {

std::string AnsiToUtf8(const std::string& ansi) {
    if (ansi.empty()) return {};
    // The explicit size excludes the terminating zero, so it is not counted in either result.
    const int wide_length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(wide_length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), wide_length);
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_length, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

}  // namespace compressor

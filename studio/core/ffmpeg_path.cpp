/*
 * Converts paths between code pages by way of UTF-16, the form both Windows conversion calls
 * share. Null or empty text gives an empty string.
 */
#include "ffmpeg_path.h"

#include <windows.h>

#include <vector>

namespace {

std::string FromWide(UINT codePage, const wchar_t* text) {
    if (text == nullptr || *text == 0) return std::string();
    // The length -1 makes the count include the terminator, so "abc" asks for 4 bytes and the
    // resize below leaves 3.
    const int bytes = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string out(size_t(bytes), '\0');
    WideCharToMultiByte(codePage, 0, text, -1, &out[0], bytes, nullptr, nullptr);
    out.resize(size_t(bytes) - 1);
    return out;
}

}  // namespace

std::string AnsiPathToUtf8(const char* path) {
    if (path == nullptr || *path == 0) return std::string();
    const int wideUnits = MultiByteToWideChar(CP_THREAD_ACP, 0, path, -1, nullptr, 0);
    // A path that cannot be converted is returned unchanged.
    if (wideUnits <= 0) return path;
    std::vector<wchar_t> wide(static_cast<size_t>(wideUnits));
    MultiByteToWideChar(CP_THREAD_ACP, 0, path, -1, wide.data(), wideUnits);
    const std::string utf8 = FromWide(CP_UTF8, wide.data());
    return utf8.empty() ? path : utf8;
}

std::string WidePathToUtf8(const wchar_t* path) { return FromWide(CP_UTF8, path); }

std::string WidePathToAnsi(const wchar_t* path) { return FromWide(CP_THREAD_ACP, path); }

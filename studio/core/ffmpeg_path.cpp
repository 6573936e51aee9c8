#include "ffmpeg_path.h"

#include <windows.h>

#include <vector>

std::string AnsiPathToUtf8(const char* path) {
    if (path == nullptr || *path == 0) return std::string();
    const int wideUnits = MultiByteToWideChar(CP_THREAD_ACP, 0, path, -1, nullptr, 0);
    if (wideUnits <= 0) return path;
    std::vector<wchar_t> wide(static_cast<size_t>(wideUnits));
    MultiByteToWideChar(CP_THREAD_ACP, 0, path, -1, wide.data(), wideUnits);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return path;
    std::string utf8(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, &utf8[0], bytes, nullptr, nullptr);
    utf8.resize(size_t(bytes) - 1);
    return utf8;
}

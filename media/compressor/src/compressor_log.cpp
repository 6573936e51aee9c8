/*
 * Appends log lines under one lock, opening and closing the file for each.
 */
#include "compressor_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace compressor {

namespace {
std::mutex g_log_lock;  // lines of two threads never mix
}

void AppendLog(const char* line) {
    std::lock_guard<std::mutex> hold(g_log_lock);
    if (FILE* file = std::fopen("log.txt", "ab+")) {
        std::fputs(line, file);
        std::fclose(file);
    }
}

void AppendLogF(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    // Text is cut at 1021 characters, which leaves exactly three bytes for CR, LF and the
    // terminator.
    std::vsnprintf(line, sizeof line - 2, format, args);
    va_end(args);
    std::snprintf(line + std::strlen(line), 3, "\r\n");
    AppendLog(line);
}

}  // namespace compressor

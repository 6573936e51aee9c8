// The library's log: lines appended to "log.txt" in the current directory.
#pragma once

namespace compressor {

// Opens the file for appending, writes `line` as it stands and closes it.
void AppendLog(const char* line);

// printf-style; the text gets "\r\n" appended.
void AppendLogF(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace compressor

// Cutting a time range out of a media file with FFmpeg's command-line program.
#pragma once

#include <string>
#include <vector>

namespace vezevaruri {

// ms as H:M:S.mmm (hours, minutes and seconds without leading zeros).
std::string ClipTime(long ms);

// The program's arguments, program name first.
std::vector<std::string> ClipArguments(const std::string& source, const std::string& target, long startMs,
                                       long endMs);

// One argument quoted so that the program's start-up code reads it back
// unchanged, whatever quotes, blanks or backslashes it holds.
std::string QuoteArgument(const std::string& argument);

// The whole command line; empty when it would exceed the 1023-character limit.
std::string ClipCommandLine(const std::vector<std::string>& arguments);

}  // namespace vezevaruri

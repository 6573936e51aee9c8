// Runs the cross-built ffmpeg.exe from a test or benchmark (which itself runs
// under Wine, so the program is started directly with CreateProcess).
#pragma once

#include <string>

namespace vistamat_test {

// The Windows path of ffmpeg.exe (built in at compile time as a Unix path and
// reached through drive Z:), or empty when none was configured.
std::wstring FfmpegPath();

struct RunResult {
    bool started = false;
    unsigned long exitCode = 1;
    double seconds = 0;  // wall time
};

// Runs ffmpeg with the arguments (one command-line string) in the current folder,
// its output discarded, and waits for it.
RunResult RunFfmpeg(const std::wstring& arguments);

// Writes bytes to a file in the current folder; false on failure.
bool WriteFile(const std::string& name, const void* data, size_t size);
// Reads a whole file (empty when missing).
std::string ReadFile(const std::string& name);

}  // namespace vistamat_test
